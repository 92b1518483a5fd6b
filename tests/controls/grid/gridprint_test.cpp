// Printing a grid: the host printer's PDF files read back with poppler's
// tools (pdfinfo, pdftotext), the page builder's layout checked against the
// text on each page, the counting and drawing passes compared over random
// settings, and jobs that are cancelled or aborted leaving nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <cups/cups.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "controls/grid/gridprint.h"
#include "host/forms/Printers.h"
#include "host/gdi/gdi.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

using testsupport::Shell;

bool HavePoppler() { return system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0; }

std::map<std::string, std::string> PdfInfo(const std::string& path) {
  std::map<std::string, std::string> info;
  std::string out = Shell("pdfinfo '" + path + "' 2>/dev/null");
  size_t pos = 0;
  while (pos < out.size()) {
    size_t eol = out.find('\n', pos);
    if (eol == std::string::npos) eol = out.size();
    std::string line = out.substr(pos, eol - pos);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t v = line.find_first_not_of(' ', colon + 1);
      info[line.substr(0, colon)] = v == std::string::npos ? "" : line.substr(v);
    }
    pos = eol + 1;
  }
  return info;
}

int PdfPages(const std::string& path) {
  auto info = PdfInfo(path);
  return info.count("Pages") ? std::stoi(info["Pages"]) : -1;
}

std::string PdfPageText(const std::string& path, int page) {
  return Shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path + "' - 2>/dev/null");
}

bool Has(const std::string& text, const std::string& word) {
  // Whole words: "r1c0" must not be found inside "r11c0".
  size_t pos = 0;
  while ((pos = text.find(word, pos)) != std::string::npos) {
    const bool before = pos == 0 || text[pos - 1] == ' ' || text[pos - 1] == '\n';
    const size_t end = pos + word.size();
    const bool after = end == text.size() || text[end] == ' ' || text[end] == '\n';
    if (before && after) return true;
    pos = end;
  }
  return false;
}

// A store of cols x rows with "r<row>c<col>" in every cell, row 0 "HEAD<col>".
std::unique_ptr<TPlainCellStore> MakeStore(int cols, int rows, int fixedRows = 0, int fixedCols = 0) {
  auto s = std::make_unique<TPlainCellStore>(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      s->SetCellText(c, r, r < fixedRows ? "HEAD" + std::to_string(c) : "r" + std::to_string(r) + "c" + std::to_string(c));
  s->SetFixed(fixedRows, fixedCols);
  return s;
}

// A print job of a whole store into a PDF, with what the drawing pass
// reported of its pages.
struct TJob {
  TPrintSettings Settings;
  TPrintEvents Events;
  std::vector<int> PageDoneRows;  // the first row after each page, in page order
  std::vector<int> PageDoneNumbers;
  int Counted = 0;

  void Print(ICellStore& store, const std::string& pdf, TPrinter& printer) {
    TStorePrintCells cells(store, Settings);
    TGridPrinter p(cells, Settings, Events);
    Events.OnPrintPageDone = [&](TObject*, TCanvas*, int lastRow, int, int page, int, int) {
      PageDoneRows.push_back(lastRow);
      PageDoneNumbers.push_back(page);
    };
    printer.FileName = pdf;
    p.PrintRect(&printer, TRect{0, 0, store.ColCount() - 1, store.RowCount() - 1}, false);
    Counted = p.PageCount();
  }
};

class GridPrint : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) not installed";
  }
  testsupport::TTempFolder Temp{"lorvind-print"};
};

// ---- the host printer ---------------------------------------------------------------------------

TEST_F(GridPrint, PrinterWritesPagesPaperOrientationAndTitle) {
  struct TCase {
    const char* Paper;
    host::TPrinterOrientation Orientation;
    int Pages;
    const char* Size;
  } cases[] = {
      {"A4", host::poPortrait, 1, "595.276 x 841.89 pts (A4)"},
      {"A4", host::poLandscape, 3, "841.89 x 595.276 pts (A4)"},
      {"Letter", host::poPortrait, 2, "612 x 792 pts (letter)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Paper) + " " + std::to_string(c.Pages));
    TPrinter printer;
    printer.SetPaperName(c.Paper);
    printer.SetOrientation(c.Orientation);
    printer.Title = Ansi("Overzicht van boeken \xC3\xA9\xC3\xA9n");
    printer.FileName = Temp / (std::string(c.Paper) + std::to_string(c.Pages) + ".pdf");
    printer.BeginDoc();
    EXPECT_THROW(printer.SetOrientation(host::poPortrait), EPrinter);
    for (int i = 0; i < c.Pages; ++i) {
      if (i) printer.NewPage();
      printer.Canvas()->TextOut(100, 100, "page" + std::to_string(i + 1));
    }
    // Nothing is in place before the document is finished.
    EXPECT_FALSE(std::filesystem::exists(printer.FileName));
    printer.EndDoc();
    auto info = PdfInfo(printer.FileName);
    EXPECT_EQ(info["Pages"], std::to_string(c.Pages));
    EXPECT_EQ(info["Page size"], c.Size);
    EXPECT_EQ(info["Title"], "Overzicht van boeken \xC3\xA9\xC3\xA9n");
    EXPECT_TRUE(Has(PdfPageText(printer.FileName, c.Pages), "page" + std::to_string(c.Pages)));
  }
}

TEST_F(GridPrint, PrinterAbortLeavesNoFileAndAnOldFileStands) {
  TPrinter printer;
  printer.FileName = Temp / "old.pdf";
  {
    FILE* f = fopen(printer.FileName.c_str(), "w");
    fputs("the old file", f);
    fclose(f);
  }
  printer.BeginDoc();
  printer.Canvas()->TextOut(10, 10, "half");
  printer.NewPage();
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(Temp.Path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"old.pdf"});
  EXPECT_EQ(Shell("cat '" + printer.FileName + "'"), "the old file");
  EXPECT_THROW(printer.NewPage(), EPrinter);
  EXPECT_THROW(printer.SetPaperName("B17"), EPrinter);
}

// ---- the page builder ---------------------------------------------------------------------------

// Rows down five pages of one strip: page numbers "k/5" in the footer, every
// cell on the page the layout put its row on, the header row on every page.
TEST_F(GridPrint, RowsLandOnTheirPagesWithNumbersAndRepeatedHeader) {
  auto store = MakeStore(3, 230, 1);
  TJob job;
  job.Settings.PageNr = ppBottomRight;
  job.Settings.RepeatFixedRows = true;
  TPrinter printer;
  const std::string pdf = Temp / "rows.pdf";
  job.Print(*store, pdf, printer);
  const int pages = PdfPages(pdf);
  ASSERT_GT(pages, 2);
  EXPECT_EQ(pages, job.Counted);
  ASSERT_EQ(static_cast<int>(job.PageDoneRows.size()), pages);
  int first = 1;
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const std::string text = PdfPageText(pdf, p);
    EXPECT_TRUE(Has(text, std::to_string(p) + "/" + std::to_string(pages)));
    EXPECT_TRUE(Has(text, "HEAD0") && Has(text, "HEAD2"));
    const int end = job.PageDoneRows[size_t(p - 1)];
    for (int r = first; r < end; ++r)
      for (int c = 0; c < 3; ++c) ASSERT_TRUE(Has(text, "r" + std::to_string(r) + "c" + std::to_string(c))) << r;
    if (first > 1) EXPECT_FALSE(Has(text, "r" + std::to_string(first - 1) + "c0"));
    if (end < 230) EXPECT_FALSE(Has(text, "r" + std::to_string(end) + "c0"));
    // In reading order: a row's cells left to right on one line.
    const size_t at = text.find("r" + std::to_string(first) + "c0");
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find("c1"), std::string::npos);
    EXPECT_NE(line.find("c2"), std::string::npos);
    first = end;
  }
  EXPECT_EQ(first, 230);
}

TEST_F(GridPrint, PageNumberForms) {
  struct TCase {
    AnsiString Sep;
    int Offset, MaxOffset;
    const char* First;
  } cases[] = {{"/", 0, 0, "1/"}, {"/", 10, 20, "11/"}, {"", 0, 0, "1"}};
  for (const TCase& c : cases) {
    auto store = MakeStore(2, 150);
    TJob job;
    job.Settings.PageNr = ppBottomCenter;
    job.Settings.PageNumSep = c.Sep;
    job.Settings.PageNumberOffset = c.Offset;
    job.Settings.MaxPagesOffset = c.MaxOffset;
    TPrinter printer;
    const std::string pdf = Temp / "nr.pdf";
    job.Print(*store, pdf, printer);
    const int pages = PdfPages(pdf);
    ASSERT_GT(pages, 1);
    std::string want = c.First;
    if (!c.Sep.empty()) want += std::to_string(pages + c.MaxOffset);
    EXPECT_TRUE(Has(PdfPageText(pdf, 1), want)) << want;
  }
}

// A grid wider than the paper: strips across, each strip's pages down, and
// the page numbers place down the strip, then the strip.
TEST_F(GridPrint, StripsAcrossThenDown) {
  auto store = MakeStore(24, 120, 1, 1);
  for (int c = 0; c < 24; ++c) store->SetCellText(c, 5, "wide-cell-number-" + std::to_string(c));
  TJob job;
  job.Settings.PageNr = ppTopRight;
  job.Settings.RepeatFixedCols = true;
  job.Settings.RepeatFixedRows = true;
  TPrinter printer;
  const std::string pdf = Temp / "strips.pdf";
  job.Print(*store, pdf, printer);
  const int pages = PdfPages(pdf);
  ASSERT_EQ(pages, job.Counted);
  // Pages down the first strip, then the second strip's.
  const std::string p1 = PdfPageText(pdf, 1);
  EXPECT_TRUE(Has(p1, "1-1"));
  EXPECT_TRUE(Has(p1, "r1c0") && Has(p1, "r1c1"));
  EXPECT_FALSE(Has(p1, "r1c23"));
  int secondStrip = 0;
  for (int p = 2; p <= pages && !secondStrip; ++p)
    if (Has(PdfPageText(pdf, p), "1-2")) secondStrip = p;
  ASSERT_GT(secondStrip, 2);
  const std::string s2 = PdfPageText(pdf, secondStrip);
  EXPECT_TRUE(Has(s2, "r1c0")) << "fixed column repeated on the second strip";
  EXPECT_TRUE(Has(s2, "HEAD0"));
  EXPECT_TRUE(Has(PdfPageText(pdf, 2), "2-1"));
  // Every column printed on some page.
  std::string all = Shell("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  for (int c = 0; c < 24; ++c) EXPECT_TRUE(Has(all, "r119c" + std::to_string(c))) << c;
}

// No table of a fixed size: every one of 2,000 columns prints.
TEST_F(GridPrint, TwoThousandColumnsPrintEveryColumn) {
  auto store = MakeStore(2000, 3);
  TJob job;
  job.Settings.UseFixedWidth = true;
  job.Settings.FixedWidth = 150;
  TPrinter printer;
  const std::string pdf = Temp / "wide.pdf";
  job.Print(*store, pdf, printer);
  EXPECT_EQ(PdfPages(pdf), job.Counted);
  const std::string all = Shell("pdftotext '" + pdf + "' - 2>/dev/null");
  int missing = 0;
  for (int c = 0; c < 2000; ++c) missing += !Has(all, "r2c" + std::to_string(c));
  EXPECT_EQ(missing, 0);
}

// ---- counting and drawing agree ----------------------------------------------------------------

// Random settings: the counting pass's total, the drawing pass's own count,
// the pages the drawing pass reports and the pages in the file all agree,
// and every page shows its own number.
TEST_F(GridPrint, CountingAndDrawingPassesAgreeOverRandomSettings) {
  std::mt19937 rng(20261213);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Round 0 asks for a break right after the last row.
    const int cols = pick(1, 30), rows = round == 0 ? 120 : pick(1, 160);
    auto store = MakeStore(cols, rows, pick(0, std::min(2, rows - 1)), pick(0, std::min(2, cols - 1)));
    if (pick(0, 2) == 0 && cols > 2 && rows > 3) store->Merge(1, 2, 1, 1);
    TJob job;
    TPrintSettings& s = job.Settings;
    s.PageNr = static_cast<TPrintPosition>(pick(1, 6));
    s.Title = static_cast<TPrintPosition>(pick(0, 6));
    s.TitleText = pick(0, 1) ? "Boeken" : "";
    if (pick(0, 1)) s.TitleLines()->Add("tweede regel");
    s.HeaderSize = pick(0, 150);
    s.FooterSize = pick(0, 150);
    s.TitleSpacing = pick(0, 80);
    s.RowSpacing = pick(0, 30);
    s.ColumnSpacing = pick(0, 40);
    s.LeftSize = pick(0, 200);
    s.RightSize = pick(0, 200);
    s.Centered = pick(0, 1);
    s.RepeatFixedRows = pick(0, 1);
    s.RepeatFixedCols = pick(0, 1);
    s.Borders = static_cast<TPrintBorders>(pick(0, 8));
    s.FitToPage = static_cast<TFitToPage>(pick(0, 3));
    s.Orientation = pick(0, 1) ? grid::poLandscape : grid::poPortrait;
    s.Font()->SetSize(pick(6, 16));
    s.FooterFont()->SetSize(pick(6, 14));
    s.HeaderFont()->SetSize(pick(6, 14));
    if (pick(0, 2) == 0) {
      s.UseFixedHeight = true;
      s.FixedHeight = pick(20, 120);
    }
    s.MaxPagesOffset = 0;
    const int breakEvery = round == 0 ? 40 : pick(0, 1) ? pick(5, 40) : 0;
    if (breakEvery) job.Events.OnPrintNewPage = [&](TObject*, int row, bool& np) { np = row % breakEvery == 0; };
    int from = 1, to = 1, total = 0;
    const bool choose = round != 0 && pick(0, 2) == 0;
    job.Events.OnPrintStart = [&](TObject*, int n, int& f, int& t) {
      total = n;
      if (choose && n > 1) {
        f = pick(1, n);
        t = pick(f, n);
      }
      from = f;
      to = t;
    };
    TPrinter printer;
    const std::string pdf = Temp / "r.pdf";
    job.Print(*store, pdf, printer);
    ASSERT_GT(total, 0);
    ASSERT_EQ(PdfPages(pdf), to - from + 1);
    // The drawing pass lays out every page of the count, drawn or not.
    std::set<int> want;
    for (int p = 1; p <= total; ++p) want.insert(p);
    EXPECT_EQ(std::set<int>(job.PageDoneNumbers.begin(), job.PageDoneNumbers.end()), want);
    for (int p = from; p <= to; ++p) {
      const std::string text = PdfPageText(pdf, p - from + 1);
      // One strip: "k/N" (or "k" alone for one page); several: "k-s".
      const bool slash = Has(text, std::to_string(p) + "/" + std::to_string(total));
      const bool alone = total == 1 && Has(text, "1");
      const bool dash = text.find('-') != std::string::npos;
      EXPECT_TRUE(slash || alone || dash) << "page " << p << " of " << total << ":\n" << text;
    }
  }
}

// The counting pass and the drawing pass of a preview lay out the same
// pages, on a display rectangle anywhere on the canvas.
TEST(GridPrintPreview, PreviewCountsAndDrawsTheSamePages) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    auto store = MakeStore(1 + int(rng() % 12), 1 + int(rng() % 300), 1, 0);
    TPrintSettings settings;
    settings.PageNr = ppBottomLeft;
    settings.HeaderSize = int(rng() % 100);
    settings.FitToPage = static_cast<TFitToPage>(rng() % 4);
    TPrintEvents events;
    std::set<int> done;
    events.OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int page, int, int) { done.insert(page); };
    int counted = 0;
    events.OnPrintStart = [&](TObject*, int n, int&, int&) { counted = n; };
    TStorePrintCells cells(*store, settings);
    TGridPrinter p(cells, settings, events);
    TBitmap bmp;
    bmp.SetSize(900, 700);
    const TRect display{40 + int(rng() % 100), 30 + int(rng() % 100), 440, 600};
    p.SetPreviewPage(1 + int(rng() % 3));
    p.PreviewRect(bmp.GetCanvas(), display, TRect{0, 0, store->ColCount() - 1, store->RowCount() - 1}, false);
    ASSERT_GT(counted, 0);
    EXPECT_EQ(p.PageCount(), counted);
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(*done.rbegin(), counted) << "round " << round;
    EXPECT_EQ(static_cast<int>(done.size()), counted);
  }
}

// ---- cancel and abort ------------------------------------------------------------------------------

TEST_F(GridPrint, CancelOrFailureLeavesNoFile) {
  struct TCase {
    const char* Name;
    bool Throw;
  } cases[] = {{"cancel", false}, {"exception", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto store = MakeStore(3, 300);
    TJob job;
    job.Events.OnPrintCancel = [&](TObject*, int page, bool& cancel) {
      if (page == 2) {
        if (c.Throw) throw Exception("disk gone");
        cancel = true;
      }
    };
    TPrinter printer;
    const std::string pdf = Temp / "cancel.pdf";
    if (c.Throw) EXPECT_THROW(job.Print(*store, pdf, printer), Exception);
    else job.Print(*store, pdf, printer);
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    EXPECT_EQ(printer.LastJobId(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Temp.Path()));
  }
}

// OnPrintStart choosing pages 2 to 3 of five prints two sheets with their
// own numbers; refusing prints nothing.
TEST_F(GridPrint, PrintStartChoosesPages) {
  auto store = MakeStore(2, 180);
  TJob job;
  job.Settings.PageNr = ppTopLeft;
  int total = 0;
  job.Events.OnPrintStart = [&](TObject*, int n, int& f, int& t) {
    total = n;
    f = 2;
    t = 3;
  };
  TPrinter printer;
  const std::string pdf = Temp / "part.pdf";
  job.Print(*store, pdf, printer);
  ASSERT_GE(total, 3);
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_TRUE(Has(PdfPageText(pdf, 1), "2/" + std::to_string(total)));
  EXPECT_TRUE(Has(PdfPageText(pdf, 2), "3/" + std::to_string(total)));

  TJob refuse;
  refuse.Events.OnPrintStart = [](TObject*, int, int& f, int&) { f = 0; };
  const std::string none = Temp / "none.pdf";
  refuse.Print(*store, none, printer);
  EXPECT_FALSE(std::filesystem::exists(none));
}

// ---- the print server ------------------------------------------------------------------------------

// Without a file the document goes to the print server. With no server (a
// socket nobody listens on) the job is refused before anything is drawn and
// no spool file stays behind.
TEST(GridPrintServer, NoServerNoJob) {
  testsupport::TTempFolder spool{"lorvind-spool"};
  const char* oldServer = getenv("CUPS_SERVER");
  const std::string keep = oldServer ? oldServer : "";
  setenv("CUPS_SERVER", (spool / "nobody.sock").c_str(), 1);
  setenv("TMPDIR", spool.Path().c_str(), 1);
  TPrinter printer;
  EXPECT_FALSE(printer.ServerHasPrinter());
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(printer.LastJobId(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(spool.Path()));
  unsetenv("TMPDIR");
  if (oldServer) setenv("CUPS_SERVER", keep.c_str(), 1);
  else unsetenv("CUPS_SERVER");
}

// A print server of the test's own: Debian's cupsd with its settings,
// spool and logs in a temporary folder, listening on a socket there, with
// one raw queue whose backend (a few lines of shell) keeps each job as a
// file. Why says what stopped it when it does not come up.
class TPrivateCups {
public:
  explicit TPrivateCups(const testsupport::TTempFolder& t) : Socket(t / "cups.sock"), Out(t / "out/job.pdf") {
    const std::string exec = "/usr/lib/cups/daemon/cups-exec";
    if (access("/usr/sbin/cupsd", X_OK) != 0 || access(exec.c_str(), X_OK) != 0) {
      Why = "cupsd not installed (Debian cups-daemon)";
      return;
    }
    if (system("command -v lpadmin >/dev/null 2>&1") != 0) {
      Why = "lpadmin not installed (Debian cups-client)";
      return;
    }
    namespace fs = std::filesystem;
    for (const char* d : {"spool", "cache", "state", "log", "tmp", "out", "ssl", "bin/backend", "bin/daemon"})
      fs::create_directories(t / d);
    fs::create_symlink(exec, t / "bin/daemon/cups-exec");
    Write(t / "cupsd.conf",
          "Listen " + Socket + "\nBrowsing No\nDefaultAuthType None\nWebInterface No\nLogLevel info\n"
          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    Write(t / "cups-files.conf", "ServerRoot " + t.Path() + "\nRequestRoot " + (t / "spool") + "\nTempDir " +
                                     (t / "tmp") + "\nCacheDir " + (t / "cache") + "\nStateDir " + (t / "state") +
                                     "\nServerBin " + (t / "bin") + "\nServerKeychain " + (t / "ssl") +
                                     "\nErrorLog " + (t / "log/error_log") +
                                     "\nAccessLog " + (t / "log/access_log") + "\nPageLog " + (t / "log/page_log") +
                                     "\n");
    // Run as root, cupsd runs a backend only its owner may read as root.
    Write(t / "bin/backend/keep",
          "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct keep \"Unknown\" \"Keep the job\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#keep:}\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
    fs::permissions(t / "bin/backend/keep", fs::perms::owner_all);
    Pid = fork();
    if (Pid == 0) {
      const std::string log = t / "log/cupsd.out";
      FILE* f = freopen(log.c_str(), "w", stdout);
      (void)f;
      dup2(1, 2);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (t / "cupsd.conf").c_str(), "-s", (t / "cups-files.conf").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string env = "CUPS_SERVER='" + Socket + "' ";
    // A bound on the start, not a measure: a server that has not answered
    // in ten seconds is taken as one that does not start here.
    for (int i = 0; i < 100 && Shell(env + "lpstat -r 2>/dev/null").find("is running") == std::string::npos; ++i)
      usleep(100000);
    if (Shell(env + "lpstat -r 2>/dev/null").find("is running") == std::string::npos) {
      Why = "the private cupsd did not start: " + Shell("cat '" + (t / "log/cupsd.out") + "' '" +
                                                        (t / "log/error_log") + "' 2>/dev/null | tail -5");
      return;
    }
    Shell(env + "lpadmin -p lorvind -E -v 'keep:" + Out + "' 2>&1");
    if (Shell(env + "lpstat -p lorvind 2>&1").find("enabled") == std::string::npos)
      Why = "the private cupsd took no queue: " + Shell(env + "lpstat -p lorvind 2>&1");
  }
  ~TPrivateCups() {
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      waitpid(Pid, nullptr, 0);
    }
  }
  TPrivateCups(const TPrivateCups&) = delete;
  TPrivateCups& operator=(const TPrivateCups&) = delete;

  // The jobs the queue has had, finished or not.
  int Jobs() const {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs(&jobs, "lorvind", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
  }

  std::string Socket, Out, Why;

private:
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  pid_t Pid = -1;
};

// Points the client library at a server for a while (CUPS_SERVER, as a
// user would), and back afterwards; the library keeps the name it read.
class TServerEnv {
public:
  explicit TServerEnv(const std::string& server) {
    if (const char* old = getenv("CUPS_SERVER")) FOld = old, FHad = true;
    setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(nullptr);
  }
  ~TServerEnv() {
    if (FHad) setenv("CUPS_SERVER", FOld.c_str(), 1);
    else unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
  }

private:
  std::string FOld;
  bool FHad = false;
};

// Without a file the grid goes to the print server as one job: the job
// that reaches the queue is the same PDF, page for page, as the grid
// printed to a file, with the job's name as its title. A job cancelled
// from OnPrintCancel reaches the server not at all.
TEST(GridPrintServer, JobArrivesAsTheSamePdfAndACancelledJobNever) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed";
  testsupport::TTempFolder t{"lorvind-cups"};
  TPrivateCups cups(t);
  if (!cups.Why.empty()) GTEST_SKIP() << cups.Why;
  TServerEnv server(cups.Socket);
  auto store = MakeStore(4, 150, 1, 0);
  auto settings = [](TPrintSettings& s) {
    s.JobName = "Lorvind test job";
    s.PageNr = ppBottomCenter;
    s.Time = s.Date = ppNone;
  };
  TJob toFile;
  settings(toFile.Settings);
  TPrinter filePrinter;
  toFile.Print(*store, t / "file.pdf", filePrinter);

  TJob toServer;
  settings(toServer.Settings);
  TPrinter printer;
  printer.PrinterName = "lorvind";
  ASSERT_TRUE(printer.ServerHasPrinter());
  toServer.Print(*store, "", printer);
  EXPECT_GT(printer.LastJobId(), 0);
  // A bound for a job of a few pages to pass a local server, not a measure.
  for (int i = 0; i < 300 && !std::filesystem::exists(cups.Out); ++i) usleep(100000);
  ASSERT_TRUE(std::filesystem::exists(cups.Out)) << Shell("tail -5 '" + (t / "log/error_log") + "'");
  const int pages = PdfPages(t / "file.pdf");
  ASSERT_GT(pages, 1);
  EXPECT_EQ(PdfPages(cups.Out), pages);
  EXPECT_EQ(PdfInfo(cups.Out)["Title"], "Lorvind test job");
  for (int page = 1; page <= pages; ++page)
    EXPECT_EQ(PdfPageText(cups.Out, page), PdfPageText(t / "file.pdf", page)) << "page " << page;

  const int jobs = cups.Jobs();
  EXPECT_EQ(jobs, 1);
  TJob cancelled;
  settings(cancelled.Settings);
  cancelled.Events.OnPrintCancel = [](TObject*, int page, bool& cancel) { cancel = page == 2; };
  TPrinter again;
  again.PrinterName = "lorvind";
  cancelled.Print(*store, "", again);
  EXPECT_TRUE(again.Aborted());
  EXPECT_EQ(again.LastJobId(), 0);
  EXPECT_EQ(cups.Jobs(), jobs);
}

}  // namespace

// ---- what a sample grid prints -------------------------------------------------------------------

// A sample grid's words with their boxes on every page, as poppler reads
// them, against what the printer wrote before its measuring was made
// faster: measuring each look's font once and each row once per job must
// not move a word. Two fonts, long and multi-line cells, empty cells,
// repeated fixed rows and columns, fit to the page width, screen widths.
TEST_F(GridPrint, SampleGridWordsStayWhereTheyWere) {
  auto store = MakeStore(9, 70, 1, 1);
  for (int r = 1; r < 70; r += 7) store->SetCellText(3, r, "een veel langere tekst in deze cel");
  for (int r = 2; r < 70; r += 5) store->SetCellText(5, r, "");
  store->SetCellText(6, 4, "twee\nregels");
  struct TCase {
    const char* Name;
    TFitToPage Fit;
    bool NoAutoSize;
  } cases[] = {{"plain", fpNever, false}, {"fit", fpAlways, false}, {"fixedwidths", fpShrink, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TJob job;
    job.Settings.RepeatFixedRows = job.Settings.RepeatFixedCols = true;
    job.Settings.Borders = pbSingle;
    job.Settings.PageNr = ppBottomCenter;
    job.Settings.FitToPage = c.Fit;
    job.Settings.Font()->SetSize(11);
    job.Settings.FixedFont()->SetStyle(fsBold);
    job.Settings.NoAutoSize = c.NoAutoSize;
    TPrinter printer;
    const std::string pdf = Temp / (std::string(c.Name) + ".pdf");
    job.Print(*store, pdf, printer);
    std::string words = Shell("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    ASSERT_NE(words.find("r69c8"), std::string::npos);
    words.erase(0, words.find("<doc>"));  // the head holds the creation date
    const std::string ref = std::string(LORVIND_TEST_DATA) + "/grid/print-" + c.Name + ".bbox";
    if (getenv("LORVIND_WRITE_PRINT_REFS")) {
      FILE* f = fopen(ref.c_str(), "wb");
      ASSERT_TRUE(f);
      fwrite(words.data(), 1, words.size(), f);
      fclose(f);
    }
    EXPECT_EQ(words, Shell("cat '" + ref + "'"));
  }
}

// ---- bitmaps onto the printer --------------------------------------------------------------------

namespace {

// A bitmap of w x h pixels, each pixel's colour from its place.
std::unique_ptr<TBitmap> Pixels(int w, int h, const std::vector<TColor>& colours) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->GetCanvas()->SetPixel(x, y, colours[size_t(y * w + x)]);
  return b;
}

// A part of a rendered page as RGB: (x, y, w, h) in pixels at dpi.
struct TPagePart {
  int W = 0, H = 0;
  std::vector<unsigned char> Rgb;
  TColor At(int x, int y) const {
    const unsigned char* p = &Rgb[(size_t(y) * size_t(W) + size_t(x)) * 3];
    return RGB(p[0], p[1], p[2]);
  }
};

TPagePart RenderPart(const std::string& pdf, int dpi, int x, int y, int w, int h, const std::string& stem) {
  Shell("pdftoppm -r " + std::to_string(dpi) + " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " +
        std::to_string(w) + " -H " + std::to_string(h) + " -singlefile '" + pdf + "' '" + stem + "'");
  TPagePart part;
  FILE* f = fopen((stem + ".ppm").c_str(), "rb");
  if (!f) return part;
  int maxv = 0;
  if (fscanf(f, "P6 %d %d %d", &part.W, &part.H, &maxv) == 3 && maxv == 255) {
    fgetc(f);
    part.Rgb.resize(size_t(part.W) * size_t(part.H) * 3);
    if (fread(part.Rgb.data(), 1, part.Rgb.size(), f) != part.Rgb.size()) part = TPagePart{};
  }
  fclose(f);
  return part;
}

bool Near(TColor a, TColor b) {
  auto d = [](int x, int y) { return std::abs(x - y); };
  return d(GetRValue(a), GetRValue(b)) < 40 && d(GetGValue(a), GetGValue(b)) < 40 && d(GetBValue(a), GetBValue(b)) < 40;
}

}  // namespace

// Both routines put the whole bitmap on the page as an image of its own
// pixels, upright, over the rectangle given in the print's metric units
// (y upwards); poppler lists the images and renders them where they belong.
TEST_F(GridPrint, BitmapsReachThePageUprightInTheirRectangles) {
  if (system("command -v pdfimages >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdfimages or pdftoppm not installed";
  const TColor red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), yellow = RGB(255, 255, 0);
  auto bmp = Pixels(2, 2, {red, green, blue, yellow});
  TPrinter printer;
  const std::string pdf = Temp / "blit.pdf";
  printer.FileName = pdf;
  printer.BeginDoc();
  TCanvas* canvas = printer.Canvas();
  HDC dc = canvas->GetHandle();
  SetMapMode(dc, MM_LOMETRIC);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // 10 .. 50 mm across and 10 .. 40 mm down; the second 100 mm further right.
  BlitBitmapToPrinter(canvas, TRect{100, -100, 500, -400}, bmp.get());
  BlitGraphicToPrinter(canvas, TRect{1100, -100, 1500, -400}, bmp.get(), SRCCOPY);
  printer.EndDoc();

  const std::string list = Shell("pdfimages -list '" + pdf + "' 2>/dev/null");
  // One line an image, each of 2 x 2 pixels: "page num type width height color ...".
  int images = 0;
  for (size_t at = list.find("\n   1 "); at != std::string::npos; at = list.find("\n   1 ", at + 1)) {
    ++images;
    EXPECT_NE(list.substr(at, 40).find(" image       2     2  rgb"), std::string::npos) << list;
  }
  EXPECT_EQ(images, 2) << list;

  // 254 dpi: ten pixels a millimetre.
  const TPagePart part = RenderPart(pdf, 254, 0, 0, 1600, 450, Temp / "blit");
  ASSERT_EQ(part.W, 1600);
  for (int left : {100, 1100}) {
    SCOPED_TRACE(left);
    EXPECT_TRUE(Near(part.At(left + 100, 175), red));
    EXPECT_TRUE(Near(part.At(left + 300, 175), green));
    EXPECT_TRUE(Near(part.At(left + 100, 325), blue));
    EXPECT_TRUE(Near(part.At(left + 300, 325), yellow));
    // Up to its edges and no further.
    EXPECT_TRUE(Near(part.At(left + 3, 103), red));
    EXPECT_TRUE(Near(part.At(left + 397, 397), yellow));
    EXPECT_TRUE(Near(part.At(left - 4, 250), clWhite));
    EXPECT_TRUE(Near(part.At(left + 404, 250), clWhite));
    EXPECT_TRUE(Near(part.At(left + 200, 96), clWhite));
    EXPECT_TRUE(Near(part.At(left + 200, 404), clWhite));
  }
}

// An icon prints through its mask: the mask copied, the colours inverted
// onto it, so the transparent part stays paper-white. A preview's page has
// the pixels that takes.
TEST(GridPrintBlit, IconThroughItsMaskLeavesThePaperWhite) {
  const TColor red = RGB(255, 0, 0);
  auto mask = Pixels(2, 1, {clBlack, clWhite});
  auto colours = Pixels(2, 1, {red, clBlack});
  TBitmap page;
  page.SetSize(40, 20);
  page.GetCanvas()->Brush->SetColor(clWhite);
  page.GetCanvas()->FillRect(TRect{0, 0, 40, 20});
  BlitGraphicToPrinter(page.GetCanvas(), TRect{0, 0, 40, 20}, mask.get(), SRCCOPY);
  BlitGraphicToPrinter(page.GetCanvas(), TRect{0, 0, 40, 20}, colours.get(), SRCINVERT);
  for (int x : {2, 10, 18}) EXPECT_EQ(page.GetCanvas()->GetPixel(x, 10), red) << x;
  for (int x : {22, 30, 38}) EXPECT_EQ(page.GetCanvas()->GetPixel(x, 10), TColor(clWhite)) << x;
}

// White cells are left unpainted only on blank paper: where the
// application has drawn on the page first (here black over all of it), the
// cells' white backgrounds still cover its drawing.
TEST_F(GridPrint, WhiteCellsCoverWhatTheApplicationDrewFirst) {
  if (system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm not installed";
  auto store = MakeStore(3, 6);
  TJob job;
  job.Settings.Borders = pbNoborder;
  job.Events.OnPrintPage = [](TObject*, TCanvas* canvas, int, int w, int h) {
    canvas->Brush->SetColor(clBlack);
    canvas->FillRect(TRect{0, 0, w, h});
  };
  TPrinter printer;
  const std::string pdf = Temp / "under.pdf";
  job.Print(*store, pdf, printer);
  const TPagePart page = RenderPart(pdf, 20, 0, 0, 165, 233, Temp / "under");
  ASSERT_FALSE(page.Rgb.empty());
  int white = 0;
  for (int y = 0; y < page.H; ++y)
    for (int x = 0; x < page.W; ++x) white += page.At(x, y) == RGB(255, 255, 255);
  EXPECT_GT(white, 20);
}
