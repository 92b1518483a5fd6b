// The print settings in an INI section; see printsettingsfile.h.
#include "controls/grid/printsettingsfile.h"

#include "controls/common/textutils.h"

namespace grid {

using namespace host;

namespace {

void WriteYN(TCustomIniFile& ini, std::string_view s, std::string_view key, bool v) {
  ini.WriteString(s, key, v ? "Y" : "N");
}
bool ReadYN(TCustomIniFile& ini, std::string_view s, std::string_view key, const char* def) {
  return ini.ReadString(s, key, def) == "Y";
}

void WriteFont(TCustomIniFile& ini, std::string_view s, const AnsiString& prefix, const TFont& f) {
  ini.WriteString(s, prefix + "Name", f.GetName());
  ini.WriteInteger(s, prefix + "Size", f.GetSize());
  ini.WriteInteger(s, prefix + "Style", static_cast<int>(f.GetStyle()));
  ini.WriteInteger(s, prefix + "Color", static_cast<int>(f.GetColor()));
}

// The stored style bits are added to the font's own: styles already on stay.
void ReadFont(TCustomIniFile& ini, std::string_view s, const AnsiString& prefix, TFont& f) {
  f.SetName(ini.ReadString(s, prefix + "Name", "Arial"));
  f.SetSize(ini.ReadInteger(s, prefix + "Size", 10));
  f.SetStyle(static_cast<TFontStyles>(f.GetStyle() | (ini.ReadInteger(s, prefix + "Style", 0) & 0xF)));
  f.SetColor(static_cast<TColor>(ini.ReadInteger(s, prefix + "Color", 0)));
}

template <class E>
void ReadEnum(TCustomIniFile& ini, std::string_view s, std::string_view key, int last, E& v) {
  const int n = ini.ReadInteger(s, key, 0);
  if (n >= 0 && n <= last) v = static_cast<E>(n);
}

}  // namespace

void WritePrintSettings(const TPrintSettings& p, TCustomIniFile& ini, std::string_view s) {
  ini.WriteInteger(s, "ColumnSpacing", p.ColumnSpacing);
  ini.WriteInteger(s, "RowSpacing", p.RowSpacing);
  ini.WriteInteger(s, "TitleSpacing", p.TitleSpacing);
  ini.WriteInteger(s, "FixedHeight", p.FixedHeight);
  ini.WriteInteger(s, "FixedWidth", p.FixedWidth);
  WriteYN(ini, s, "Centered", p.Centered);
  WriteYN(ini, s, "NoAutoSize", p.NoAutoSize);
  WriteYN(ini, s, "UseFixedHeight", p.UseFixedHeight);
  WriteYN(ini, s, "UseFixedWidth", p.UseFixedWidth);
  WriteYN(ini, s, "RepeatFixedRows", p.RepeatFixedRows);
  WriteYN(ini, s, "RepeatFixedCols", p.RepeatFixedCols);
  WriteYN(ini, s, "UseDisplFont", p.UseDisplayFont);
  WriteYN(ini, s, "UseDefOrientation", p.UseDefaultOrientation);
  ini.WriteInteger(s, "Borders", p.Borders);
  ini.WriteInteger(s, "BorderColor", static_cast<int>(p.BorderColor));
  ini.WriteInteger(s, "BorderStyle", p.BorderStyle);
  ini.WriteInteger(s, "Date", p.Date);
  ini.WriteInteger(s, "PageNr", p.PageNr);
  ini.WriteInteger(s, "Title", p.Title);
  ini.WriteInteger(s, "Time", p.Time);
  ini.WriteString(s, "DateFormat", p.DateFormat);
  ini.WriteString(s, "TitleText", p.TitleText);
  ini.WriteInteger(s, "FooterSize", p.FooterSize);
  ini.WriteInteger(s, "HeaderSize", p.HeaderSize);
  ini.WriteInteger(s, "LeftSize", p.LeftSize);
  ini.WriteInteger(s, "RightSize", p.RightSize);
  ini.WriteInteger(s, "FitToPage", p.FitToPage);
  WriteFont(ini, s, "Font", *p.Font());
  WriteFont(ini, s, "HeaderFont", *p.HeaderFont());
  WriteFont(ini, s, "FooterFont", *p.FooterFont());
  ini.WriteString(s, "PageNumSep", p.PageNumSep);
  ini.WriteString(s, "PageSuffix", p.PageSuffix);
  ini.WriteString(s, "PagePrefix", p.PagePrefix);
  ini.WriteInteger(s, "Orientation", p.Orientation);
  ini.WriteString(s, "TitleLines", common::LFToCLF(p.TitleLines()->GetText()));
}

void ReadPrintSettings(TPrintSettings& p, TCustomIniFile& ini, std::string_view s) {
  p.ColumnSpacing = ini.ReadInteger(s, "ColumnSpacing", 20);
  p.RowSpacing = ini.ReadInteger(s, "RowSpacing", 20);
  p.TitleSpacing = ini.ReadInteger(s, "TitleSpacing", 20);
  p.FixedHeight = ini.ReadInteger(s, "FixedHeight", 0);
  p.FixedWidth = ini.ReadInteger(s, "FixedWidth", 0);
  p.Centered = ReadYN(ini, s, "Centered", "Y");
  p.NoAutoSize = ReadYN(ini, s, "NoAutoSize", "N");
  p.UseFixedHeight = ReadYN(ini, s, "UseFixedHeight", "N");
  p.UseFixedWidth = ReadYN(ini, s, "UseFixedWidth", "N");
  p.RepeatFixedRows = ReadYN(ini, s, "RepeatFixedRows", "N");
  p.RepeatFixedCols = ReadYN(ini, s, "RepeatFixedCols", "N");
  p.UseDisplayFont = ReadYN(ini, s, "UseDisplFont", "N");
  p.UseDefaultOrientation = ReadYN(ini, s, "UseDefOrientation", "N");
  ReadEnum(ini, s, "Borders", pbCustom, p.Borders);
  p.BorderColor = static_cast<TColor>(ini.ReadInteger(s, "BorderColor", 0));
  ReadEnum(ini, s, "BorderStyle", 6, p.BorderStyle);
  // A print position out of range is no position at all.
  for (auto [key, pos] : {std::pair<const char*, TPrintPosition*>{"Date", &p.Date}, {"PageNr", &p.PageNr},
                          {"Title", &p.Title}, {"Time", &p.Time}}) {
    const int n = ini.ReadInteger(s, key, 0);
    *pos = n >= 1 && n <= 6 ? static_cast<TPrintPosition>(n) : ppNone;
  }
  p.DateFormat = ini.ReadString(s, "DateFormat", "");
  p.TitleText = ini.ReadString(s, "TitleText", "");
  p.FooterSize = ini.ReadInteger(s, "FooterSize", 100);
  p.HeaderSize = ini.ReadInteger(s, "HeaderSize", 100);
  p.LeftSize = ini.ReadInteger(s, "LeftSize", 100);
  p.RightSize = ini.ReadInteger(s, "RightSize", 100);
  ReadEnum(ini, s, "FitToPage", fpCustom, p.FitToPage);
  ReadFont(ini, s, "Font", *p.Font());
  ReadFont(ini, s, "HeaderFont", *p.HeaderFont());
  ReadFont(ini, s, "FooterFont", *p.FooterFont());
  p.PageNumSep = ini.ReadString(s, "PageNumSep", "");
  p.PageSuffix = ini.ReadString(s, "PageSuffix", "");
  p.PagePrefix = ini.ReadString(s, "PagePrefix", "");
  ReadEnum(ini, s, "Orientation", poLandscape, p.Orientation);
  p.TitleLines()->SetText(common::CLFToLF(ini.ReadString(s, "TitleLines", "")));
}

}  // namespace grid
