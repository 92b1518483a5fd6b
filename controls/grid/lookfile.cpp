// The look file; see lookfile.h.
#include "controls/grid/lookfile.h"

#include <array>
#include <span>
#include <unordered_map>
#include <vector>

#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

namespace {

struct TColourTag {};
struct TBooleanTag {};
struct TFontTag {};
struct TIntegerTag {
  int Min, Max;
};
using TNames = std::span<const std::string_view>;

constexpr std::string_view ControlStyleNames[] = {"csClassic", "csFlat", "csWinXP", "csCalvorn",
                                                  "csQOR",     "csGlyph", "csTheme"};
constexpr std::string_view LookNames[] = {"glStandard", "glSoft",     "glClassic", "glQOR",        "glXP",
                                          "glListView", "glVista",    "glWin7",    "glOffice2007"};
constexpr std::string_view DisplayNames[] = {"bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert"};
constexpr std::string_view CellsNames[] = {"bcNormal", "bcFixed", "bcAll"};
constexpr std::string_view StyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr TFontStyles StyleBits[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};

constexpr TIntegerTag Size{0, MaxLookSize};
constexpr TIntegerTag Offset{-MaxLookOffset, MaxLookOffset};
constexpr TIntegerTag Alpha{0, MaxLookTransparency};

// Every entry of the file in its order, for writer and reader alike (P is
// TLookProps, const or not).
template <class P, class F>
void EachEntry(P& p, F&& f) {
  f("Color", TColourTag{}, p.Color);
  f("HintColor", TColourTag{}, p.HintColor);
  f("SelectionColor", TColourTag{}, p.SelectionColor);
  f("SelectionColorTo", TColourTag{}, p.SelectionColorTo);
  f("SelectionMirrorColor", TColourTag{}, p.SelectionMirrorColor);
  f("SelectionMirrorColorTo", TColourTag{}, p.SelectionMirrorColorTo);
  f("SelectionTextColor", TColourTag{}, p.SelectionTextColor);
  f("URLColor", TColourTag{}, p.URLColor);
  f("URLShow", TBooleanTag{}, p.URLShow);
  f("URLShowInText", TBooleanTag{}, p.URLShowInText);
  f("ScrollColor", TColourTag{}, p.ScrollColor);
  f("ActiveRowColor", TColourTag{}, p.ActiveRowColor);
  f("ActiveRowShow", TBooleanTag{}, p.ActiveRowShow);
  f("ActiveCellShow", TBooleanTag{}, p.ActiveCellShow);
  f("Font", TFontTag{}, p.Font);
  f("ActiveCellColor", TColourTag{}, p.ActiveCellColor);
  f("ActiveCellColorTo", TColourTag{}, p.ActiveCellColorTo);
  f("ActiveCellFont", TFontTag{}, p.ActiveCellFont);
  f("FixedFont", TFontTag{}, p.FixedFont);
  f("Balloon.BackgroundColor", TColourTag{}, p.Balloon.BackgroundColor);
  f("Balloon.TextColor", TColourTag{}, p.Balloon.TextColor);
  f("Balloon.Transparency", Alpha, p.Balloon.Transparency);
  f("Bands.PrimaryColor", TColourTag{}, p.Bands.PrimaryColor);
  f("Bands.SecondaryColor", TColourTag{}, p.Bands.SecondaryColor);
  f("Bands.Active", TBooleanTag{}, p.Bands.Active);
  f("SortSettings.IndexColor", TColourTag{}, p.SortIndexColor);
  f("FloatingFooter.Color", TColourTag{}, p.FloatingFooterColor);
  auto& cl = p.ControlLook;
  f("ControlLook.CheckSize", Size, cl.CheckSize);
  f("ControlLook.Color", TColourTag{}, cl.Color);
  f("ControlLook.CommentColor", TColourTag{}, cl.CommentColor);
  f("ControlLook.ControlStyle", TNames(ControlStyleNames), cl.ControlStyle);
  f("ControlLook.FixedGradientFrom", TColourTag{}, cl.FixedGradientFrom);
  f("ControlLook.FixedGradientTo", TColourTag{}, cl.FixedGradientTo);
  f("ControlLook.RadioSize", Size, cl.RadioSize);
  f("ControlLook.FlatButton", TBooleanTag{}, cl.FlatButton);
  f("ControlLook.ProgressBorderColor", TColourTag{}, cl.ProgressBorderColor);
  f("ControlLook.ProgressXP", TBooleanTag{}, cl.ProgressXP);
  f("Look", TNames(LookNames), p.Look);
  f("SearchFooter.Color", TColourTag{}, p.SearchFooterColor);
  f("SearchFooter.ColorTo", TColourTag{}, p.SearchFooterColorTo);
  auto& g = p.Grouping;
  f("Grouping.HeaderColor", TColourTag{}, g.HeaderColor);
  f("Grouping.HeaderColorTo", TColourTag{}, g.HeaderColorTo);
  f("Grouping.HeaderTextColor", TColourTag{}, g.HeaderTextColor);
  f("Grouping.HeaderUnderline", TBooleanTag{}, g.HeaderUnderline);
  f("Grouping.HeaderLineColor", TColourTag{}, g.HeaderLineColor);
  f("Grouping.HeaderLineWidth", Size, g.HeaderLineWidth);
  f("Grouping.SummaryColor", TColourTag{}, g.SummaryColor);
  f("Grouping.SummaryColorTo", TColourTag{}, g.SummaryColorTo);
  f("Grouping.SummaryTextColor", TColourTag{}, g.SummaryTextColor);
  f("Grouping.SummaryLine", TBooleanTag{}, g.SummaryLine);
  f("Grouping.SummaryLineColor", TColourTag{}, g.SummaryLineColor);
  f("Grouping.SummaryLineWidth", Size, g.SummaryLineWidth);
  f("GridLineColor", TColourTag{}, p.GridLineColor);
  f("GridFixedLineColor", TColourTag{}, p.GridFixedLineColor);
  f("BackGround.Top", Offset, p.BackGround.Top);
  f("BackGround.Left", Offset, p.BackGround.Left);
  f("BackGround.Display", TNames(DisplayNames), p.BackGround.Display);
  f("BackGround.Cells", TNames(CellsNames), p.BackGround.Cells);
  f("BackGround.Color", TColourTag{}, p.BackGround.Color);
  f("BackGround.ColorTo", TColourTag{}, p.BackGround.ColorTo);
}

// ---- writing ----

struct TWriter {
  std::string Out;
  void Line(std::string_view key, std::string_view value) {
    Out.append(key).append("=").append(value).append("\r\n");
  }
  void operator()(std::string_view k, TColourTag, TColor c) { Line(k, ColorToString(c)); }
  void operator()(std::string_view k, TBooleanTag, bool v) { Line(k, v ? "true" : "false"); }
  void operator()(std::string_view k, TIntegerTag, int v) { Line(k, IntToStr(v)); }
  void operator()(std::string_view k, TNames names, int v) {
    Line(k, v >= 0 && static_cast<std::size_t>(v) < names.size() ? names[v] : std::string_view());
  }
  void operator()(std::string_view k, TFontTag, const TLookFont& f) {
    const std::string key(k);
    (*this)(key + ".Color", TColourTag{}, f.Color);
    std::string styles;
    for (std::size_t i = 0; i < std::size(StyleBits); ++i)
      if (f.Style & StyleBits[i]) styles.append(styles.empty() ? "" : ",").append(StyleNames[i]);
    Line(key + ".Style", styles);
    Line(key + ".Size", IntToStr(f.Size));
    Line(key + ".Name", f.Name);
  }
};

// ---- reading ----

// Every key the file may hold, a font's as its four entries.
std::vector<std::string> AllKeys() {
  std::vector<std::string> keys;
  auto add = [&](std::string_view k, auto tag, auto&) {
    if constexpr (std::is_same_v<decltype(tag), TFontTag>) {
      for (const char* part : {".Color", ".Style", ".Size", ".Name"}) keys.push_back(std::string(k) + part);
    } else {
      keys.emplace_back(k);
    }
  };
  TLookProps p;
  EachEntry(p, add);
  return keys;
}

// The first value the text gives each known key. A line's name is all
// before its first "="; lines end at CR LF, LF or CR.
std::unordered_map<std::string, std::string_view> FirstValues(std::string_view text) {
  static const std::vector<std::string> keys = AllKeys();
  std::unordered_map<std::string, std::string_view> known, found;
  for (const std::string& k : keys) known.emplace(UpperCase(k), std::string_view());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq > 64) continue;   // no key is that long
    std::string name = UpperCase(line.substr(0, eq));
    if (known.count(name)) found.emplace(std::move(name), line.substr(eq + 1));
  }
  return found;
}

struct TReader {
  const std::unordered_map<std::string, std::string_view>& Values;

  std::string_view Value(std::string_view key) const {
    auto it = Values.find(UpperCase(key));
    return it == Values.end() ? std::string_view() : it->second;
  }
  static int Number(std::string_view key, std::string_view text, int min, int max) {
    const int n = StrToInt(text);   // EConvertError for a missing or malformed number
    if (n < min || n > max)
      throw EConvertError(AnsiString(key) + " " + IntToStr(n) + " is out of range (" + IntToStr(min) + ".." +
                          IntToStr(max) + ")");
    return n;
  }
  void operator()(std::string_view k, TColourTag, TColor& c) const {
    const std::string_view v = Value(k);
    c = v.empty() ? clNone : StringToColor(v);
  }
  void operator()(std::string_view k, TBooleanTag, bool& b) const { b = UpperCase(Value(k)) == "TRUE"; }
  void operator()(std::string_view k, TIntegerTag t, int& n) const { n = Number(k, Value(k), t.Min, t.Max); }
  void operator()(std::string_view k, TNames names, int& n) const {
    const std::string_view v = Value(k);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (SameText(v, names[i])) n = static_cast<int>(i);
  }
  void operator()(std::string_view k, TFontTag, TLookFont& f) const {
    const std::string key(k);
    (*this)(key + ".Color", TColourTag{}, f.Color);
    const std::string_view styles = Value(key + ".Style");
    f.Style = 0;
    for (std::size_t i = 0; i < std::size(StyleBits); ++i)
      if (styles.find(StyleNames[i]) != std::string_view::npos) f.Style |= StyleBits[i];
    f.Size = Number(key + ".Size", Value(key + ".Size"), -MaxLookFontSize, MaxLookFontSize);
    f.Name = AnsiString(Value(key + ".Name"));
  }
};

}  // namespace

std::string WriteLookFile(const TLookProps& p) {
  TWriter w;
  EachEntry(p, w);
  return std::move(w.Out);
}

TLookProps ReadLookFile(std::string_view text, const TLookProps& look) {
  if (static_cast<std::int64_t>(text.size()) > MaxLookFileBytes)
    throw EConvertError("Look file is larger than " + IntToStr(static_cast<int>(MaxLookFileBytes)) + " bytes");
  const auto values = FirstValues(text);
  TLookProps p = look;
  EachEntry(p, TReader{values});
  return p;
}

}  // namespace grid
