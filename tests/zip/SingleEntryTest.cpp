// The single-entry operations, the entry queries and the archive name rules.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "host/rtl/files.h"
#include "tests/zip/ZipFixture.h"
#include "zip/ZWKUnZip.h"
#include "zip/ziputil.h"

using namespace ztest;
using host::AnsiString;

// Runs the three single-entry calls against one archive. The deflated entry sits between a stored
// entry whose name holds a "*" and a stored "xa.txt", which that pattern would also match, so
// treating names as patterns or picking the wrong neighbour shows up as wrong bytes.
TEST(SingleEntry, StreamAndBuffer) {
  TTempDir t;
  const Bytes opf = Text(30000, 6);
  WriteFile(t / "a.zip", MakeZip({Stored("x*.txt", "star"), Deflated("OEBPS/content.opf", opf), Stored("xa.txt", "a")}));
  TUnzipper z;
  z->SetZipName(t / "a.zip");
  z->DoAll = true;  // does not apply to a single entry
  // At any start position of the stream.
  host::TStringStream s("HEAD");
  // The write position is left after "HEAD", so the entry must be appended there; a writer that
  // rewound to the start would overwrite the prefix and fail the comparison.
  s.Seek(0, host::soEnd);
  EXPECT_EQ(z->UnZipToStream(s, "OEBPS/content.opf"), 1);
  EXPECT_EQ(s.DataString(), "HEAD" + opf);
  // A name is a name, not a pattern: "x*.txt" is that entry only.
  host::TStringStream one;
  EXPECT_EQ(z->UnZipToStream(one, "x*.txt"), 1);
  EXPECT_EQ(one.DataString(), "star");
  // A block made for the caller.
  std::uint8_t* block = nullptr;
  // The name uses "\" here and "/" in the stream calls, and both are expected to find the same
  // entry.
  EXPECT_EQ(z->UnZipToBuffer(block, "OEBPS\\content.opf"), 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(block), opf.size()), opf);
  delete[] block;
  // A caller's block too small for the entry is never written past.
  std::vector<std::uint8_t> guarded(200, 0xEE);
  // The pointer is non-null and a size of 100 is passed, so the component is expected to use this
  // block rather than allocate one; bytes 100 to 199 are 0xEE sentinels.
  std::uint8_t* small = guarded.data();
  // The 30000-byte entry cannot fit in 100 bytes, so nothing counts as extracted; only the
  // sentinels past byte 100 are checked, not what lies before them.
  EXPECT_EQ(z->UnZipToBuffer(small, "OEBPS/content.opf", 100), 0);
  EXPECT_TRUE(std::all_of(guarded.begin() + 100, guarded.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// Names that differ only in case, or repeat, still give one entry: the one
// spelled as asked, else the first that matches ignoring case.
TEST(SingleEntry, OneEntryOfManyWithTheName) {
  TTempDir t;
  const Bytes big(5000, 'L'), bigger(8000, 'M');
  // The sizes differ (5, 5000 and 8000 bytes), so the bytes read back show which of the three
  // entries was chosen.
  WriteFile(t / "n.zip", MakeZip({Stored("a.txt", "small"), Stored("A.txt", big), Stored("a.txt", bigger)}));
  TUnzipper z;
  z->SetZipName(t / "n.zip");
  struct {
    const char* Name;
    Bytes Want;
  } cases[] = {{"a.txt", "small"}, {"A.txt", big}, {"A.TXT", "small"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::uint8_t* block = nullptr;
    EXPECT_EQ(z->UnZipToBuffer(block, c.Name), 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(reinterpret_cast<char*>(block), c.Want.size()), c.Want);
    delete[] block;
    host::TStringStream s;
    // The stream path must choose the same entry as the buffer path for each name.
    EXPECT_EQ(z->UnZipToStream(s, c.Name), 1);
    EXPECT_EQ(s.DataString(), c.Want);
  }
}

// A block of the stated size is made only when the compressed data could
// expand to it; a forged size is skipped, not allocated.
TEST(SingleEntry, UnbelievableSizeIsNotAllocated) {
  TTempDir t;
  TEntry inflated = Deflated("inflated.bin", Bytes(5000, 'x'));
  // The header claims 0xF0000000 bytes while the deflated data comes from only 5000, a ratio the
  // test treats as unbelievable.
  inflated.Size = 0xF0000000;
  TEntry stored = Stored("stored.bin", "short");
  // Stored data cannot expand, so a stated size of 6 for 5 stored bytes is already more than the
  // data can give.
  stored.Size = 6;
  WriteFile(t / "h.zip", MakeZip({inflated, stored, Deflated("fine.bin", Bytes(100000, 'y'))}));
  TUnzipper z;
  z->SetZipName(t / "h.zip");
  std::vector<zip::TSkipReason> skipped;
  // Each skip reason is recorded so the test can require exactly one srCreateError per forged
  // entry and no allocation.
  z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString&, int) { skipped.push_back(r); };
  for (const char* name : {"inflated.bin", "stored.bin"}) {
    SCOPED_TRACE(name);
    skipped.clear();
    std::uint8_t* block = nullptr;
    EXPECT_EQ(z->UnZipToBuffer(block, name), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(skipped, std::vector<zip::TSkipReason>{zip::srCreateError});
  }
  std::uint8_t* block = nullptr;
  // 100000 repeated bytes deflate to very little, yet this ratio must still be accepted and the
  // block filled.
  EXPECT_EQ(z->UnZipToBuffer(block, "fine.bin"), 1);  // a ratio deflate can reach
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Bytes(reinterpret_cast<char*>(block), 100000), Bytes(100000, 'y'));
  delete[] block;
}

TEST(SingleEntry, FileIsOK) {
  TTempDir t;
  TEntry bad = Deflated("bad.txt", Text(9000));
  // Flipping one CRC bit leaves the data intact, so only the check against the stored CRC can
  // notice.
  bad.Crc ^= 0x100;
  // The same name twice: each index tests its own entry.
  TEntry twinBad = Stored("twin.txt", "second");
  twinBad.Crc ^= 1;
  WriteFile(t / "f.zip", MakeZip({Deflated("good.txt", Text(9000)), bad, Stored("twin.txt", "first"), twinBad}));
  TUnzipper z;
  z->SetZipName(t / "f.zip");
  // The directory is read first so that each index below refers to archive order.
  z->ReadZip();
  EXPECT_TRUE(z->FileIsOK(0));
  EXPECT_FALSE(z->FileIsOK(1));
  EXPECT_FALSE(z->FileIsOK(3));
  // Index 2 shares its name with the bad index 3 and still passes, so the check goes by index, not
  // by name.
  EXPECT_TRUE(z->FileIsOK(2));
  // Answers come from memory now: the archive is not read again.
  fs::rename(t / "f.zip", t / "gone.zip");
  EXPECT_TRUE(z->FileIsOK(0));
  EXPECT_FALSE(z->FileIsOK(1));
  // Forgetting the answer for index 0 makes the next query open the archive, which no longer
  // exists under that name.
  z->ResetFileIsOK(0);
  EXPECT_THROW(z->FileIsOK(0), host::EFOpenError);
  // Four entries means index 4 is out of range and raises a list error rather than a file error.
  EXPECT_THROW(z->FileIsOK(4), host::EListError);
}

TEST(SingleEntry, QueriesCommentsAndList) {
  TTempDir t;
  TEntry a = Deflated("OEBPS/a.txt", Bytes(1000, 'a'));
  a.DosTime = 0x5A2A7000;  // 2025-01-10 14:00:00
  TEntry b = Stored("b.txt", "bee");
  b.Flags = 0;
  TArchiveOptions o;
  o.Comment = "archive note";
  WriteFile(t / "q.zip", MakeZip({a, b}, o));
  TUnzipper z;
  z->SetZipName(t / "q.zip");
  z->ReadZip();
  ASSERT_EQ(z->Count(), 2);
  EXPECT_EQ(z->CompressMethodStr(0), "DEF");
  EXPECT_EQ(z->CompressMethodStr(1), "STOR");
  // The folder part keeps its trailing separator and shows "\" where the archive stored "/".
  EXPECT_EQ(z->Pathname(0), "OEBPS\\");
  EXPECT_EQ(z->DiskNo(0), 1);
  EXPECT_TRUE(z->ZipHasComment());
  EXPECT_EQ(z->ZipComment(), "archive note");
  // The archive is deleted before the second query, so the comment must have been kept from the
  // first read.
  fs::remove(t / "q.zip");
  EXPECT_EQ(z->ZipComment(), "archive note");  // read once, kept
  host::TStringList lines;
  z->FillList(lines);
  ASSERT_EQ(lines.Count(), 2);
  // FillList writes tab-separated fields: name, mm/dd/yy date, 12-hour time, the two sizes
  // right-aligned in 8 columns, the rate as "%3d%%", then the method and folder in lower case. The
  // compressed size and rate are computed from the deflated data actually written, since that size
  // is not fixed in advance.
  EXPECT_EQ(lines[0], "a.txt\t01/10/25\t02:00pm\t    1000\t" + host::Format("%8d", {static_cast<int>(a.Data.size())}) +
                          "\t" + host::Format("%3d%%", {zip::CRate(1000, static_cast<std::int64_t>(a.Data.size()))}) +
                          "\tdef\toebps\\");
  // Three stored bytes out of three give CRate(3, 3), which prints as 100%, and the empty folder
  // part leaves the last field empty.
  EXPECT_EQ(lines[1], "b.txt\t01/01/25\t12:00am\t       3\t       3\t100%\tstor\t");
  // Only indices 0 and 1 exist, so asking for 2 raises a list error.
  EXPECT_THROW(z->Filename(2), host::EListError);
}

TEST(ZipName, CaseMattersAndSortModes) {
  TTempDir t;
  TEntry big = Stored("b/2.txt", Bytes(300, 'x'));
  big.DosTime = 0x5A210000;
  TEntry mid = Stored("a/1.txt", Bytes(200, 'y'));
  mid.DosTime = 0x5C210000;
  TEntry small = Stored("c.txt", "z");
  small.DosTime = 0x58210000;
  WriteFile(t / "book.epub", MakeZip({big, mid, small}));
  // These names differ only in case, and on a case-sensitive file system they are two different
  // archives holding 3 and 1 entries.
  WriteFile(t / "Book.epub", MakeZip({Stored("other.txt", "o")}));
  TUnzipper z;
  z->SetZipName(t / "book.epub");
  z->ReadZip();
  EXPECT_EQ(z->Count(), 3);
  // Switching to a name that differs only in case must open the other archive, not keep the
  // directory already read.
  z->SetZipName(t / "Book.epub");
  z->ReadZip();
  ASSERT_EQ(z->Count(), 1);
  EXPECT_EQ(z->Filename(0), "other.txt");

  z->SetZipName(t / "book.epub");
  z->ReadZip();
  // ByNone keeps archive order. ByName compares folder then name. ByDate puts the highest stamp
  // (mid's) first. ByUnCompressedSize puts the largest first (300, 200, 1). ByFileName ignores the
  // folder, so "1.txt" < "2.txt" < "c.txt".
  struct {
    zip::TZipSortMode Mode;
    std::vector<std::string> Order;
  } cases[] = {
      {zip::ByNone, {"b\\2.txt", "a\\1.txt", "c.txt"}},
      {zip::ByName, {"a\\1.txt", "b\\2.txt", "c.txt"}},
      {zip::ByDate, {"a\\1.txt", "b\\2.txt", "c.txt"}},
      {zip::ByUnCompressedSize, {"b\\2.txt", "a\\1.txt", "c.txt"}},
      {zip::ByFileName, {"a\\1.txt", "b\\2.txt", "c.txt"}},
  };
  for (const auto& c : cases) {
    // Each sort starts from the order the previous case left, so every expected order must hold
    // whatever came before it.
    z->Sort(c.Mode);
    std::vector<std::string> got;
    for (int i = 0; i < z->Count(); i++) got.push_back(z->FullName(i));
    EXPECT_EQ(got, c.Order) << c.Mode;
  }
}

// An empty destination is the current folder, never the root.
TEST(ZipName, EmptyDestDirIsTheCurrentFolder) {
  TTempDir t;
  // A leading "/" makes the first name absolute; it must still land inside the current folder, not
  // at the root.
  WriteFile(t / "r.zip", MakeZip({Stored("/rootfile-zwk.txt", "r"), Stored("sub/x.txt", "x")}));
  const fs::path before = fs::current_path();
  // The archive name is relative and no destination is set, so the destination stays empty while
  // the temporary folder is current.
  fs::current_path(t.Path);
  TUnzipper z;
  z->SetZipName("r.zip");
  z->RecreateDirs = true;
  z->DoAll = true;
  z->OverwriteMode = zip::Always;
  const int n = z->UnZip();
  // The working folder is restored before any check so that a failure does not leave later tests
  // running inside the temporary folder.
  fs::current_path(before);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ReadFile(t / "rootfile-zwk.txt"), "r");
  EXPECT_EQ(ReadFile(t / "sub/x.txt"), "x");
  // A file at the root would mean the leading "/" was honoured.
  EXPECT_FALSE(fs::exists("/rootfile-zwk.txt"));
}

namespace {

// "  key:   value" lines of one entry of zipinfo -v, and its comment.
struct TZipinfoEntry {
  // Key-to-value map for one entry; a key seen twice keeps its last value.
  std::map<std::string, std::string> Fields;
  // The comment's lines are joined with no separator between them.
  std::string Comment;
};

// Lines before the first entry header belong to the archive as a whole and are skipped. Each later
// line is either a comment line, a field or ignored.
std::vector<TZipinfoEntry> Zipinfo(const std::string& text) {
  std::vector<TZipinfoEntry> entries;
  std::istringstream in(text);
  std::string line;
  bool inComment = false;
  while (std::getline(in, line)) {
    // Each entry header starts a new record, so the records come out in the order zipinfo prints
    // them.
    if (line.rfind("Central directory entry #", 0) == 0) {
      entries.emplace_back();
      continue;
    }
    if (entries.empty()) continue;
    if (line.find("file comment begins") != std::string::npos) {
      inComment = true;
      continue;
    }
    if (line.find("file comment ends") != std::string::npos) {
      inComment = false;
      continue;
    }
    if (inComment) {
      entries.back().Comment += line;
      continue;
    }
    // A field line starts with two spaces and holds ":  ". For "  compressed size:  1234 bytes"
    // the key is "compressed size" and the value, after leading spaces are stripped, is "1234
    // bytes".
    const auto colon = line.find(":  ");
    if (line.rfind("  ", 0) != 0 || colon == std::string::npos) continue;
    std::string key = line.substr(2, colon - 2), value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    entries.back().Fields[key] = value;
  }
  return entries;
}

}  // namespace

TEST(SingleEntry, PropertiesMatchZipinfo) {
  TTempDir t;
  WriteFile(t / "a.txt", Text(3000, 1));
  WriteFile(t / "n.txt", Random(900, 2));
  WriteFile(t / "d/e/s.txt", Text(500, 3));
  // Info-ZIP builds three entries: a.txt deflated with a one-line entry comment read from standard
  // input, n.txt stored (-0) and d/e/s.txt encrypted with a password. zipinfo -v then describes
  // them as the reference.
  ASSERT_EQ(RunShell("cd " + t.Str() + " && printf 'note for a\\n' | zip -q -c m.zip a.txt && zip -q -0 m.zip n.txt && "
                     "zip -q -P pw m.zip d/e/s.txt && zipinfo -v m.zip > info.txt"),
            0);
  const auto info = Zipinfo(ReadFile(t / "info.txt"));
  TUnzipper z;
  z->SetZipName(t / "m.zip");
  z->ReadZip();
  ASSERT_EQ(z->Count(), 3);
  ASSERT_EQ(info.size(), 3u);
  // Component index i is compared with the i-th zipinfo record, so both must list the entries in
  // the same order.
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    const auto& f = info[static_cast<size_t>(i)].Fields;
    // at() throws for any method name outside this map, so an unexpected method fails the test
    // instead of passing silently.
    const std::map<std::string, std::string> methods = {{"deflated", "DEF"}, {"none (stored)", "STOR"}};
    EXPECT_EQ(z->CompressMethodStr(i), methods.at(f.at("compression method")));
    EXPECT_EQ(z->IsEncrypted(i), f.at("file security status") == "encrypted");
    EXPECT_EQ(std::to_string(z->CompressedSize(i)) + " bytes", f.at("compressed size"));
    EXPECT_EQ(std::to_string(z->UnCompressedSize(i)) + " bytes", f.at("uncompressed size"));
    // The CRC is printed as eight lower-case hex digits to match zipinfo's text exactly.
    EXPECT_EQ(host::LowerCase(host::Format("%.8x", {static_cast<std::int64_t>(z->Crc(i))})), f.at("32-bit CRC value (hex)"));
    EXPECT_EQ("disk " + std::to_string(z->DiskNo(i)), f.at("disk number on which file begins"));
    EXPECT_EQ(std::to_string(z->FileComment(i).size()) + " characters", f.at("length of file comment"));
    EXPECT_EQ(z->FileComment(i), info[static_cast<size_t>(i)].Comment);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int y, mo, d, h, mi, s, ms;
    host::DecodeDate(z->DateTime(i), y, mo, d);
    host::DecodeTime(z->DateTime(i), h, mi, s, ms);
    // The date is rebuilt as zipinfo prints it, for example "2025 Jan 10 14:00:00", with the month
    // name from the table.
    EXPECT_EQ(host::Format("%d %s %2.2d %2.2d:%2.2d:%2.2d", {y, months[mo - 1], d, h, mi, s}),
              f.at("file last modified on (DOS date/time)"));
  }
  // The entry comment is read once and kept.
  fs::remove(t / "m.zip");
  // The archive is gone, so this answer must have been kept from the loop above.
  EXPECT_EQ(z->FileComment(0), "note for a");
}

TEST(SingleEntry, ArchiveFromACallersStream) {
  // The stream is created with new because the component takes ownership of it on the next line.
  auto* s = new host::TStringStream(MakeZip({Deflated("in/memory.txt", Text(4000))}));
  TUnzipper z;
  z->SetArchiveStream(s);  // the component owns it now
  EXPECT_TRUE(z->KeepZipOpen);
  host::TStringStream out;
  // The entry was stored as "in/memory.txt" but is asked for with "\".
  EXPECT_EQ(z->UnZipToStream(out, "in\\memory.txt"), 1);
  EXPECT_EQ(out.DataString(), Text(4000));
  // The archive size is taken from the caller's stream, not from any file.
  EXPECT_EQ(z->ZipSize(), s->GetSize());
  // Passing nullptr hands the stream back, which clears the directory (Count is 0) and leaves the
  // test to delete the stream itself.
  z->SetArchiveStream(nullptr);  // handed back
  EXPECT_EQ(z->Count(), 0);
  delete s;
}

// A whole-archive run reads its directory without keeping an object per
// entry: what it answers afterwards is read again from the archive, and
// must be what a directory read to be looked at answers, field for field,
// sorted too. An archive that changed since is not read from as if it had not.
TEST(UnZip, EntriesAfterARunAnswerAsAfterReadZip) {
  TTempDir t;
  const std::string zipPath = t / "c.zip";
  // Five entries with different dates, methods, comments and attributes, including a folder entry
  // "a/" and a non-ASCII name; the seconds (6 + 2*i) are even because DOS stamps store seconds in
  // steps of two.
  WriteFile(t / "mk.py",
            "import zipfile,sys\n"
            "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
            " for i,(n,d,c,m) in enumerate([('b/two.txt','x'*3000,b'second',8),('a/','',b'',0),\n"
            "     ('caf\\u00e9.txt','\\u00e9'*10,b'',0),('a/one.txt','hello',b'first one',8),('z.bin','\\0'*70000,b'',8)]):\n"
            "  zi=zipfile.ZipInfo(n,(2020+i,1+i,2+i,3+i,4+i,6+2*i)); zi.compress_type=m; zi.comment=c\n"
            "  zi.external_attr=(0o640+i)<<16; z.writestr(zi,d)\n");
  ASSERT_EQ(std::system(("python3 " + (t / "mk.py") + " " + zipPath).c_str()), 0);
  // One component only reads the directory to look at it; the other extracts everything and is
  // queried afterwards.
  TUnzipper looked, ran;
  looked->SetZipName(zipPath);
  looked->ReadZip();
  ran->SetZipName(zipPath);
  ran->SetDestDir(t / "out");
  ran->RecreateDirs = true;
  ran->DoAll = true;
  ran->OverwriteMode = zip::Always;
  // Five entries give four extractions; the folder entry "a/" is not counted.
  EXPECT_EQ(ran->UnZip(), 4);
  ASSERT_EQ(ran->Count(), looked->Count());
  ASSERT_EQ(ran->Count(), 5);
  auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    for (int i = 0; i < looked->Count(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ran->FullName(i), looked->FullName(i));
      EXPECT_EQ(ran->Filename(i), looked->Filename(i));
      EXPECT_EQ(ran->Pathname(i), looked->Pathname(i));
      EXPECT_EQ(ran->CompressMethodStr(i), looked->CompressMethodStr(i));
      EXPECT_EQ(ran->DateTime(i), looked->DateTime(i));
      EXPECT_EQ(ran->Crc(i), looked->Crc(i));
      EXPECT_EQ(ran->CompressedSize(i), looked->CompressedSize(i));
      EXPECT_EQ(ran->UnCompressedSize(i), looked->UnCompressedSize(i));
      EXPECT_EQ(ran->ExternalFileAttributes(i), looked->ExternalFileAttributes(i));
      EXPECT_EQ(ran->HasComment(i), looked->HasComment(i));
      EXPECT_EQ(ran->FileComment(i), looked->FileComment(i));
      // Raw header fields, offsets included, must match too, not just the derived answers.
      const zip::TZipHeaderInfo &a = ran->Entry(i), &b = looked->Entry(i);
      EXPECT_EQ(a.version_made_by, b.version_made_by);
      EXPECT_EQ(a.general_purpose_bit_flag, b.general_purpose_bit_flag);
      EXPECT_EQ(a.last_mod_file_date_time, b.last_mod_file_date_time);
      EXPECT_EQ(a.filename_length, b.filename_length);
      EXPECT_EQ(a.extra_field_length, b.extra_field_length);
      EXPECT_EQ(a.file_comment_length, b.file_comment_length);
      EXPECT_EQ(a.internal_file_attributes, b.internal_file_attributes);
      EXPECT_EQ(a.relative_offset, b.relative_offset);
      EXPECT_EQ(a.central_offset, b.central_offset);
    }
  };
  // The entry a run extracted is marked as such; the folder entry too.
  for (int i = 0; i < ran->Count(); i++) EXPECT_TRUE(ran->Entry(i).Selected) << i;
  // The looked-at side is marked the same way so the two are in the same state before they are
  // compared.
  for (int i = 0; i < looked->Count(); i++) looked->Entry(i).Selected = true;
  same("archive order");
  host::TStringList a, b;
  ran->FillList(a);
  looked->FillList(b);
  EXPECT_EQ(a.GetText(), b.GetText());
  // The comparison is repeated after each sort, so the reread entries must also order the same
  // way.
  for (zip::TZipSortMode mode : {zip::ByName, zip::ByDate, zip::ByRate}) {
    ran->Sort(mode);
    looked->Sort(mode);
    same("sorted");
  }

  TUnzipper again;
  again->SetZipName(zipPath);
  again->SetDestDir(t / "out2");
  again->DoAll = true;
  again->OverwriteMode = zip::Always;
  EXPECT_EQ(again->UnZip(), 4);
  // The archive is replaced by 100 bytes that are no zip, and its time is set five hours back.
  WriteFile(t / "c.zip", std::string(100, 'x'));
  fs::last_write_time(t / "c.zip", fs::last_write_time(t / "c.zip") - std::chrono::hours(5));
  // The run's entries are read again from the archive, so a changed file must raise EBadZipFile
  // rather than answer from the old directory.
  EXPECT_THROW(again->FullName(0), zip::EBadZipFile);
  looked->Sort(zip::ByNone);
  // The component that only read the directory kept its entries and still answers from them.
  EXPECT_EQ(looked->FullName(0), "b\\two.txt");  // read to be looked at: kept whatever becomes of the file
}
