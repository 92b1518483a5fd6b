// Archives made by the common tools (Info-ZIP zip, Python's zipfile, 7-Zip).
#include <gtest/gtest.h>

#include "host/rtl/files.h"
#include "tests/zip/ZipFixture.h"
#include "zip/ZWKUnZip.h"

using namespace ztest;
using host::AnsiString;

namespace {

// A small tree with text, random bytes, an empty file and an empty folder.
void MakeTree(const std::string& root) {
  // The first entry is the EPUB media type, and the files cover several sizes so that the
  // archivers may choose different methods.
  WriteFile(root + "/mimetype", "application/epub+zip");
  WriteFile(root + "/META-INF/container.xml", Text(900, 1));
  WriteFile(root + "/OEBPS/content.opf", Text(20000, 2));
  WriteFile(root + "/OEBPS/Text/ch1.xhtml", Text(150000, 3));
  WriteFile(root + "/OEBPS/Images/cover.bin", Random(70000, 4));
  WriteFile(root + "/OEBPS/empty.txt", "");
  // An empty folder exists only as a directory entry, so the extraction must create it for the
  // trees to compare equal.
  fs::create_directories(root + "/OEBPS/Empty");
  // Each archiver stores a name outside ASCII its own way (flag bit 11, or
  // the file system's UTF-8 bytes as they stand).
  WriteFile(root + "/OEBPS/Text/\xc3\xa9t\xc3\xa9.xhtml", Text(300, 5));
}

}  // namespace

// Each archiver packs the same tree; the tree extracted by the tool is compared with the one unzip
// extracts from the same archive.
TEST(Tools, SameTreeAsUnzip) {
  TTempDir t;
  MakeTree(t / "src");
  const std::string src = t / "src";
  // os.walk is sorted so entry order is stable, and folders are added as entries along with files.
  const char* py =
      "import zipfile,os,sys\n"
      "src,dst,method=sys.argv[1],sys.argv[2],int(sys.argv[3])\n"
      "with zipfile.ZipFile(dst,'w',method) as z:\n"
      " z.comment=b'made by python'\n"
      " for d,ds,fs in sorted(os.walk(src)):\n"
      "  for n in sorted(ds): z.write(os.path.join(d,n),os.path.relpath(os.path.join(d,n),src))\n"
      "  for n in sorted(fs): z.write(os.path.join(d,n),os.path.relpath(os.path.join(d,n),src))\n";
  WriteFile(t / "mk.py", py);
  // book.epub adds mimetype stored first with no extra fields (-X), then the rest with no folder
  // entries (-D); pipe.zip goes through a pipe, where sizes are not known before the data is
  // written.
  struct {
    const char* Name;
    std::string Command;
  } makers[] = {
      {"zip.zip", "cd " + src + " && zip -qr ../zip.zip ."},
      {"zip9.zip", "cd " + src + " && zip -qr9 ../zip9.zip ."},
      {"store.zip", "cd " + src + " && zip -qr0 ../store.zip ."},
      {"book.epub", "cd " + src + " && zip -qX0 ../book.epub mimetype && zip -qXr9D ../book.epub META-INF OEBPS"},
      {"py.zip", "python3 " + t / "mk.py" + " " + src + " " + t / "py.zip 8"},
      {"pystored.zip", "python3 " + t / "mk.py" + " " + src + " " + t / "pystored.zip 0"},
      {"7z.zip", "cd " + src + " && 7z a -tzip -bd ../7z.zip . "},
      {"pipe.zip", "cd " + src + " && zip -qr - . | cat > ../pipe.zip"},
      // Standard input to a pipe: 64-bit sizes in the local header's extra
      // field and a 24-byte descriptor.
      {"stdin.zip", "cd " + src + " && zip -q - - < OEBPS/content.opf | cat > ../stdin.zip"},
  };
  for (const auto& m : makers) {
    SCOPED_TRACE(m.Name);
    ASSERT_EQ(RunShell(m.Command), 0) << m.Command;
    const std::string archive = t / m.Name;
    const std::string ours = t / (std::string("ours-") + m.Name), theirs = t / (std::string("unzip-") + m.Name);
    // Our tool may report failure without stopping the loop, but unzip must succeed for the
    // comparison to mean anything.
    EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + ours + " " + archive), 0);
    ASSERT_EQ(RunShell("unzip -qo " + archive + " -d " + theirs), 0);
    // diff -r exits 0 only when both trees hold the same names, empty file and empty folder
    // included, with the same bytes.
    EXPECT_EQ(RunShell("diff -r " + ours + " " + theirs), 0);
  }
}

TEST(Tools, ListAndExitCodes) {
  TTempDir t;
  TEntry bad = Stored("bad.txt", "payload");
  // Flipping one CRC bit keeps the data readable but makes the entry fail its check.
  bad.Crc ^= 1;
  WriteFile(t / "mixed.zip", MakeZip({Stored("dir/a.txt", "alpha"), bad}));
  WriteFile(t / "junk.zip", "not a zip at all");
  const std::string tool = ZWKUNZIP_TOOL;
  // Each list line is the uncompressed size, a tab, then the name as stored with "/".
  EXPECT_EQ(RunShell(tool + " -l " + t / "mixed.zip" + " > " + t / "list.txt"), 0);
  EXPECT_EQ(ReadFile(t / "list.txt"), "5\tdir/a.txt\n7\tbad.txt\n");
  // Exit code 2 is expected when one entry fails while another is written: a.txt comes out and
  // bad.txt does not.
  EXPECT_EQ(RunShell(tool + " -d " + t / "out " + t / "mixed.zip"), 2);
  EXPECT_EQ(ReadFile(t / "out/dir/a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(t / "out/bad.txt"));
  // A file with no end record gives exit code 1 and a one-line message on standard error.
  EXPECT_EQ(RunShell(tool + " -l " + t / "junk.zip" + " 2> " + t / "err.txt"), 1);
  EXPECT_EQ(ReadFile(t / "err.txt"), "Incomplete Zip File\n");
}

TEST(Tools, Passwords) {
  TTempDir t;
  const Bytes secret = Text(30000, 8);
  WriteFile(t / "s.txt", secret);
  ASSERT_EQ(RunShell("cd " + t.Str() + " && zip -q -P right plain.zip s.txt"), 0);
  // Written to a pipe, the CRC is not known in time: the check byte comes from the time.
  ASSERT_EQ(RunShell("cd " + t.Str() + " && zip -q -P right - s.txt | cat > piped.zip"), 0);
  // Answers: [] means no handler is set; otherwise the handler returns the answers in turn and
  // repeats the last one. Asked counts the calls, and SkippedBadPassword is true when the entry is
  // skipped for a bad password.
  struct {
    const char* Password;
    std::vector<std::string> Answers;  // what OnBadPassword answers, in turn; none: no handler
    int Extracted;
    int Asked;
    bool SkippedBadPassword;
  } cases[] = {
      {"right", {}, 1, 0, false},
      {"wrong", {}, 0, 0, true},
      {"wrong", {"right"}, 1, 1, false},
      {"wrong", {"wrong"}, 0, 1, true},
      {"wrong", {"other", "right"}, 1, 2, false},
  };
  // Every case runs on both archives, so the password check must work whether the check byte comes
  // from the CRC or from the time.
  for (const char* archive : {"plain.zip", "piped.zip"})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(archive) + " " + c.Password + " " + std::to_string(c.Answers.size()));
      TTempDir out;
      TUnzipper z;
      z->Password = c.Password;
      int asked = 0;
      bool skipped = false;
      if (!c.Answers.empty())
        z->OnBadPassword = [&](host::TObject*, int, AnsiString& pw) {
          // With {"other", "right"} the first call gives "other" and the second "right"; any later
          // call repeats "right".
          pw = c.Answers[std::min<size_t>(static_cast<size_t>(asked), c.Answers.size() - 1)];
          asked++;
        };
      z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString&, int) {
        // Only the last skip reason counts, as each call overwrites the flag.
        skipped = r == zip::srBadPassword;
      };
      z->SetZipName(t / archive);
      z->SetDestDir(out.Str());
      z->DoAll = true;
      EXPECT_EQ(z->UnZip(), c.Extracted);
      EXPECT_EQ(asked, c.Asked);
      EXPECT_EQ(skipped, c.SkippedBadPassword);
      if (c.Extracted) {
        EXPECT_EQ(ReadFile(out / "s.txt"), secret);
      }
      // The piped archive's entry must report a data descriptor.
      if (std::string(archive) == "piped.zip") {
        EXPECT_TRUE(z.Z->Entry(0).HasDescriptor());
      }
    }
}

TEST(Tools, SplitSetAsNumberedParts) {
  TTempDir t;
  const Bytes big = Random(200000, 21);
  WriteFile(t / "big.bin", big);
  WriteFile(t / "small.txt", Text(5000));
  // -s 64k splits the roughly 200 KB archive into at least two numbered parts plus a final .zip
  // part.
  ASSERT_EQ(RunShell("cd " + t.Str() + " && zip -q -s 64k set.zip big.bin small.txt"), 0);
  // Info-ZIP names the parts .z01, .z02 ... and the last .zip; here they are .001, .002 ...
  int parts = 0;
  while (fs::exists(t / ("set.z" + std::string(parts + 1 < 10 ? "0" : "") + std::to_string(parts + 1)))) parts++;
  ASSERT_GE(parts, 2);
  // The parts are renamed .001, .002 and so on, and the final .zip part becomes the next number
  // after them.
  for (int i = 1; i <= parts; i++)
    fs::rename(t / host::Format("set.z%2.2d", {i}), t / host::Format("set.%3.3d", {i}));
  const std::string last = t / host::Format("set.%3.3d", {parts + 1});
  fs::rename(t / "set.zip", last);
  {
    TUnzipper z;
    z->SetZipName(last);
    z->SetDestDir(t / "out");
    z->DoAll = true;
    EXPECT_EQ(z->UnZip(), 2);
    // The number of disks counts the final part too, which is one more than the numbered parts.
    EXPECT_EQ(z->NumDisks(), parts + 1);
    EXPECT_EQ(z->GetMultiMode(), zip::mmBlocks);
    EXPECT_EQ(ReadFile(t / "out/big.bin"), big);
    EXPECT_EQ(ReadFile(t / "out/small.txt"), Text(5000));
  }
  // With a middle part missing, the extraction must fail with a fatal error rather than write
  // partial files.
  fs::remove(t / "set.002");
  {
    TUnzipper z;
    z->SetZipName(last);
    z->SetDestDir(t / "out2");
    z->DoAll = true;
    EXPECT_THROW(z->UnZip(), zip::EFatalUnzipError);
  }
}

// Entries whose names differ only in case are different files, here as for
// unzip: each comes out with its own bytes, whatever the target folder
// already holds in another spelling.
TEST(Tools, NamesThatDifferOnlyInCaseAreDifferentFiles) {
  TTempDir t;
  // Pairs that differ only in case, both for files and for folders, including two empty folder
  // entries.
  WriteFile(t / "case.zip", MakeZip({Stored("Case.txt", "upper"), Deflated("case.txt", "lower"),
                                     Stored("Docs/a.txt", "first"), Stored("docs/a.txt", "second"),
                                     Stored("DOCS/B.TXT", "third"), Stored("Empty/", ""), Stored("empty/", "")}));
  // A file that exists before extraction and matches "Case.txt" and "case.txt" only if case were
  // ignored.
  WriteFile(t / "ours/CASE.TXT", "already there");
  const std::string tool = ZWKUNZIP_TOOL;
  EXPECT_EQ(RunShell(tool + " -d " + t / "ours" + " " + t / "case.zip"), 0);
  EXPECT_EQ(ReadFile(t / "ours/Case.txt"), "upper");
  EXPECT_EQ(ReadFile(t / "ours/case.txt"), "lower");
  // No entry is spelled "CASE.TXT", so the file already there must be left with its own bytes.
  EXPECT_EQ(ReadFile(t / "ours/CASE.TXT"), "already there");
  EXPECT_EQ(ReadFile(t / "ours/Docs/a.txt"), "first");
  EXPECT_EQ(ReadFile(t / "ours/docs/a.txt"), "second");
  EXPECT_EQ(ReadFile(t / "ours/DOCS/B.TXT"), "third");
  WriteFile(t / "theirs/CASE.TXT", "already there");
  ASSERT_EQ(RunShell("unzip -qo " + t / "case.zip" + " -d " + t / "theirs"), 0);
  // unzip runs on a folder prepared the same way, and the two results must be identical.
  EXPECT_EQ(RunShell("diff -r " + t / "ours" + " " + t / "theirs"), 0);
}
