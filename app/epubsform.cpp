#include "app/epubsform.h"

#include <climits>
#include <memory>
#include <cstdlib>
#include <string_view>

#include "app/collect.h"
#include "app/mainform.h"
#include "host/forms/StoredForm.h"
#include "host/rtl/files.h"

namespace app {

using namespace host;

TfEpubs* fEpubs = nullptr;

namespace {

void OwnFont(TControl* c, int height, bool bold = false) {
  c->SetParentFont(false);
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(height);
  c->Font()->SetStyle(bold ? TFontStyles(fsBold) : TFontStyles(0));
}

void ArialFont(TFont* f, int height, bool bold) {
  f->SetName("Arial");
  f->SetHeight(height);
  f->SetStyle(bold ? TFontStyles(fsBold) : TFontStyles(0));
}

// Anything at all under that name, a dangling link included.
bool SomethingAt(const AnsiString& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES || IsSymbolicLink(path);
}

// The "EPUBS" look of the main window during a fill, and its way back
// however the fill ends.
class TFillLook {
public:
  TFillLook() {
    ShowCursor(FALSE_);
    if (fMain) {
      fMain->Progress->SetEnabled(true);
      fMain->bEpubs->Hide();
    }
  }
  ~TFillLook() {
    if (fMain) {
      fMain->bEpubs->Show();
      fMain->Progress->SetEnabled(false);
      fMain->Progress->SetPosition(0);
    }
    ShowCursor(TRUE_);
  }
  TFillLook(const TFillLook&) = delete;
  TFillLook& operator=(const TFillLook&) = delete;
};

class TFindHandle {
public:
  explicit TFindHandle(HANDLE h) : FHandle(h) {}
  ~TFindHandle() {
    if (FHandle != INVALID_HANDLE_VALUE) FindClose(FHandle);
  }
  TFindHandle(const TFindHandle&) = delete;
  TFindHandle& operator=(const TFindHandle&) = delete;
  HANDLE Get() const { return FHandle; }
private:
  HANDLE FHandle;
};

// A name in the list is a name the folder listing gave; joined to the
// collection it must lead back to that one file. A "\" in it would be read
// as a folder delimiter and lead to another file (a book "a\b.epub" to the
// book b.epub in the folder a), which a copy or a delete must never reach.
bool NamesOneFile(const AnsiString& name) { return name.find('\\') == AnsiString::npos; }

}  // namespace

// ---- the stored form ----------------------------------------------------------------

void TfEpubs::LoadStoredForm() {
  TStoredFormBuilder build(this, "fEpubs");
  SetCaption("Epubs");
  SetBounds(0, 0, 1305, 894);
  SetWindowState(wsMaximized);
  SetPosition(poMainFormCenter);
  Font()->SetName("Arial");
  Font()->SetHeight(-20);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };


  pOnder = build.Make<TPanel>("pOnder", this);
  pOnder->SetAlign(alBottom);
  pOnder->SetHeight(146);
  pOnder->SetBevelOuter(bvNone);

  Stat = build.Make<TStatusBar>("Stat", pOnder);
  Stat->SetAlign(alBottom);
  Stat->SetHeight(34);
  Stat->SetAutoHint(true);
  for (auto [w, a] : {std::pair{50, taLeftJustify}, {100, taCenter}, {200, taCenter}}) {
    TStatusPanel* p = Stat->Panels()->Add();
    p->SetWidth(w);
    p->SetAlignment(a);
  }

  auto button = [&](TButton*& b, const char* name, const char* caption, const char* hint, int left,
                    void (TfEpubs::*handler)(TObject*)) {
    b = build.Make<TButton>(name, pOnder);
    b->SetBounds(left, 70, 166, 32);
    b->SetCaption(Ansi(caption));
    b->Hint = hint;
    b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
  };
  button(bTerug, "bTerug", "TERUG", "Ga terug naar het beginscherm...", 15, &TfEpubs::bTerugClick);

  eDropbox = build.Make<TLorDirectoryEdit>("eDropbox", pOnder);
  eDropbox->SetBounds(200, 30, 520, 33);
  OwnFont(eDropbox, -22);
  eDropbox->SetLabelCaption("De locatie van Dropbox");
  eDropbox->SetLabelPosition(edit::lpTopLeft);
  LabelFont(eDropbox);
  eDropbox->BrowseDialogText = "Kies de Dropbox-map";
  eDropbox->Hint = "Stel de locatie van Dropbox vast...";
  eDropbox->SetButtonStyle(edit::bsButton);
  eDropbox->SetButtonWidth(18);
  eDropbox->SetFlat(false);
  eDropbox->SetEtched(false);
  StoredFolderGlyph(eDropbox);
  eDropbox->OnChange = [this](TObject* s) { eDropboxChange(s); };

  button(eKopieren, "eKopieren", "KOPIËREN", "Kopieer deze epub naar de Dropbox-map...", 740,
         &TfEpubs::eKopierenClick);
  button(bWissen, "bWissen", "WISSEN", "Wis deze epub...", 925, &TfEpubs::bWissenClick);

  pBoven = build.Make<TPanel>("pBoven", this);
  pBoven->SetAlign(alClient);
  pBoven->SetBevelOuter(bvNone);

  Grid = build.Make<grid::TZidAdorezErav>("Grid", pBoven);
  Grid->SetAlign(alClient);
  Grid->Hint = "Klik om de cel  op het klembord te zetten...";
  Grid->SetColor(clYellow);
  Grid->BackGround()->SetCells(grid::bcFixed);
  Grid->BackGround()->SetColor(clYellow);
  Grid->BackGround()->SetColorTo(clYellow);
  Grid->SetDefaultRowHeight(28);
  Grid->SetFixedRowHeight(22);
  OwnFont(Grid, -22);
  ArialFont(Grid->FixedFont(), -22, true);
  ArialFont(Grid->ActiveCellFont(), -17, true);
  Grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected |
                   goThumbTracking);
  Grid->SetActiveRowShow(true);
  Grid->SetActiveRowColor(16776176);
  Grid->AutoNumAlign = true;
  Grid->ColumnSize()->SetStretch(true);
  Grid->ColumnSize()->StretchColumn = 3;
  Grid->SetScrollBars(ssVertical);
  Grid->SelectionRectangle = true;
  Grid->SortSettings()->SetShow(true);
  Grid->IntegralHeight = true;
  Grid->MouseActions()->AutoSizeColOnDblClick = false;
  Grid->Navigation()->AllowClipboardShortCuts = true;
  Grid->Navigation()->AllowRTFClipboard = true;
  Grid->Navigation()->AllowClipboardAlways = true;
  Grid->Navigation()->CopyHTMLTagsToClipboard = false;
  Grid->SearchFooter()->SetFindNextCaption("Volgende");
  Grid->SearchFooter()->SetFindPrevCaption("Vorige");
  Grid->SearchFooter()->SetHighLightCaption("Gekleurd");
  Grid->SearchFooter()->SetHintClose("Sluit");
  Grid->SearchFooter()->SetMatchCaseCaption("Hoofdletter");
  Grid->SearchFooter()->SetShowClose(false);
  Grid->OnClick = [this](TObject* s) { GridClick(s); };
  // A description is the book's text, and markup in it may name FILE://
  // pictures: on the reader's disk they are not the book's to show, and the
  // book's own files are never unpacked, so the list reads no file for a
  // picture at all.
  Grid->URLPictures()->AllowFiles = false;

  Unzip = build.Make<zip::TZWKUnZip>("Unzip");
  Unzip->RecreateDirs = true;
  Unzip->OverwriteMode = zip::Always;
  Unzip->DoAll = true;
  Unzip->OnUnZipComplete = [this](TObject* s, int n) { UnzipUnZipComplete(s, n); };
  Unzip->UI.ProcessMessages = [] { Application->ProcessMessages(); };

  Scanner = build.Make<xml::TXmlScanner>("Scanner");
  Scanner->SetNormalize(true);
  Scanner->OnStartTag = [this](TObject* s, const AnsiString& tag, xml::TAttrList* a) {
    ScannerStartTag(s, tag, a);
  };
  Scanner->OnContent = [this](TObject* s, const AnsiString& text) { ScannerContent(s, text); };
  Scanner->OnLoadExternal = [this](TObject*, const AnsiString& systemId, const AnsiString&, const AnsiString&,
                                   xml::TXmlParser*& result) { result = PackageNeighbour(systemId); };
  // A description held in CDATA is the book's text as much as plain text.
  Scanner->OnCData = [this](TObject* s, const AnsiString& text) { ScannerContent(s, text); };
  // A tag ends a run of text; a comment or a PI inside it does not.
  Scanner->OnEndTag = [this](TObject*, const AnsiString&) { FInTextRun = false; };
  Scanner->OnEmptyTag = [this](TObject*, const AnsiString&, xml::TAttrList*) { FInTextRun = false; };

  build.Finish();
}

// ---- events -------------------------------------------------------------------------------------

void TfEpubs::FormShow(TObject*) {
  eDropbox->SetText(DropboxFolder);
  try {
    FillEpubList();
  } catch (const EAmbiguousPath& e) {
    // The collection's upper-cased name fits more than one folder: which one
    // is meant cannot be told, so neither is listed, and the user hears why.
    // Raised out of the showing, it would leave a window that cannot close.
    Application->ShowException(e);
  }
  Stat->Panels()->Items(2)->SetText(MakerNotice());
  FitStatusPanels(Stat, Width());
}

void TfEpubs::FormResize(TObject*) {
  if (Stat) FitStatusPanels(Stat, Width());
  if (Grid && !FFilling) LayOutList();
}

// The grid scrolls only up and down, so every column must fit the pane: the
// name and subject columns take their text's width up to two fifths and one
// fifth of it, a longer text wrapping in its own row, and the description
// column takes the rest. Left at its text's width, one very long name would
// squeeze the description into a sliver that wraps every row to many lines.
void TfEpubs::FitColumns() {
  const int room = Grid->ClientWidth() - Grid->ColWidths(0);
  if (room <= 0 || Grid->ColCount() < 4) return;
  const int most[] = {0, room * 2 / 5, room / 5};
  for (int c = 1; c <= 2; ++c)
    if (Grid->ColWidths(c) > most[c]) Grid->SetColWidths(c, most[c]);
  Grid->StretchColumn(3);
}

// Each row as high as its own cells at the current column widths, and none
// higher than the pane below the header, so at least one whole book shows
// however small the window and however long its description.
void TfEpubs::FitRows() {
  Grid->AutoSizeRows(true, 1);
  const int most = Grid->ClientHeight() - Grid->RowHeights(0) - Grid->GridLineWidth();
  if (most < Grid->DefaultRowHeight()) return;
  for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
    if (Grid->RowHeights(r) > most) Grid->SetRowHeights(r, most);
}

// Column widths and row heights depend on the pane's size: laid out anew on
// every resize, not only when the list is filled.
void TfEpubs::LayOutList() {
  Grid->AutoSizeColumns(true, 1);
  FitColumns();
  FitRows();
  ShowCurrentRow();
}

void TfEpubs::eDropboxChange(TObject*) {
  DropboxFolder = IncludeTrailingPathDelimiter(UpperCase(eDropbox->GetText()));
  if (eDropbox->GetText() == DropboxFolder) return;
  // Normalising replaces the whole text; the caret stays where the user is
  // typing, or each key would land at the start and a path come out backwards.
  int caret = eDropbox->SelStart();
  eDropbox->SetText(DropboxFolder);
  eDropbox->SetSelStart(caret);
}

void TfEpubs::bTerugClick(TObject*) { Close(); }

void TfEpubs::GridClick(TObject*) { Grid->CopySelectionToClipboard(); }

void TfEpubs::UnzipUnZipComplete(TObject*, int) {}

void TfEpubs::ScannerStartTag(TObject*, const AnsiString& tagName, xml::TAttrList*) {
  LastTag = tagName;
  FInTextRun = false;
}

// The pieces of one run of text are joined as they stand and the whole run
// normalised (white space collapsed and trimmed): normalised one by one,
// "Tom <!-- x --> Jerry" would lose the blank between its halves. A run of
// white space alone changes nothing, as the scanner's normalising has it.
void TfEpubs::ScannerContent(TObject*, const AnsiString& content) {
  int col = LastTag == "dc:subject" ? 2 : LastTag == "dc:description" ? 3 : -1;
  if (col < 0) return;  // a run lies under one tag: no other text is kept
  if (!FInTextRun) FTextRun.clear();
  FInTextRun = true;
  FTextRun += content;
  AnsiString text = Trim(xml::TrimWs(xml::ConvertWs(FTextRun, true)));
  if (!text.empty()) Grid->SetCellEx(col, Grid->RowCount() - 1, text);
}

namespace {

// Why the scanner could not read a package document whole, in a few Dutch
// words for the list; empty when it could.
AnsiString UnreadableReason(const xml::TXmlParser& p) {
  if (p.Utf16Refused) return "het is UTF-16";
  AnsiString line = p.ProblemLine > 0 ? " (regel " + IntToStr(p.ProblemLine) + ")" : AnsiString();
  switch (p.Problem) {
    case xml::xpNone: return {};
    case xml::xpBareAmpersand: return "een losse '&'" + line + ", dus geen geldige XML";
    case xml::xpUtf16External: return "het extern bestand '" + p.ProblemText + "' is UTF-16";
    case xml::xpEntityDepth:
    case xml::xpExpansionLimit: return "entiteiten zetten te ver uit" + line;
    case xml::xpValueTooLarge: return "een tekst groter dan 64 MiB" + line;
  }
  return {};
}

}  // namespace

// ---- the fill ----------------------------------------------------------------------------------

namespace {

// A package document is read whole into memory. The archive's stated size is
// not taken on trust for that: the text grows with what really decodes, and
// past this bound it is no package document (nor is an external file past the
// scanner's own bound).
constexpr std::size_t kMaxPackageDocument = 64u << 20;

struct ETooLarge {};

class TEntryText : public host::TStream {
public:
  explicit TEntryText(std::size_t limit) : FLimit(limit) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* buf, std::int32_t count) override {
    if (count <= 0) return 0;
    if (Text.size() + static_cast<std::size_t>(count) > FLimit) throw ETooLarge{};
    Text.append(static_cast<const char*>(buf), static_cast<std::size_t>(count));
    return count;
  }
  std::int64_t Seek(std::int64_t, host::TSeekOrigin) override { return static_cast<std::int64_t>(Text.size()); }
  std::string Text;

private:
  std::size_t FLimit;
};

// The archive name of a file an external identifier names, relative to the
// package document's folder; empty when it leads out of that folder (or is
// absolute), where a reader of the unpacked book would not look either.
AnsiString EntryBeside(const AnsiString& folder, const AnsiString& systemId) {
  AnsiString id = systemId;
  for (char& c : id)
    if (c == '/') c = '\\';
  if ((id.size() >= 2 && id[0] == '\\' && id[1] == '\\') || (id.size() >= 2 && id[1] == ':')) return {};
  std::vector<AnsiString> parts;
  std::size_t from = 0;
  while (from <= id.size()) {
    std::size_t to = id.find('\\', from);
    if (to == AnsiString::npos) to = id.size();
    const AnsiString part = id.substr(from, to - from);
    if (part == "..") {
      if (parts.empty()) return {};
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = to + 1;
  }
  if (parts.empty()) return {};
  AnsiString name = folder;
  for (std::size_t i = 0; i < parts.size(); ++i) name += (i ? "\\" : "") + parts[i];
  return name;
}

}  // namespace

// The bytes of one entry of the book, found as the zip reader finds a name
// (spelled as asked, else equal but for case); false when the book has no
// such entry or it fails its checks (CRC, stated size, a password): in an
// unpacked copy that file would not be there. ETooLarge past limit.
bool TfEpubs::ReadEntry(const AnsiString& name, std::size_t limit, std::string& text) {
  TEntryText out(limit);
  const bool whole = Unzip->UnZipToStream(out, name) == 1;
  text = whole ? std::move(out.Text) : std::string();
  return whole;
}

// Only the package document (and what it names as external text) is read
// out of the archive, in memory: unpacking every chapter and picture to disk
// cost far more than the list needs.
bool TfEpubs::ListEpub(const AnsiString& name) {
  EpubPath = (fMain ? fMain->TargetFolder : AnsiString()) + name;
  // A book whose package document has no start tag must not write under the
  // previous book's last tag.
  LastTag.clear();
  FInTextRun = false;
  bool ok = true;
  AnsiString unreadable;
  try {
    // The same name as last time may be another book by now (a refill after
    // the folder changed): what was read of it is forgotten either way.
    Unzip->ClearZip();
    Unzip->SetZipName(EpubPath);
    std::string opf;
    FPackageFolder = "OEBPS\\";
    bool found = false;
    try {
      found = ReadEntry("OEBPS\\content.opf", kMaxPackageDocument, opf);
      if (!found) {
        FPackageFolder.clear();
        found = ReadEntry("content.opf", kMaxPackageDocument, opf);
      }
    } catch (const ETooLarge&) {
      unreadable = "het is groter dan 64 MiB";
    }
    if (found) {
      Scanner->LoadFromBuffer(std::string_view(opf));
      // The texts are normalised whole in ScannerContent.
      Scanner->SetNormalize(false);
      Scanner->Execute();
      unreadable = UnreadableReason(*Scanner->XmlParser());
    }
  } catch (const std::exception&) {
    ok = false;
  }
  int row = Grid->RowCount() - 1;
  if (!ok || !unreadable.empty()) {
    // What a half-read document wrote is not the book's.
    Grid->SetCellEx(2, row, "");
    Grid->SetCellEx(3, row, "");
  }
  if (ok && !unreadable.empty()) {
    // Said in the row, not left empty as if the book had no texts.
    Grid->SetCellEx(2, row, "(onleesbaar)");
    Grid->SetCellEx(3, row, "Het pakketdocument is niet te lezen: " + unreadable + ".");
  }
  // The name as the listing gave it: cut again from the path, a "\" in it
  // would be taken for a delimiter and the row would name another book.
  Grid->SetCellEx(1, row, name);
  Grid->SetRowCountEx(row + 2);
  // A lowered row count keeps the texts of the rows it dropped.
  Grid->Rows(row + 1)->Clear();
  return ok;
}

// An external entity or subset of the package document, read from the book
// beside the document as an unpacked copy would give it.
xml::TXmlParser* TfEpubs::PackageNeighbour(const AnsiString& systemId) {
  auto ext = std::make_unique<xml::TXmlParser>();
  const AnsiString entry = EntryBeside(FPackageFolder, systemId);
  std::string text;
  bool found = false;
  try {
    found = !entry.empty() && ReadEntry(entry, xml::TXmlParser::MaxExternalSize, text);
  } catch (const ETooLarge&) {
  }
  if (found) ext->LoadFromBuffer(std::string_view(text));
  ext->ActiveEncoding = Scanner->XmlParser()->ActiveEncoding;
  return ext.release();
}

void TfEpubs::FillEpubList() {
  if (FFilling) return;
  FFilling = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FFilling};
  bool missing = false;
  std::unique_ptr<EAmbiguousPath> ambiguous;
  {
    TFillLook look;
    Grid->SetRowCountEx(2);
    Grid->SetColCountEx(4);
    // Deleting the last book may have taken the header's fixed state.
    if (Grid->FixedRows() != 1) Grid->SetFixedRows(1);
    Grid->SetCellEx(1, 0, "BESTANDSNAAM");
    Grid->SetCellEx(2, 0, "ONDERWERP");
    Grid->SetCellEx(3, 0, "BESCHRIJVING");
    Grid->Rows(1)->Clear();

    AnsiString target = fMain ? fMain->TargetFolder : AnsiString();
    try {
      NativePathUnambiguous(target);
    } catch (const EAmbiguousPath& e) {
      // Which of the folders is meant cannot be told: none is listed, and
      // nothing is unpacked into either.
      ambiguous = std::make_unique<EAmbiguousPath>(e);
    }
    missing = !ambiguous && !DirectoryExists(target);
    WIN32_FIND_DATAA fd;
    TFindHandle find(ambiguous ? INVALID_HANDLE_VALUE : FindFirstFileA((target + "*.epub").c_str(), &fd));
    if (find.Get() != INVALID_HANDLE_VALUE) {
      do {
        AnsiString name = fd.cFileName;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
        ListEpub(name);
        Application->ProcessMessages();
      } while (FindNextFileA(find.Get(), &fd));
    }

    if (Grid->RowCount() > 2) Grid->SetRowCountEx(Grid->RowCount() - 1);
    // The one empty row of an empty collection is no book and gets no number.
    if (BookCount() > 0) Grid->AutoNumberCol(0);
    LayOutList();
    // Each showing starts at the first book's name, however far the last
    // one was scrolled.
    Grid->SetLeftCol(Grid->FixedCols());
  }
  ShowBookCount();
  if (Grid->CanFocus()) Grid->SetFocus();
  // One notice for the whole list, after it is complete: a box per book
  // would stop the fill at every book of a full disk.
  AnsiString target = fMain ? fMain->TargetFolder : AnsiString();
  if (ambiguous)
    ShowAmbiguousFolder(ambiguous->Folder, ambiguous->Name);
  else if (missing)
    Application->MessageBox("De doelmap '" + target + "' bestaat niet, dus er zijn geen epubs te tonen.",
                            "Mededeling", MB_OK | MB_ICONINFORMATION);
}

int TfEpubs::BookCount() {
  int rows = Grid->RowCount() - Grid->FixedRows();
  if (rows == 1 && Grid->GetCellEx(1, Grid->FixedRows()).empty()) return 0;
  return rows;
}

void TfEpubs::ShowBookCount() {
  Stat->Panels()->Items(1)->SetText(IntToStr(BookCount()) + " epubs");
  FitStatusPanels(Stat, Width());
}

// ---- copy and delete ---------------------------------------------------------------------------

AnsiString TfEpubs::DropboxProblem() const {
  // An empty folder field reads "/" once normalised, and a bare file name
  // as the target would land in the current folder: neither the root nor
  // the current folder is ever meant as the Dropbox folder.
  if (DropboxFolder.empty() || DropboxFolder == "/" || DropboxFolder == "\\")
    return "Er is nog geen Dropbox-map gekozen, dus er werd niets gekopieerd.";
  if (DropboxFolder[0] != '/' && DropboxFolder[0] != '\\')
    return "De Dropbox-map '" + DropboxFolder + "' is geen volledig pad, dus er werd niets gekopieerd.";
  if (!DirectoryExists(DropboxFolder))
    return "De Dropbox-map '" + DropboxFolder + "' bestaat niet, dus er werd niets gekopieerd.";
  char real[PATH_MAX];
  std::string native = NativePath(DropboxFolder);
  if (::realpath(native.c_str(), real) && std::string_view(real) == "/")
    return "De hoofdmap van het bestandssysteem kan geen Dropbox-map zijn, dus er werd niets gekopieerd.";
  return {};
}

void TfEpubs::eKopierenClick(TObject*) {
  if (FFilling) return;
  AnsiString name = Grid->GetCellEx(1, Grid->Row());
  if (name.empty()) return;
  if (!NamesOneFile(name)) {
    Application->MessageBox("De naam '" + name + "' kan hier niet worden gebruikt, dus er werd niets gekopieerd.",
                            "Mededeling", MB_OK | MB_ICONINFORMATION);
    return;
  }
  AnsiString target = fMain ? fMain->TargetFolder : AnsiString();
  try {
    NativePathUnambiguous(DropboxFolder);
  } catch (const EAmbiguousPath& e) {
    ShowAmbiguousFolder(e.Folder, e.Name);
    return;
  }
  AnsiString problem = DropboxProblem();
  if (!problem.empty()) {
    Application->MessageBox(problem, "Mededeling", MB_OK | MB_ICONINFORMATION);
    return;
  }
  AnsiString from = target + name, to = DropboxFolder + name;
  AnsiString question = Ansi("Wilt u deze epub kopiëren?") + "\r\n'" + from + "' naar\r\n'" + to + "'";
  if (Application->MessageBox(question, "Waarschuwing", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  // A book of that name already in the folder is left alone, and the user
  // hears that nothing was copied rather than that the copy succeeded.
  bool wasThere = SomethingAt(to);
  if (CopyFileA(from.c_str(), to.c_str(), TRUE_) && FileExists(to)) {
    Application->MessageBox("De epub staat nu ook in '" + DropboxFolder + "'", "Mededeling",
                            MB_OK | MB_ICONINFORMATION);
  } else if (wasThere) {
    Application->MessageBox("Er staat al een epub met deze naam in '" + DropboxFolder +
                                "', dus er werd niets gekopieerd.",
                            "Mededeling", MB_OK | MB_ICONINFORMATION);
  } else {
    // A copy that failed (the book gone from the collection, no room, no
    // permission) must not pass in silence: the user would take the book for
    // copied.
    Application->MessageBox(Ansi("De epub kon niet naar '") + DropboxFolder + "' worden gekopieerd.",
                            "Mededeling", MB_OK | MB_ICONINFORMATION);
  }
}

void TfEpubs::bWissenClick(TObject*) {
  if (FFilling) return;
  int row = Grid->Row();
  AnsiString name = Grid->GetCellEx(1, row);
  if (name.empty()) return;
  if (!NamesOneFile(name)) {
    Application->MessageBox("De naam '" + name + "' kan hier niet worden gebruikt, dus er werd niets gewist.",
                            "Mededeling", MB_OK | MB_ICONINFORMATION);
    return;
  }
  EpubPath = (fMain ? fMain->TargetFolder : AnsiString()) + name;
  if (Application->MessageBox("Wilt u '" + name + "' echt wissen?", "Waarschuwing",
                              MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return;
  if (!DeleteFile(EpubPath)) {
    // The book stays listed; without a word the user would think the click
    // went astray and try again.
    constexpr DWORD AccessDenied = 5;   // the platform's ERROR_ACCESS_DENIED
    const AnsiString why = GetLastError() == AccessDenied ? "het bestand of de map is alleen-lezen"
                                                                 : "het bestand is er niet meer of de schijf weigert";
    Application->MessageBox("'" + EpubPath + "'\r\nkon niet worden gewist: " + why, "Mededeling",
                            MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The last book's row is emptied rather than removed, so that the list
  // keeps its header row and one data row, as an empty collection shows.
  if (BookCount() <= 1) Grid->Rows(row)->Clear();
  else Grid->RemoveRows(row, 1);
  Application->MessageBox("'" + EpubPath + "'\r\nwerd succesvol gewist", "Mededeling", MB_OK | MB_ICONINFORMATION);
  ShowBookCount();
  if (BookCount() > 0) Grid->AutoNumberCol(0);
  ShowCurrentRow();
  if (Grid->CanFocus()) Grid->SetFocus();
}

// The next KOPIEREN or WISSEN acts on the current row, so it shows whole: a
// delete near the end of a list of rows of different heights leaves the
// grid's top row where it was and the new current row partly below the edge.
void TfEpubs::ShowCurrentRow() {
  const int row = Grid->Row();
  if (row < Grid->TopRow()) Grid->SetTopRow(row);
  for (int top = Grid->TopRow(); top < row; ++top) {
    const TRect r = Grid->CellRect(1, row);
    if (r.Height() > 0 && r.Bottom <= Grid->ClientHeight()) break;
    Grid->SetTopRow(top + 1);
  }
}

}  // namespace app
