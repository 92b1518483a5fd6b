// The epub list end to end on the headless display: the main window opens
// the list over a collection of epubs made here, and the test reads the grid,
// clicks cells and buttons and answers the boxes as a user would.
//
// The settings file lies beside the program, so this binary runs as one
// process and each test starts without it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "app/epubsform.h"
#include "app/mainform.h"
#include "controls/common/htmlengine.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "tests/support/CollectTree.h"
#include "tests/support/EpubMaker.h"
#include "tests/support/Shell.h"
#include "tests/support/ZipWriter.h"

using namespace host;
using app::fEpubs;
using app::fMain;
using testsupport::Book;
using testsupport::Epub;
using testsupport::Opf;

namespace {

class EpubList : public TreeTest {
public:
  void SetUp() override {
    TreeTest::SetUp();
    Display = &UseHeadlessDisplay();
    AnsiString exe = ParamStr(0);
    IniPath = ExtractFilePath(exe) + ChangeFileExt(ExtractFileName(exe), ".ini");
    fs::remove(IniPath);
    Make({"coll/", "dropbox/"});
    Coll = Up("coll/");
    Dropbox = Up("dropbox/");
  }
  void TearDown() override {
    Application->DestroyComponents();
    Application->Clear();
    fMain = nullptr;
    fEpubs = nullptr;
    ResetWindowSystem();
    fs::remove(IniPath);
    TreeTest::TearDown();
  }
  void Put(const std::string& name, const std::string& bytes) { ztest::WriteFile((Root / "coll" / name).string(), bytes); }
  void Open(const std::string& dropbox) {
    std::ofstream(IniPath) << "[Mappen]\r\nDROPBOX=" << dropbox << "\r\nDOELMAP=" << (Root / "coll").string()
                           << "\r\n";
    Application->CreateForm(fMain);
    Application->CreateForm(fEpubs);
    fMain->Show();
    Display->Flush();
  }
  void Open() { Open(Dropbox); }
  // Shows the list and runs inside() while it is up; the list is then
  // closed with "TERUG".
  void InList(std::function<void()> inside) {
    Display->PushModalAction([this, inside](HWND) {
      inside();
      if (fEpubs->Visible()) Display->Click(fEpubs->bTerug->Handle(), 5, 5);
    });
    Display->Click(fMain->bEpubs->Handle(), 5, 5);
    EXPECT_FALSE(fEpubs->Visible());
  }
  void Press(TButton* b, const std::vector<int>& answers) {
    for (int a : answers) Display->AnswerMessageBox(a);
    Display->Click(b->Handle(), 5, 5);
  }
  void ClickCell(int col, int row) {
    TRect r = fEpubs->Grid->CellRect(col, row);
    Display->Click(fEpubs->Grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  AnsiString Cell(int col, int row) { return fEpubs->Grid->GetCellEx(col, row); }
  AnsiString Status() { return fEpubs->Stat->Panels()->Items(1)->Text(); }
  // File name (column 1) -> its row, checking the numbering on the way.
  std::map<std::string, int> Rows() {
    std::map<std::string, int> rows;
    for (int r = 1; r < fEpubs->Grid->RowCount(); ++r) {
      EXPECT_EQ(Cell(0, r), IntToStr(r));
      rows[Cell(1, r)] = r;
    }
    return rows;
  }
  void ExpectHeader() {
    EXPECT_EQ(fEpubs->Grid->FixedRows(), 1);
    EXPECT_EQ(fEpubs->Grid->ColCount(), 4);
    EXPECT_EQ(Cell(1, 0), "BESTANDSNAAM");
    EXPECT_EQ(Cell(2, 0), "ONDERWERP");
    EXPECT_EQ(Cell(3, 0), "BESCHRIJVING");
  }
  std::vector<std::string> LeftInCollection() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(Root / "coll")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  THeadlessDisplay* Display = nullptr;
  AnsiString IniPath, Coll, Dropbox;
};

struct TBookCase {
  const char* File;
  std::string Bytes;
  const char* Subject;       // as the cell holds it (1252)
  const char* Description;
};

TEST_F(EpubList, EveryBookWithItsSubjectAndDescription) {
  const TBookCase books[] = {
      {"oebps.epub", Book("  Roman\n", "Een verhaal"), "Roman", "Een verhaal"},
      {"root.epub",
       Epub({ztest::Stored("content.opf", Opf("<dc:subject>Wortel</dc:subject><dc:description>Bovenin</dc:description>"))}),
       "Wortel", "Bovenin"},
      {"both.epub",
       Epub({ztest::Stored("content.opf", Opf("<dc:subject>Fout</dc:subject>")),
             ztest::Deflated("OEBPS/content.opf", Opf("<dc:subject>Goed</dc:subject>"))}),
       "Goed", ""},
      {"none.epub", Epub({ztest::Stored("OEBPS/chapter1.xhtml", "<html/>")}), "", ""},
      {"twosubjects.epub",
       Epub({ztest::Stored("OEBPS/content.opf", Opf("<dc:subject>Een</dc:subject><dc:subject>Twee</dc:subject>"))}),
       "Twee", ""},
      {"cdata.epub",
       Epub({ztest::Stored("OEBPS/content.opf",
                           Opf("<dc:subject>Zichtbaar</dc:subject><dc:description><![CDATA[Ook <b>zichtbaar</b>]]>"
                               "</dc:description>"))}),
       "Zichtbaar", "Ook <b>zichtbaar</b>"},
      // A comment, a PI or CDATA inside a text leaves it one text, its
      // blanks as written.
      {"commentaar.epub",
       Epub({ztest::Stored("OEBPS/content.opf",
                           Opf("<dc:subject>Tom<!-- x -->my</dc:subject><dc:description>Tom <!-- x --> en\n  Jerry"
                               "<?pi?>, <![CDATA[samen]]></dc:description>"))}),
       "Tommy", "Tom en Jerry, samen"},
      // A package document that is not XML, or not readable here, says so.
      {"ampersand.epub", Book("Tom & Jerry", "Een tekenfilm"), "(onleesbaar)",
       "Het pakketdocument is niet te lezen: een losse '&' (regel 4), dus geen geldige XML."},
      {"utf16.epub",
       Epub({ztest::Stored("OEBPS/content.opf", std::string("\xFF\xFE<\0p\0/\0>\0", 10))}), "(onleesbaar)",
       "Het pakketdocument is niet te lezen: het is UTF-16."},
      {"after.epub",
       Epub({ztest::Stored("OEBPS/content.opf",
                           Opf("<dc:subject>Eerst</dc:subject> Daarna <dc:creator>Iemand</dc:creator>"))}),
       "Daarna", ""},
      {"broken.epub", std::string("PK\x03\x04") + " dit is geen zip", "", ""},
      {"escape.epub",
       Epub({ztest::Stored("../../escape.txt", "buiten"), ztest::Stored("OEBPS/../../up.txt", "buiten"),
             ztest::Stored("OEBPS/content.opf", Opf("<dc:subject>Binnen</dc:subject>"))}),
       "Binnen", ""},
      // External entities are read beside the package document, never
      // from outside its folder.
      {"extern.epub",
       Epub({ztest::Stored("OEBPS/content.opf",
                           "<!DOCTYPE package [<!ENTITY o SYSTEM \"tekst/o.txt\"><!ENTITY g SYSTEM \"../g.txt\">]>"
                           "<package><dc:subject>&o;</dc:subject><dc:description>[&g;]</dc:description></package>"),
             ztest::Stored("OEBPS/tekst/o.txt", "Van buiten"), ztest::Stored("g.txt", "Geheim")}),
       "Van buiten", "[]"},
      // Read in memory, a package document has a bound.
      {"reus.epub",
       Epub({ztest::Deflated("OEBPS/content.opf", Opf("<dc:subject>Reus</dc:subject>" + [] {
                                                 std::string many;
                                                 for (int i = 0; i < (65 << 20) / 4; ++i) many += "<m/>";
                                                 return many;
                                               }()))}),
       "(onleesbaar)", "Het pakketdocument is niet te lezen: het is groter dan 64 MiB."},
      {"HOOFD.EPUB", Book("Groot", "Letters"), "Groot", "Letters"},   // as the collect run may bring it
      {"Caf\xc3\xa9.epub", Book("Caf\xc3\xa9", "\xe2\x80\x9c" "Aanhalingstekens\xe2\x80\x9d"), "Caf\xe9",
       "\x93" "Aanhalingstekens" "\x94"},
  };
  for (const auto& b : books) Put(b.File, b.Bytes);
  Make({"coll/map.epub/"});   // a folder is no book

  // A book without a package document that follows one with texts shows
  // whether texts leak from book to book; the listing order decides.
  Open();
  struct TLook {
    bool Cursor, Spinning, EpubsShown;
  };
  std::vector<TLook> during;
  // The broken book has no end record: the reader keeps its stored way of
  // taking that (as a set of disks, which raises inside the fill) and the
  // fill goes on with the next book.
  std::vector<zip::TIncompleteZipMode> incomplete;
  fEpubs->Unzip->OnInCompleteZip = [&](TObject*, zip::TIncompleteZipMode& mode) { incomplete.push_back(mode); };
  fEpubs->Unzip->OnStartUnZip = [&](TObject*, int, AnsiString&, bool&) {
    during.push_back({Display->CursorVisible(), fMain->Progress->Enabled(), fMain->bEpubs->Visible()});
  };
  InList([&] {
    ExpectHeader();
    EXPECT_EQ(fEpubs->Grid->RowCount(), 1 + static_cast<int>(std::size(books)));
    std::map<std::string, int> rows = Rows();
    for (const auto& b : books) {
      AnsiString name = Utf8ToAnsi(b.File);
      SCOPED_TRACE(b.File);
      ASSERT_TRUE(rows.count(name));
      EXPECT_EQ(Cell(2, rows[name]), b.Subject);
      EXPECT_EQ(Cell(3, rows[name]), b.Description);
    }
    EXPECT_EQ(Status(), IntToStr(static_cast<int>(std::size(books))) + " epubs");
    // Kept in the working folder for a person to look at.
    EXPECT_TRUE(Display->SavePng(fEpubs->Handle(), "epubs_list_headless.png"));
  });
  EXPECT_EQ(incomplete, std::vector<zip::TIncompleteZipMode>{zip::izAssumeMulti});
  ASSERT_FALSE(during.empty());
  for (const TLook& l : during) {
    EXPECT_FALSE(l.Cursor);
    EXPECT_TRUE(l.Spinning);
    EXPECT_FALSE(l.EpubsShown);
  }
  // The broken book changed nothing of the way back.
  EXPECT_TRUE(Display->CursorVisible());
  EXPECT_FALSE(fMain->Progress->Enabled());
  EXPECT_TRUE(fMain->bEpubs->Visible());
  EXPECT_FALSE(fs::exists(Root / "escape.txt"));
  EXPECT_FALSE(fs::exists(Root / "up.txt"));
  EXPECT_FALSE(fs::exists(Root / "coll" / "escape.txt"));
  EXPECT_FALSE(fs::exists(Root / "coll" / "tmp"));
  EXPECT_TRUE(fs::exists(Root / "coll" / "map.epub"));
  EXPECT_TRUE(Display->Dialogs.empty());
}

// A description with markup is drawn by the markup renderer: bold and
// italic, "&amp;" as one ampersand, no tags on screen. Its ink is as wide as
// the renderer measures the text, far narrower than the text with its tags.
TEST_F(EpubList, MarkupDescriptionIsRendered) {
  Put("opmaak.epub", Book("Opmaak", "&lt;b&gt;Vetgedrukt&lt;/b&gt; en &lt;i&gt;schuin&lt;/i&gt; &amp;amp; meer"));
  Put("regels.epub", Book("Regels", "&lt;b&gt;Regel een&lt;/b&gt;&lt;br&gt;regel twee"));
  Open();
  InList([&] {
    const AnsiString text = "<b>Vetgedrukt</b> en <i>schuin</i> &amp; meer";
    std::map<std::string, int> rows = Rows();
    const int row = rows["opmaak.epub"];
    ASSERT_EQ(Cell(3, row), text);
    // A line break in the markup makes its row two lines high.
    EXPECT_GT(fEpubs->Grid->RowHeights(rows["regels.epub"]), fEpubs->Grid->RowHeights(row) + 10);
    grid::TZidAdorezErav* g = fEpubs->Grid;
    Display->Flush();
    TRect rc = g->CellRect(3, row);
    int lo = rc.Right, hi = rc.Left - 1;
    // The cell is far wider than its text; its frame lies outside the probe.
    for (int y = rc.Top + 3; y < rc.Bottom - 3; ++y)
      for (int x = rc.Left + 1; x < std::min<int>(rc.Right - 8, rc.Left + 600); ++x) {
        DWORD p = Display->Pixel(g->Handle(), x, y);
        if (GetRValue(p) < 0x80 && GetGValue(p) < 0x80 && GetBValue(p) < 0x80) lo = std::min(lo, x), hi = std::max(hi, x);
      }
    TBitmap b;
    b.SetSize(10, 10);
    b.GetCanvas()->Font->Assign(g->Font());
    AnsiString anchor, stripped, focused, title, ident, value, kind;
    int w = 0, h = 0, n = 0, under = -1;
    TRect ar{}, cr{};
    common::HTMLDrawEx(b.GetCanvas(), text, TRect{0, 0, 1 << 20, 1 << 20}, nullptr, -1, -1, -1, -1, 2, false, true,
                       false, false, true, false, false, false, 1.0, clBlue, clNone, clNone, clGray, anchor, stripped,
                       focused, title, w, h, n, under, ar, cr, ident, value, kind, nullptr, nullptr, nullptr);
    EXPECT_EQ(stripped, "Vetgedrukt en schuin & meer");
    EXPECT_NEAR(hi - lo + 1, w, 4);
    EXPECT_LT(hi - lo + 1, b.GetCanvas()->TextWidth(text) - 40);
    EXPECT_TRUE(Display->SavePng(fEpubs->Handle(), "epubs_markup_headless.png"));
  });
}

// A description is untrusted: a FILE:// picture in it is never read, by a
// full path or one relative to anything, while the list draws the rest.
TEST_F(EpubList, DescriptionPicturesReadNoFiles) {
  TBitmap red;
  red.SetSize(12, 12);
  red.GetCanvas()->Brush->SetColor(clRed);
  red.GetCanvas()->FillRect(TRect{0, 0, 12, 12});
  const std::string png = (Root / "rood.png").string();
  red.SaveToPngFile(png);
  Put("plaatje.epub", Book("Plaatje", "&lt;b&gt;Kijk&lt;/b&gt; &lt;img src=\"FILE://" + png +
                                          "\"&gt; &lt;img src=\"file://rood.png\"&gt;"));
  Open();
  InList([&] {
    grid::TZidAdorezErav* g = fEpubs->Grid;
    const int row = Rows()["plaatje.epub"];
    ASSERT_NE(Cell(3, row).find("<img src=\"FILE://"), AnsiString::npos);
    Display->Flush();
    TRect rc = g->CellRect(3, row);
    int redPixels = 0, dark = 0;
    for (int y = rc.Top; y < rc.Bottom; ++y)
      for (int x = rc.Left; x < rc.Right; ++x) {
        DWORD p = Display->Pixel(g->Handle(), x, y);
        redPixels += p == ColorToRGB(clRed);
        dark += GetRValue(p) < 0x80 && GetGValue(p) < 0x80 && GetBValue(p) < 0x80;
      }
    EXPECT_EQ(redPixels, 0);
    EXPECT_GT(dark, 0) << "the text is drawn";
    EXPECT_EQ(g->PictureCache()->Count(), 0) << "no file picture was even looked up";
  });
}

// Header clicks may sort, and the search bar speaks Dutch without a close
// button.
TEST_F(EpubList, StoredSortAndSearchSettings) {
  Open();
  EXPECT_TRUE(fEpubs->Grid->SortSettings()->GetShow());
  grid::TSearchFooter* f = fEpubs->Grid->SearchFooter();
  EXPECT_EQ(f->GetFindNextCaption(), "Volgende");
  EXPECT_EQ(f->GetFindPrevCaption(), "Vorige");
  EXPECT_EQ(f->GetHighLightCaption(), "Gekleurd");
  EXPECT_EQ(f->GetHintClose(), "Sluit");
  EXPECT_EQ(f->GetMatchCaseCaption(), "Hoofdletter");
  EXPECT_FALSE(f->GetShowClose());
  EXPECT_TRUE(f->GetShowFindNext());
  EXPECT_FALSE(f->GetVisible());
}

TEST_F(EpubList, StoredTexts) {
  Open();
  struct {
    AnsiString Got, Want;
  } texts[] = {
      {fEpubs->Caption(), "Epubs"},
      {fEpubs->bTerug->Caption(), "TERUG"},
      {fEpubs->bTerug->Hint, "Ga terug naar het beginscherm..."},
      {fEpubs->eKopieren->Caption(), Ansi("KOPIËREN")},
      {fEpubs->eKopieren->Hint, "Kopieer deze epub naar de Dropbox-map..."},
      {fEpubs->bWissen->Caption(), "WISSEN"},
      {fEpubs->bWissen->Hint, "Wis deze epub..."},
      {fEpubs->eDropbox->EditLabel()->Caption(), "De locatie van Dropbox"},
      {fEpubs->eDropbox->Hint, "Stel de locatie van Dropbox vast..."},
      {fEpubs->Grid->Hint, "Klik om de cel  op het klembord te zetten..."},
  };
  for (auto& t : texts) EXPECT_EQ(t.Got, t.Want);
}

TEST_F(EpubList, EmptyCollectionShowsTheHeaderAndOneEmptyRow) {
  Open();
  InList([&] {
    // Maximised, as the stored form says, although it was sized while it
    // was built.
    EXPECT_EQ(fEpubs->WindowState(), wsMaximized);
    EXPECT_EQ(fEpubs->BoundsRect(), Display->WorkArea());
    ExpectHeader();
    EXPECT_EQ(fEpubs->Grid->RowCount(), 2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(c, 1), "") << c;
    EXPECT_EQ(Status(), "0 epubs");
    EXPECT_EQ(fEpubs->Stat->Panels()->Items(0)->Width(), fEpubs->Stat->ClientWidth() - fEpubs->Stat->Panels()->Items(1)->Width() -
                                                              fEpubs->Stat->Panels()->Items(2)->Width());
    EXPECT_GE(fEpubs->Stat->Panels()->Items(2)->Width(), 200);
    EXPECT_EQ(fEpubs->Stat->Panels()->Items(2)->Text(), app::MakerNotice());
  });
}

// A package document without any start tag: its text belongs to no tag, and
// above all not to the last tag of the book listed before it.
TEST_F(EpubList, TextWithoutATagIsNoBooksText) {
  Put("zondertags.epub", Epub({ztest::Stored("OEBPS/content.opf", "Los van alles")}));
  Open();
  fEpubs->LastTag = "dc:description";   // as a book with a description leaves it
  InList([&] {
    EXPECT_EQ(Cell(1, 1), "zondertags.epub");
    EXPECT_EQ(Cell(2, 1), "");
    EXPECT_EQ(Cell(3, 1), "");
  });
}

TEST_F(EpubList, AFolderOrFileNamedTmpIsNeverDeleted) {
  struct {
    const char* Name;
    std::vector<std::string> Tree;
  } cases[] = {
      {"folder", {"coll/tmp/keep.txt=bewaren"}},
      {"upper-case folder", {"coll/TMP/keep.txt=bewaren"}},
      {"file", {"coll/tmp=bewaren", "coll/tmp1/keep.txt=bewaren"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Make(c.Tree);
    Put("boek.epub", Book("Onderwerp", "Inhoud"));
    Open();
    InList([&] {
      EXPECT_EQ(Cell(1, 1), "boek.epub");
      EXPECT_EQ(Cell(2, 1), "Onderwerp");
      EXPECT_EQ(Status(), "1 epubs");
    });
    std::vector<std::string> want = {"boek.epub"};
    for (const std::string& e : c.Tree) want.push_back(e.substr(5, e.find_first_of("/=", 5) - 5));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(LeftInCollection(), want);
    for (const std::string& e : c.Tree)
      EXPECT_EQ(Read(e.substr(0, e.find('='))), "bewaren") << e;
    TearDown();
    SetUp();
  }
}

TEST_F(EpubList, AClickPutsTheCellOnTheClipboard) {
  Put("boek.epub", Book("Geschiedenis", "Over de Caf\xc3\xa9s van Gent"));
  Open();
  InList([&] {
    struct {
      int Col;
      AnsiString Text;
    } cases[] = {{3, "Over de Caf\xe9s van Gent"}, {2, "Geschiedenis"}, {1, "boek.epub"}};
    for (auto& c : cases) {
      Clipboard()->SetAsText("vooraf");
      ClickCell(c.Col, 1);
      EXPECT_EQ(Clipboard()->AsText(), c.Text) << c.Col;
    }
  });
}

TEST_F(EpubList, CopyToDropbox) {
  struct {
    const char* Name;
    std::string Dropbox;      // as the settings file holds it; "{D}" the made folder
    std::vector<std::string> Tree;
    std::vector<int> Answers;
    std::vector<std::string> Captions;
    std::string LastText;     // of the last box; "{D}" the folder as the window holds it
    std::string InDropbox;    // what dropbox/boek.epub holds afterwards, "" when absent
  } cases[] = {
      {"copied", "{D}", {}, {IDYES, IDOK}, {"Waarschuwing", "Mededeling"},
       "De epub staat nu ook in '{D}'", "boek"},
      {"declined", "{D}", {}, {IDNO}, {"Waarschuwing"}, "", ""},
      {"already there", "{D}", {"dropbox/boek.epub=ouder"}, {IDYES, IDOK}, {"Waarschuwing", "Mededeling"},
       "Er staat al een epub met deze naam in '{D}', dus er werd niets gekopieerd.", "ouder"},
      {"no folder chosen", "", {}, {IDOK}, {"Mededeling"},
       "Er is nog geen Dropbox-map gekozen, dus er werd niets gekopieerd.", ""},
      {"missing folder", "{D}weg", {}, {IDOK}, {"Mededeling"},
       "De Dropbox-map '{D}WEG/' bestaat niet, dus er werd niets gekopieerd.", ""},
      // The test runs in the folder that holds "dropbox".
      {"relative folder", "dropbox", {}, {IDOK}, {"Mededeling"},
       "De Dropbox-map 'DROPBOX/' is geen volledig pad, dus er werd niets gekopieerd.", ""},
      {"the root", "/..", {}, {IDOK}, {"Mededeling"},
       "De hoofdmap van het bestandssysteem kan geen Dropbox-map zijn, dus er werd niets gekopieerd.", ""},
  };
  const fs::path cwd = fs::current_path();
  const bool rootHadBook = fs::exists("/boek.epub");
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto fill = [&](std::string s) {
      for (size_t p; (p = s.find("{D}")) != std::string::npos;) s.replace(p, 3, Dropbox);
      return s;
    };
    Make(c.Tree);
    Put("boek.epub", "boek");
    fs::current_path(Root);
    Open(fill(c.Dropbox));
    InList([&] {
      Display->Dialogs.clear();
      Press(fEpubs->eKopieren, c.Answers);
      std::vector<std::string> captions;
      for (auto& d : Display->Dialogs) captions.push_back(d.Caption);
      EXPECT_EQ(captions, c.Captions);
      if (c.Captions[0] == "Waarschuwing") {
        EXPECT_EQ(Display->Dialogs[0].Text, Ansi("Wilt u deze epub kopiëren?") + "\r\n'" + Coll + "boek.epub' naar\r\n'" +
                                                Dropbox + "boek.epub'");
        EXPECT_EQ(Display->Dialogs[0].Flags, 52u);
      }
      if (!c.LastText.empty()) {
        EXPECT_EQ(Display->Dialogs.back().Text, fill(c.LastText));
        EXPECT_EQ(Display->Dialogs.back().Flags, 64u);
      }
    });
    bool there = fs::exists(Root / "dropbox" / "boek.epub");
    EXPECT_EQ(there ? Read("dropbox/boek.epub") : "", c.InDropbox);
    // Never in the current folder or in the root instead; a stray copy in
    // the root is taken away again so that it cannot fail later runs.
    EXPECT_FALSE(fs::exists("boek.epub"));
    if (!rootHadBook && fs::exists("/boek.epub")) {
      ADD_FAILURE() << "copied into the root";
      fs::remove("/boek.epub");
    }
    EXPECT_EQ(Read("coll/boek.epub"), "boek");
    fs::current_path(cwd);
    TearDown();
    SetUp();
  }
}

TEST_F(EpubList, AFailedCopyToDropboxIsReported) {
  Put("boek.epub", "boek");
  Open(Dropbox);
  InList([&] {
    // The book leaves the collection while the list shows it.
    fs::remove(Root / "coll" / "boek.epub");
    Display->Dialogs.clear();
    Press(fEpubs->eKopieren, {IDYES, IDOK});
    ASSERT_EQ(Display->Dialogs.size(), 2u);
    EXPECT_EQ(Display->Dialogs[1].Caption, "Mededeling");
    EXPECT_EQ(Display->Dialogs[1].Text, "De epub kon niet naar '" + Dropbox + "' worden gekopieerd.");
  });
  EXPECT_FALSE(fs::exists(Root / "dropbox" / "boek.epub"));
}

TEST_F(EpubList, DeleteRenumbersAndARefillShowsWhatIsLeft) {
  Put("a.epub", Book("Alfa", "Eerste"));
  Put("b.epub", Book("Beta", "Tweede"));
  Put("c.epub", Book("Gamma", "Derde"));
  Open();
  std::string deleted;
  InList([&] {
    EXPECT_EQ(Status(), "3 epubs");
    // The second row's book goes; a "no" first changes nothing.
    ClickCell(1, 2);
    deleted = Cell(1, 2);
    Display->Dialogs.clear();
    Press(fEpubs->bWissen, {IDNO});
    EXPECT_EQ(fEpubs->Grid->RowCount(), 4);
    EXPECT_TRUE(fs::exists(Root / "coll" / deleted));
    Display->Dialogs.clear();
    Press(fEpubs->bWissen, {IDYES, IDOK});
    ASSERT_EQ(Display->Dialogs.size(), 2u);
    EXPECT_EQ(Display->Dialogs[0].Text, "Wilt u '" + deleted + "' echt wissen?");
    EXPECT_EQ(Display->Dialogs[0].Caption, "Waarschuwing");
    EXPECT_EQ(Display->Dialogs[1].Text, "'" + Coll + deleted + "'\r\nwerd succesvol gewist");
    EXPECT_EQ(Display->Dialogs[1].Caption, "Mededeling");
    EXPECT_FALSE(fs::exists(Root / "coll" / deleted));
    EXPECT_EQ(fEpubs->Grid->RowCount(), 3);
    std::map<std::string, int> rows = Rows();
    EXPECT_EQ(rows.count(deleted), 0u);
    EXPECT_EQ(Status(), "2 epubs");
  });
  // Every book taken away behind the list's back and two without package
  // documents put in their place: the rows they land in held texts before,
  // and none of it may show.
  for (auto& e : fs::directory_iterator(Root / "coll")) fs::remove(e.path());
  Put("d.epub", Epub({}));
  Put("e.epub", Epub({ztest::Stored("OEBPS/chapter.xhtml", "<html/>")}));
  InList([&] {
    ExpectHeader();
    EXPECT_EQ(fEpubs->Grid->RowCount(), 3);
    EXPECT_EQ(Status(), "2 epubs");
    std::map<std::string, int> rows = Rows();
    EXPECT_EQ(rows.size(), 2u);
    for (auto& [name, row] : rows) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(name == "d.epub" || name == "e.epub");
      EXPECT_EQ(Cell(2, row), "");
      EXPECT_EQ(Cell(3, row), "");
    }
  });
}

// After a delete the new current row is the one the next KOPIEREN or WISSEN
// acts on: it must show whole, wherever in a long list the delete was.
TEST_F(EpubList, TheCurrentRowShowsAfterADelete) {
  // Rows of different heights: every third book has a long name.
  for (int i = 0; i < 40; ++i)
    Put((i % 3 ? "boek" : std::string(120, 'n') + " lange naam ") + std::to_string(100 + i) + ".epub",
        Book("Onderwerp", "Beschrijving"));
  Open();
  InList([&] {
    grid::TZidAdorezErav* g = fEpubs->Grid;
    Display->Flush();
    ASSERT_GT(g->RowCount(), g->VisibleRowCount() + 1);
    for (int from : {g->RowCount() - 1, g->RowCount() - 3, g->VisibleRowCount() + 2}) {
      SCOPED_TRACE(from);
      g->SetRow(from);
      Display->Flush();
      ASSERT_LE(g->CellRect(1, from).Bottom, g->ClientHeight()) << "before the delete";
      Press(fEpubs->bWissen, {IDYES, IDOK});
      Display->Flush();
      const int row = g->Row();
      EXPECT_GE(row, g->TopRow());
      const TRect r = g->CellRect(1, row);
      EXPECT_GT(r.Height(), 0) << "row " << row << " top row " << g->TopRow();
      EXPECT_LE(r.Bottom, g->ClientHeight()) << "row " << row << " top row " << g->TopRow();
    }
  });
}

// A book that cannot be deleted (its folder or the file is read-only) is
// not taken from the list, and the user is told why.
TEST_F(EpubList, AFailedDeleteIsReported) {
  Put("vast.epub", Book("Vast", "Blijft"));
  Open();
  InList([&] {
    fs::permissions(Root / "coll" / "vast.epub", fs::perms::owner_write, fs::perm_options::remove);
    Display->Dialogs.clear();
    Press(fEpubs->bWissen, {IDYES, IDOK});
    ASSERT_EQ(Display->Dialogs.size(), 2u);
    EXPECT_EQ(Display->Dialogs[1].Caption, "Mededeling");
    EXPECT_EQ(Display->Dialogs[1].Text, "'" + Coll + "vast.epub'\r\nkon niet worden gewist: het bestand of de map is "
                                        "alleen-lezen");
    EXPECT_EQ(Cell(1, 1), "vast.epub");
    EXPECT_EQ(Status(), "1 epubs");
  });
  fs::permissions(Root / "coll" / "vast.epub", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(fs::exists(Root / "coll" / "vast.epub"));
}

// A "\\" is an ordinary letter of a name here, but a folder delimiter in the
// list's paths: the book "a\\b.epub" is listed under its own name, and must
// not make WISSEN or KOPIEREN reach the book b.epub beside it or in the
// folder a.
TEST_F(EpubList, ANameWithABackslashReachesNoOtherBook) {
  Put("a\\b.epub", Book("Schuin", "Streep"));
  Put("a/b.epub", Book("Ander", "Boek"));
  Put("b.epub", Book("Derde", "Boek"));
  Open();
  InList([&] {
    ASSERT_EQ(Cell(1, 1), "a\\b.epub");
    ASSERT_EQ(Cell(1, 2), "b.epub");
    for (auto* button : {fEpubs->bWissen, fEpubs->eKopieren}) {
      Display->Dialogs.clear();
      // Were it asked, the user would say yes.
      Press(button, {IDYES, IDOK});
      ASSERT_GE(Display->Dialogs.size(), 1u);
      EXPECT_NE(Display->Dialogs[0].Text.find("kan hier niet worden gebruikt"), std::string::npos);
    }
  });
  for (const char* book : {"a/b.epub", "a\\b.epub", "b.epub"}) EXPECT_TRUE(fs::exists(Root / "coll" / book)) << book;
}

TEST_F(EpubList, DeletingTheLastBookKeepsTheHeader) {
  Put("enig.epub", Book("Alleen", "Laatste"));
  Open();
  InList([&] {
    ClickCell(2, 1);
    Press(fEpubs->bWissen, {IDYES, IDOK});
    ExpectHeader();
    EXPECT_EQ(fEpubs->Grid->RowCount(), 2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(c, 1), "") << c;
    EXPECT_EQ(Status(), "0 epubs");
    // Nothing is left to delete or copy: no box asks about an empty name.
    Display->Dialogs.clear();
    Press(fEpubs->bWissen, {});
    Press(fEpubs->eKopieren, {});
    EXPECT_TRUE(Display->Dialogs.empty());
  });
  EXPECT_FALSE(fs::exists(Root / "coll" / "enig.epub"));
  Put("nieuw.epub", Book("Nieuw", "Erbij"));
  InList([&] {
    ExpectHeader();
    EXPECT_EQ(fEpubs->Grid->RowCount(), 2);
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(1, 1), "nieuw.epub");
    EXPECT_EQ(Cell(2, 1), "Nieuw");
    EXPECT_EQ(Status(), "1 epubs");
  });
}

// A book that fails while its package document is read leaves no texts
// that its half-read document wrote; the next book is read as usual.
TEST_F(EpubList, AFailingBookLeavesNoHalfWrittenTexts) {
  Put("half.epub", Book("Half", "Nooit"));
  Put("heel.epub", Book("Heel", "Geheel"));
  Open();
  fEpubs->Scanner->OnContent = [](TObject* s, const AnsiString& text) {
    fEpubs->ScannerContent(s, text);
    if (text == "Half") throw Exception("het document houdt hier op");
  };
  InList([&] {
    std::map<std::string, int> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cell(2, rows["half.epub"]), "");
    EXPECT_EQ(Cell(3, rows["half.epub"]), "");
    EXPECT_EQ(Cell(2, rows["heel.epub"]), "Heel");
    EXPECT_EQ(Cell(3, rows["heel.epub"]), "Geheel");
  });
  EXPECT_TRUE(Display->Dialogs.empty());
}

// A refill reads each book anew: a book replaced under the same name shows
// its own texts, and a header that lost its fixed row gets it back.
TEST_F(EpubList, ARefillReadsABookOfTheSameNameAnew) {
  Put("boek.epub", Book("Oud", "Eerste druk"));
  Open();
  InList([&] { EXPECT_EQ(Cell(2, 1), "Oud"); });
  Put("boek.epub", Book("Nieuwer onderwerp", "Tweede, herziene druk"));
  fEpubs->Grid->SetFixedRows(0);
  InList([&] {
    ExpectHeader();
    EXPECT_EQ(Cell(1, 1), "boek.epub");
    EXPECT_EQ(Cell(2, 1), "Nieuwer onderwerp");
    EXPECT_EQ(Cell(3, 1), "Tweede, herziene druk");
  });
}

// Typing in the Dropbox field keeps the caret where the user types, so a
// typed path comes out as typed.
TEST_F(EpubList, TypingInTheDropboxFieldKeepsTheCaret) {
  Open("");
  InList([&] {
    fEpubs->eDropbox->SetFocus();
    Display->PressKey(VK_END);
    Display->TypeText("/mijn/dropbox");
    EXPECT_EQ(fEpubs->eDropbox->GetText(), "/MIJN/DROPBOX/");
    EXPECT_EQ(fEpubs->DropboxFolder, "/MIJN/DROPBOX/");
  });
}

// The books are read where they lie, without writing anything: entries a
// book marks read-only are read like others, a collection folder where every
// name of a temporary folder is taken still gets its texts, and afterwards
// the folder holds what it held.
TEST_F(EpubList, BooksAreReadWithoutWritingAnything) {
  ztest::TEntry opf = ztest::Stored("OEBPS/content.opf", Opf("<dc:subject>Vast</dc:subject>"));
  ztest::TEntry chapter = ztest::Stored("OEBPS/tekst/hoofdstuk.xhtml", "<html/>");
  opf.ExternalAttr = chapter.ExternalAttr = 0x21;   // read-only, archive
  Put("alleenlezen.epub", Epub({opf, chapter}));
  Put("gewoon.epub", Book("Los", "Daarna"));
  Make({"coll/tmp="});
  for (int n = 1; n < 1000; ++n) Make({"coll/tmp" + std::to_string(n) + "="});
  const std::vector<std::string> before = LeftInCollection();
  Open();
  InList([&] {
    EXPECT_EQ(Status(), "2 epubs");
    std::map<std::string, int> rows = Rows();
    EXPECT_EQ(Cell(2, rows["alleenlezen.epub"]), "Vast");
    EXPECT_EQ(Cell(2, rows["gewoon.epub"]), "Los");
    EXPECT_EQ(Cell(3, rows["gewoon.epub"]), "Daarna");
  });
  EXPECT_EQ(LeftInCollection(), before);
  EXPECT_TRUE(Display->Dialogs.empty());
}

TEST_F(EpubList, AMissingCollectionFolderIsSaidSo) {
  std::ofstream(IniPath) << "[Mappen]\r\nDOELMAP=" << (Root / "weg").string() << "\r\n";
  Application->CreateForm(fMain);
  Application->CreateForm(fEpubs);
  fMain->Show();
  Display->Flush();
  InList([&] {
    ExpectHeader();
    EXPECT_EQ(Status(), "0 epubs");
  });
  ASSERT_EQ(Display->Dialogs.size(), 1u);
  EXPECT_EQ(Display->Dialogs[0].Caption, "Mededeling");
  EXPECT_EQ(Display->Dialogs[0].Text, "De doelmap '" + Up("weg") + "' bestaat niet, dus er zijn geen epubs te tonen.");
  EXPECT_FALSE(fs::exists(Root / "weg"));
}

// One very long name among ordinary ones: its own row wraps it within a
// bounded name column and grows, the other rows keep one line, the
// description column keeps its room, heights follow the window's size, and
// a small window still shows a whole row.
TEST_F(EpubList, ALongNameMakesOnlyItsOwnRowTall) {
  std::string longName;
  while (longName.size() < 191) longName += "een lange naam ";
  longName.resize(191);
  longName += ".epub";
  for (int i = 0; i < 29; ++i) Put("boek" + std::to_string(10 + i) + ".epub", Book("Onderwerp", "Een beschrijving"));
  Put(longName, Book("Lang", "Een beschrijving"));
  Open();
  InList([&] {
    grid::TZidAdorezErav* g = fEpubs->Grid;
    auto heights = [&] {
      std::map<std::string, int> h;
      for (int r = 1; r < g->RowCount(); ++r) h[Cell(1, r)] = g->RowHeights(r);
      return h;
    };
    auto expectSane = [&](const char* when) {
      SCOPED_TRACE(when);
      std::map<std::string, int> h = heights();
      const int shortRow = h["boek10.epub"];
      for (auto& [name, height] : h)
        if (name != longName) EXPECT_EQ(height, shortRow) << name;
      EXPECT_LT(shortRow, 2 * g->DefaultRowHeight()) << "an ordinary row keeps one line";
      EXPECT_GT(h[longName], shortRow) << "the long name wraps in its own row";
      EXPECT_GT(g->ColWidths(3), g->ColWidths(1) / 2) << "the description keeps its room";
      const TRect first = g->CellRect(1, g->TopRow());
      EXPECT_GT(first.Height(), 0);
      EXPECT_LE(first.Bottom, g->ClientHeight()) << "a whole row shows";
    };
    Display->Flush();
    expectSane("maximised");
    fEpubs->SetWindowState(wsNormal);
    fEpubs->SetBounds(0, 0, 600, 400);
    Display->Flush();
    expectSane("600 x 400");
    const int narrow = heights()[longName];
    fEpubs->SetBounds(0, 0, 1200, 700);
    Display->Flush();
    expectSane("1200 x 700");
    EXPECT_LT(heights()[longName], narrow) << "a wider window needs fewer lines";
    g->SetRow(g->RowCount() - 1);
    fEpubs->SetBounds(0, 0, 600, 400);
    Display->Flush();
    EXPECT_EQ(Status(), "30 epubs");
  });
}

// A very long file name narrows to the pane: the subject and description
// stay reachable (the list has no sideways scroll bar), and each showing
// starts at the first column again.
TEST_F(EpubList, ALongNameLeavesEveryColumnReachable) {
  const std::string name = std::string(120, 'W') + ".epub";
  Put(name, Book("Onderwerp", "Beschrijving"));
  // A screen narrower than the stored list window, which fills before it is
  // maximised.
  Display = &UseHeadlessDisplay(1024, 768);
  Open();
  InList([&] {
    grid::TZidAdorezErav* g = fEpubs->Grid;
    int room = g->ClientWidth() - g->ColWidths(0);
    for (int c = 1; c < 4; ++c) EXPECT_LE(g->ColWidths(c), room) << c;
    ClickCell(1, 1);
    Display->PressKey(VK_RIGHT);
    Display->PressKey(VK_RIGHT);
    EXPECT_EQ(g->Col(), 3);
    TRect r = g->CellRect(3, 1);
    EXPECT_GT(r.Width(), 0);
    EXPECT_LE(r.Right, g->ClientWidth());
    Clipboard()->SetAsText("");
    ClickCell(3, 1);
    EXPECT_EQ(Clipboard()->AsText(), "Beschrijving");
    EXPECT_EQ(g->LeftCol(), 1) << "every column fits the pane: nothing scrolls sideways";
  });
  InList([&] { EXPECT_EQ(fEpubs->Grid->LeftCol(), fEpubs->Grid->FixedCols()); });
}

// The wheel moves the active row; the row it leaves loses the active row's
// colour on the screen.
TEST_F(EpubList, TheWheelRepaintsTheRowItLeaves) {
  Put("a.epub", Book("Alfa", "Een"));
  Put("b.epub", Book("Beta", "Twee"));
  Put("c.epub", Book("Gamma", "Drie"));
  Open();
  InList([&] {
    grid::TZidAdorezErav* g = fEpubs->Grid;
    ClickCell(1, 1);
    Display->Flush();
    auto colourOf = [&](int row) {
      TRect r = g->CellRect(3, row);
      return Display->Pixel(g->Handle(), r.Right - 4, r.Top + 3);
    };
    const DWORD active = 16776176, plain = clYellow;
    EXPECT_EQ(colourOf(1), active);
    EXPECT_EQ(colourOf(2), plain);
    // A notch is the system's lines per notch: from the first book past
    // the last, so it stops there.
    Display->Wheel(g->Handle(), 20, 40, -WHEEL_DELTA);
    Display->Flush();
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(colourOf(1), plain);
    EXPECT_EQ(colourOf(3), active);
    Display->Wheel(g->Handle(), 20, 40, WHEEL_DELTA);
    Display->Flush();
    EXPECT_EQ(colourOf(1), active);
    EXPECT_EQ(colourOf(2), plain);
  });
}

// A collection or Dropbox folder whose name fits two folders that differ
// only in case: nothing is listed or copied, and a notice names it.
TEST_F(EpubList, AnAmbiguousFolderIsNamedAndUsedForNothing) {
  auto notice = [&](const std::string& name) {
    std::string root = Root.string() + "/";
    return "De map '" + root + name + "' is niet eenduidig: in '" + root +
           "' staan meer mappen met die naam als je hoofdletters niet telt. Er is niets gedaan; geef die mappen "
           "verschillende namen.";
  };
  Put("boek.epub", Book("Onderwerp", "Inhoud"));
  Make({"DROPBOX/"});
  Open();
  InList([&] {
    EXPECT_EQ(Cell(1, 1), "boek.epub");
    Display->Dialogs.clear();
    Press(fEpubs->eKopieren, {IDOK});
    ASSERT_EQ(Display->Dialogs.size(), 1u);
    EXPECT_EQ(Display->Dialogs[0].Caption, "Mededeling");
    EXPECT_EQ(Display->Dialogs[0].Text, notice("DROPBOX"));
  });
  EXPECT_FALSE(fs::exists(Root / "dropbox" / "boek.epub"));
  EXPECT_FALSE(fs::exists(Root / "DROPBOX" / "boek.epub"));

  Make({"COLL/"});
  Display->Dialogs.clear();
  Display->AnswerMessageBox(IDOK);
  InList([&] {
    EXPECT_EQ(Status(), "0 epubs");
    EXPECT_EQ(Cell(1, 1), "");
  });
  ASSERT_EQ(Display->Dialogs.size(), 1u);
  EXPECT_EQ(Display->Dialogs[0].Text, notice("COLL"));
  EXPECT_FALSE(fs::exists(Root / "coll" / "tmp"));
  EXPECT_FALSE(fs::exists(Root / "COLL" / "tmp"));
}

// A collection folder whose upper-cased name fits two folders (they differ
// only in case) cannot be listed: the error says which folder holds both,
// lists nothing of either, and the window can still be closed.
TEST_F(EpubList, AnAmbiguousCollectionFolderIsReportedNotGuessed) {
  Put("boek.epub", Book("Roman", "Een verhaal"));
  Make({"Coll/ander.epub=x"});
  Open();
  Display->Dialogs.clear();
  Display->AnswerMessageBox(IDOK);
  Display->PushModalAction([this](HWND) {
    if (fEpubs->Visible()) Display->Click(fEpubs->bTerug->Handle(), 5, 5);
  });
  Display->Click(fMain->bEpubs->Handle(), 5, 5);
  ASSERT_FALSE(Display->Dialogs.empty());
  EXPECT_EQ(Display->Dialogs.back().Caption, "Mededeling");
  EXPECT_NE(Display->Dialogs.back().Text.find("De map '" + Root.string() + "/COLL' is niet eenduidig"),
            std::string::npos)
      << Display->Dialogs.back().Text;
  EXPECT_EQ(Cell(1, 1), "");
  if (fEpubs->Visible()) Display->Click(fEpubs->bTerug->Handle(), 5, 5);
  EXPECT_FALSE(fEpubs->Visible());
  EXPECT_TRUE(fs::exists(Root / "coll" / "boek.epub"));
  EXPECT_TRUE(fs::exists(Root / "Coll" / "ander.epub"));
}

}  // namespace

namespace {

// A list longer than the window shows whole rows only: the grid's client
// area ends on a row's bottom edge, also after the rows were sized to their
// contents. The looks are the stored form's: the header in the default
// look's gradient, the current row in its colour, the others in yellow.
TEST_F(EpubList, LongListShowsNoPartRowAndItsLooks) {
  for (int i = 0; i < 60; ++i) Put("boek" + std::to_string(100 + i) + ".epub", Book("Onderwerp", "Beschrijving"));
  Open();
  InList([&] {
    grid::TZidAdorezErav* g = fEpubs->Grid;
    Display->Flush();
    ASSERT_GT(g->RowCount(), g->VisibleRowCount() + 1) << "the list is longer than the window";
    bool onEdge = false;
    for (int r = g->TopRow(); r < g->RowCount(); ++r)
      if (g->GetCellRect(1, r).Bottom == g->ClientHeight()) onEdge = true;
    EXPECT_TRUE(onEdge) << "client height " << g->ClientHeight();
    TRect head = g->CellRect(2, 0), cur = g->CellRect(2, g->Row()), other = g->CellRect(2, g->Row() + 1);
    // The gradient's first band, within a step of its start colour.
    const DWORD top = Display->Pixel(g->Handle(), head.Right - 6, head.Top + 1);
    const COLORREF from = ColorToRGB(g->FGrad[grid::fgFrom]);
    EXPECT_LE(std::abs(int(GetRValue(top)) - int(GetRValue(from))) + std::abs(int(GetGValue(top)) - int(GetGValue(from))) +
                  std::abs(int(GetBValue(top)) - int(GetBValue(from))),
              12)
        << std::hex << top;
    EXPECT_EQ(Display->Pixel(g->Handle(), cur.Right - 6, cur.Top + 3), ColorToRGB(g->ActiveRowColor()));
    EXPECT_EQ(Display->Pixel(g->Handle(), other.Right - 6, other.Top + 3), ColorToRGB(clYellow));
    EXPECT_TRUE(Display->SavePng(fEpubs->Handle(), "epubs_long_headless.png"));
  });
}

// The list's texts against Python's zipfile and expat reading the same books
// from the same two places ("OEBPS/content.opf", else "content.opf"), an
// entry that fails its checks counting as absent. Generated books carry
// entities, character references, CDATA, non-ASCII letters, white space runs
// and other entries around the package document; the hostile ones lie about
// sizes, lack their end record, encrypt or misplace the document.
TEST_F(EpubList, TextsAgreeWithPythonsZipfileAndExpat) {
  const char* peer = R"(
import sys, zipfile, xml.parsers.expat
def read(z, name):
    try:
        info = z.getinfo(name)
        data = z.read(info)
        return data if len(data) == info.file_size else None
    except Exception:
        return None
def texts(data):
    got = {'dc:subject': '', 'dc:description': ''}
    cur = []
    def start(name, attrs):
        cur[:] = [name, []]
    def end(name):
        if cur and cur[0] in got:
            t = ' '.join(''.join(cur[1]).split())
            if t: got[cur[0]] = t
        cur[:] = []
    def chars(t):
        if cur: cur[1].append(t)
    p = xml.parsers.expat.ParserCreate()
    p.StartElementHandler, p.EndElementHandler, p.CharacterDataHandler = start, end, chars
    p.Parse(data, True)
    return got['dc:subject'], got['dc:description']
for book in sys.argv[1:]:
    s = d = ''
    try:
        with zipfile.ZipFile(book) as z:
            data = read(z, 'OEBPS/content.opf')
            if data is None: data = read(z, 'content.opf')
            if data is not None: s, d = texts(data)
    except Exception:
        pass
    out = sys.stdout.buffer
    out.write(book.rsplit('/', 1)[1].encode() + b'\t' + s.encode('cp1252') + b'\t' + d.encode('cp1252') + b'\n')
)";
  const std::string py = (Root / "peer.py").string();
  std::ofstream(py) << peer;
  bool ran = false;
  testsupport::Shell("python3 -c pass 2>/dev/null", &ran);
  if (!ran) GTEST_SKIP() << "no python3";

  const std::vector<std::string> words = {"roman", "Caf\xc3\xa9", "d&amp;d", "&lt;b&gt;", "&#233;&#xEB;n", "\xe2\x80\x99s",
                                          "  \n\t", "Tom", "<![CDATA[a < b]]>", "<!-- c -->", "z\xc3\xbcrich", "1984"};
  std::mt19937 rng(43);
  auto text = [&](int n) {
    std::string t = "x";
    for (int i = 0; i < n; ++i) t += words[rng() % words.size()] + (rng() % 2 ? " " : "");
    return t;
  };
  std::vector<std::string> names;
  auto add = [&](const std::string& name, const std::string& bytes) {
    Put(name, bytes);
    names.push_back(name);
  };
  for (int i = 0; i < 40; ++i) {
    std::string opf = Opf("<dc:title>T</dc:title><dc:subject>" + text(1 + i % 4) + "</dc:subject>\n<dc:description>" +
                          text(3 + i % 20) + "</dc:description>" +
                          (i % 5 == 0 ? "<dc:subject>" + text(2) + "</dc:subject>" : std::string()));
    std::vector<ztest::TEntry> entries;
    if (i % 3 == 0) entries.push_back(ztest::Stored("META-INF/container.xml", "<container/>"));
    if (i % 4 == 1) entries.push_back(ztest::Deflated("OEBPS/hoofdstuk.xhtml", std::string(1000 + 997 * i, 'h')));
    const std::string place = i % 7 == 3 ? "content.opf" : "OEBPS/content.opf";
    entries.push_back(i % 2 ? ztest::Deflated(place, opf) : ztest::Stored(place, opf));
    add("boek" + std::to_string(i) + ".epub", Epub(entries));
  }
  const std::string good = Opf("<dc:subject>Wortel</dc:subject><dc:description>Goed</dc:description>");
  ztest::TEntry huge = ztest::Deflated("OEBPS/content.opf", Opf("<dc:subject>Groot</dc:subject>"));
  huge.Size = 0xFFFFFF00u;   // a claim far beyond the archive
  add("groot.epub", Epub({huge}));
  ztest::TEntry small = ztest::Stored("OEBPS/content.opf", Opf("<dc:subject>Klein</dc:subject>"));
  small.Size = 10;
  add("klein.epub", Epub({small}));
  ztest::TEntry badCrc = ztest::Deflated("OEBPS/content.opf", Opf("<dc:subject>Kapot</dc:subject>"));
  badCrc.Crc ^= 1;   // the damaged place gives way to the other one
  add("crc.epub", Epub({badCrc, ztest::Stored("content.opf", good)}));
  ztest::TEntry locked = ztest::Stored("OEBPS/content.opf", Opf("<dc:subject>Geheim</dc:subject>"));
  locked.Flags |= 1;
  add("slot.epub", Epub({locked}));
  add("elders.epub", Epub({ztest::Stored("META-INF/container.xml", "<rootfile full-path=\"EPUB/content.opf\"/>"),
                           ztest::Stored("EPUB/content.opf", good)}));
  add("zondercontainer.epub", Epub({ztest::Stored("content.opf", good)}));
  const std::string whole = Epub({ztest::Stored("OEBPS/content.opf", good)});
  add("afgekapt.epub", whole.substr(0, whole.size() - 10));

  std::string cmd = "python3 " + py;
  for (const std::string& n : names) cmd += " " + (Root / "coll" / n).string();
  const std::string out = testsupport::Shell(cmd, &ran);
  ASSERT_TRUE(ran) << out;
  std::map<std::string, std::pair<std::string, std::string>> want;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto a = line.find('\t'), b = line.find('\t', a + 1);
    want[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
  }
  ASSERT_EQ(want.size(), names.size());
  EXPECT_EQ(want["crc.epub"].first, "Wortel");
  EXPECT_EQ(want["boek0.epub"].first.empty(), false);
  Open();
  InList([&] {
    std::map<std::string, int> rows = Rows();
    ASSERT_EQ(rows.size(), names.size());
    for (const std::string& n : names) {
      SCOPED_TRACE(n);
      EXPECT_EQ(Cell(2, rows[n]), want[n].first);
      EXPECT_EQ(Cell(3, rows[n]), want[n].second);
    }
  });
}

}  // namespace
