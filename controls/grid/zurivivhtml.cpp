// The grid's HTML and XML exchange: its published methods as adapters over
// the window-free writers and readers of gridhtml.h and gridxml.h, with
// TGridHtmlCells, the grid as the page sees it.
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "controls/common/textutils.h"
#include "controls/grid/cellgraphic.h"
#include "controls/grid/gridhtml.h"
#include "controls/grid/gridxml.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/ImgList.h"
#include "host/gdi/gdi.h"
#include "host/rtl/files.h"

namespace grid {

using namespace host;

std::unique_ptr<IGridFileCells> MakeGridFileCells(TZidAdorezErav& g);

namespace {

// A picture as JPEG bytes. A JPEG goes as it is; anything else is drawn on
// a white bitmap of its size first, since JPEG keeps no transparency.
std::string JpegOf(TGraphic* graphic) {
  TStringStream out;
  if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic)) {
    jpeg->SaveToStream(out);
    return out.DataString();
  }
  TBitmap bmp;
  bmp.SetWidth(std::max(1, graphic->GetWidth()));
  bmp.SetHeight(std::max(1, graphic->GetHeight()));
  bmp.GetCanvas()->Brush->SetColor(clWhite);
  bmp.GetCanvas()->FillRect(Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
  bmp.GetCanvas()->Draw(0, 0, graphic);
  TJPEGImage jpeg;
  jpeg.Assign(&bmp);
  jpeg.SaveToStream(out);
  return out.DataString();
}

std::string JpegOfListImage(TCustomImageList* list, int index) {
  TBitmap bmp;
  bmp.SetWidth(std::max(1, list->Width()));
  bmp.SetHeight(std::max(1, list->Height()));
  bmp.GetCanvas()->Brush->SetColor(clWhite);
  bmp.GetCanvas()->FillRect(Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
  list->Draw(bmp.GetCanvas(), 0, 0, index);
  TStringStream out;
  TJPEGImage jpeg;
  jpeg.Assign(&bmp);
  jpeg.SaveToStream(out);
  return out.DataString();
}

// The shell's "open": a grandchild runs xdg-open, so nobody waits for the
// browser.
void OpenDocument(const AnsiString& fileName) {
  const std::string native = AnsiToUtf8(fileName);
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", native.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}

// A system colour (such as the fixed cells' button face) goes into the CSS
// as the colour it stands for, not as its index read as RGB.
TColor Resolved(TColor c) { return c == HtmlNoColor || c == clNone ? HtmlNoColor : static_cast<TColor>(ColorToRGB(c)); }

}  // namespace

class TGridHtmlCells final : public IGridHtmlCells {
public:
  explicit TGridHtmlCells(TZidAdorezErav& g) : G(g) {}
  int ColCount() const override { return G.ColCount(); }
  int RowCount() const override { return G.RowCount(); }
  int FixedCols() const override { return G.FixedCols(); }
  int FixedRows() const override { return G.FixedRows(); }
  AnsiString SaveCell(int col, int row) override {
    AnsiString v;
    G.SaveCell(G.RemapCol(col), row, v);
    return v;
  }
  bool BaseCellSpan(int col, int row, int& cols, int& rows) override {
    const TPoint b = G.BaseCell(col, row);
    if (b.X != col || b.Y != row) return false;
    const TPoint s = G.CellSpan(col, row);
    cols = s.X + 1;
    rows = s.Y + 1;
    return true;
  }
  // Colours start as "none" so that one goes into the CSS only when the
  // look sets it.
  THtmlLook Look(int col, int row) override {
    const bool fixed = G.IsFixedCell(col, row);
    TGridDrawState state = fixed ? gdFixed : 0;
    FFont.Assign(G.Font());
    FFont.SetColor(HtmlNoColor);
    FFont.SetStyle(0);
    FBrush.SetColor(fixed ? G.FixedColor() : HtmlNoColor);
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TCellGradientDirection gd = GradientVertical;
    THtmlLook look;
    G.GetVisualProperties(col, row, state, true, false, false, &FBrush, colorTo, mirror, mirrorTo, &FFont,
                          look.Align, look.VAlign, look.WordWrap, gd);
    look.Brush = Resolved(FBrush.GetColor());
    look.FontColor = Resolved(FFont.GetColor());
    look.FontSize = FFont.GetSize();
    look.Bold = FFont.GetStyle() & fsBold;
    look.Italic = FFont.GetStyle() & fsItalic;
    look.FontName = FFont.GetName();
    return look;
  }
  TColor FixedColor() override { return Resolved(G.FixedColor()); }
  THtmlCellPictures Pictures(int col, int row) override;
  void ExportNotification(TFileExportState state, int row) override {
    G.ExportNotification(state == feExportStart ? esExportStart
                         : state == feExportNextRow ? esExportNextRow
                                                    : esExportDone,
                         row);
  }

private:
  TZidAdorezErav& G;
  TFont FFont;
  TBrush FBrush;
};

THtmlCellPictures TGridHtmlCells::Pictures(int col, int row) {
  THtmlCellPictures p;
  TCellGraphic* k = G.GetCellGraphic(col, row);
  if (!k) return p;
  TCustomImageList* list = G.GridImages();
  auto listImage = [list](int i) { return [list, i] { return JpegOfListImage(list, i); }; };
  auto valid = [list](int i) { return list && i >= 0 && i < list->Count(); };
  switch (k->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(k->CellContent)) p.After.push_back([b] { return JpegOf(b); });
      break;
    case ctImageList:
      if (valid(k->CellIndex)) p.Before.push_back(listImage(k->CellIndex));
      break;
    case ctDataImage: {
      p.ShowText = false;
      const int i = StrToIntDef(SaveCell(col, row), -1);
      if (valid(i)) p.Before.push_back(listImage(i));
      break;
    }
    case ctImages:
      if (auto* idx = dynamic_cast<TIntList*>(k->CellContent); idx && list)
        for (int i = 0; i < idx->Count(); ++i)
          if (valid((*idx)[i])) p.Before.push_back(listImage((*idx)[i]));
      break;
    case ctPicture:
    case ctInterface:
      if (auto* pic = dynamic_cast<TPicture*>(k->CellContent); pic && pic->GetGraphic())
        p.After.push_back([pic] { return JpegOf(pic->GetGraphic()); });
      break;
    default:
      break;
  }
  return p;
}

namespace {

THtmlOptions HtmlOptions(TZidAdorezErav& g) {
  THTMLSettings* s = g.HTMLSettings();
  THtmlOptions o;
  o.XHTML = s->XHTML;
  o.PrefixTag = s->PrefixTag;
  o.SuffixTag = s->SuffixTag;
  o.TableStyle = s->TableStyle;
  o.Summary = s->Summary;
  o.BorderSize = s->BorderSize;
  o.CellSpacing = s->CellSpacing;
  o.CellPadding = s->CellPadding;
  o.Width = s->Width;
  for (int i = 0; i < s->ColWidths()->Count(); ++i) o.ColWidths.push_back((*s->ColWidths())[i]);
  o.SaveColor = s->SaveColor;
  o.ConvertSpecialChars = s->ConvertSpecialChars;
  o.NonBreakingText = s->NonBreakingText;
  o.ExportImages = s->ExportImages;
  o.IncludeFixedCells = g.IncludeFixedCells;
  o.URLShow = g.URLShow();
  o.URLFull = g.URLFull();
  return o;
}

// The lines of a header or footer file, each ending in CR LF; nothing for
// a file that cannot be read.
AnsiString LinesOf(const AnsiString& fileName) {
  if (fileName.empty()) return {};
  AnsiString text;
  try {
    text = ReadGridFile(fileName, TGridFileLimits{}.MaxFileBytes);
  } catch (const Exception&) {
    return {};
  }
  AnsiString out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == AnsiString::npos) end = text.size();
    out.append(text, at, end - at);
    out += "\r\n";
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return out;
}

}  // namespace

AnsiString TZidAdorezErav::SaveToHTMLString(const AnsiString& folder) {
  TGridHtmlCells cells(*this);
  THtmlOptions o = HtmlOptions(*this);
  o.ImageFolder = folder;
  o.ImageBase = MakeImageBase(folder);
  return WriteHTML(cells, o);
}

void TZidAdorezErav::OutputToHTML(const AnsiString& fileName, bool append) {
  THTMLSettings* s = HTMLSettings();
  // A page that cannot be made is said so before any picture is written
  // for it.
  const AnsiString folder = ExtractFilePath(fileName);
  if (!folder.empty() && !DirectoryExists(folder)) throw EZurIvivError("Cannot Create file " + fileName);
  AnsiString bytes;
  if (append && FileExists(fileName)) bytes = ReadGridFile(fileName, TGridFileLimits{}.MaxFileBytes);
  bytes += LinesOf(s->HeaderFile);
  // The page lies beside its "images" folder, so it names its pictures
  // relative to itself and still finds them after the folder is moved.
  TGridHtmlCells cells(*this);
  THtmlOptions o = HtmlOptions(*this);
  o.ImageFolder = StringReplaceAll(folder, "\\", "/");
  o.ImageBase = "images/";
  bytes += WriteHTML(cells, o);
  bytes += "\r\n";
  bytes += LinesOf(s->FooterFile);
  try {
    WriteGridFile(fileName, bytes);
  } catch (const EFCreateError&) {
    throw EZurIvivError("Cannot Create file " + fileName);
  }
  if (s->AutoPreview) OpenDocument(fileName);
}

void TZidAdorezErav::SaveToHTML(const AnsiString& fileName, bool preview) {
  OutputToHTML(fileName, false);
  if (preview) OpenDocument(fileName);
}

// The "HTML Format" block declares its byte offsets and UTF-8; the plain
// text beside it is the page alone, since a program pasting text must not
// get the block's header lines.
void TZidAdorezErav::CopyToClipBoardAsHTML() {
  const AnsiString page = SaveToHTMLString("");
  AnsiString block = page;
  common::MakeFragment(block);
  TClipboard* clip = Clipboard();
  clip->Open();
  try {
    clip->Clear();
    clip->SetAsData(RegisterClipboardFormat("HTML Format"), block);
    clip->SetAsText(page);
  } catch (...) {
    clip->Close();
    throw;
  }
  clip->Close();
}

void TZidAdorezErav::SaveToXML(const AnsiString& fileName, const AnsiString& rootName, const AnsiString& rowName,
                               TStrings* fieldNames, bool writeEmptyCells) {
  TXmlWriteOptions x;
  x.RootName = rootName;
  x.RowName = rowName;
  if (fieldNames)
    for (int i = 0; i < fieldNames->Count(); ++i) x.FieldNames.push_back(fieldNames->Get(i));
  x.WriteEmptyCells = writeEmptyCells;
  x.EncodingName = XMLEncodingName;
  x.IsCovered = [this](int col, int row) { return IsMergedNonBaseCell(col, row); };
  TFileOptions o;
  o.IncludeFixedCells = IncludeFixedCells;
  o.EmptyAsQuotes = EmptyAsQuotes;
  auto cells = MakeGridFileCells(*this);
  AnsiString bytes;
  try {
    bytes = WriteXML(*cells, o, x);
  } catch (const EGridFileError& e) {
    throw EZurIvivError(e.Message);
  }
  try {
    WriteGridFile(fileName, bytes);
  } catch (const EFCreateError&) {
    throw EZurIvivError("Cannot Create file " + fileName);
  }
}

void TZidAdorezErav::LoadFromXML(const AnsiString& fileName, bool attributeRows) {
  if (!FileExists(fileName)) throw Exception("XML file not found");
  TFileOptions o;
  o.IncludeFixedCells = IncludeFixedCells;
  o.EmptyAsQuotes = EmptyAsQuotes;
  const AnsiString bytes = ReadGridFile(fileName, o.Limits.MaxFileBytes);
  auto cells = MakeGridFileCells(*this);
  try {
    ReadXML(*cells, o, bytes, attributeRows);
  } catch (const EGridFileError& e) {
    throw EZurIvivError(e.Message);
  }
}

}  // namespace grid
