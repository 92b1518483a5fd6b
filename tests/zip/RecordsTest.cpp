#include <gtest/gtest.h>

#include <memory>

#include "host/rtl/classes.h"
#include "tests/zip/ZipFixture.h"
#include "zip/zipbufstrm.h"
#include "zip/zipdir.h"
#include "zip/ziputil.h"

using namespace ztest;

TEST(EndRecord, Search) {
  const std::vector<TEntry> two = {Stored("a.txt", "alpha"), Stored("b.txt", "beta")};
  TArchiveOptions withComment;
  withComment.Comment = "a comment";
  // A comment that carries a whole end record of its own (zero entries).
  TArchiveOptions fake;
  fake.Comment = "look: " + MakeZip({}, {});
  TArchiveOptions junk;
  junk.Trailing = Bytes(100, 'J');
  TArchiveOptions longest;
  longest.Comment = Bytes(65535, 'c');  // the longest comment there is
  struct {
    const char* Name;
    Bytes Archive;
    bool Found;
    int Entries;
    const char* Comment;
  } cases[] = {
      {"21 bytes", Bytes(21, '\0'), false, 0, ""},
      {"plain", MakeZip(two), true, 2, ""},
      {"with a comment", MakeZip(two, withComment), true, 2, "a comment"},
      // The later occurrence wins, as with unzip: the comment's own record.
      {"fake record in the comment", MakeZip(two, fake), true, 0, nullptr},
      {"trailing junk", MakeZip(two, junk), true, 2, ""},
      {"comment of 65535 bytes", MakeZip(two, longest), true, 2, nullptr},
      {"record 65558 bytes before the end", MakeZip(two, longest) + "J", false, 0, ""},
  };
  for (const auto& c : cases) {
    host::TStringStream s(c.Archive);
    zip::TEndCentral end;
    ASSERT_EQ(end.ReadFromStream(s), c.Found) << c.Name;
    if (!c.Found) continue;
    EXPECT_EQ(end.num_entries, c.Entries) << c.Name;
    if (c.Comment) {
      EXPECT_EQ(end.GetZipComment(s).value_or(""), c.Comment) << c.Name;
    }
  }
}

TEST(Entry, DateRepair) {
  struct {
    std::uint32_t In, Out;
  } cases[] = {
      {0x5A210000, 0x5A210000},  // valid: kept bit for bit
      {0x5A000000, 0x5A210000},  // month 0, day 0 -> 1, 1
      {0x5A21CFBF, 0x5A21C77D},  // 25:61:62 -> 24:59:58
      {0xFFFF0000, 0xEF9F0000},  // year 2107, month 15 -> 2099, 12
  };
  for (const auto& c : cases) EXPECT_EQ(zip::GoodTimeStamp(c.In), c.Out) << std::hex << c.In;
}

TEST(Entry, NamesFromOemOrUtf8) {
  struct {
    Bytes Raw;
    std::uint16_t Flags;
    const char* Want;  // UTF-8 of the expected 1252 text
    std::uint16_t MadeBy = 0;
  } cases[] = {
      {"OEBPS/content.opf", 0, "OEBPS\\content.opf"},
      {"\x82t\x82.txt", 0, "été.txt"},
      {"\xc3\xa9t\xc3\xa9.txt", 0x800, "été.txt"},
      {"\xe2\x82\xac.txt", 0x800, "€.txt"},
      {"\xb0.txt", 0, "?.txt"},  // a box-drawing shade has no 1252 form
      {Bytes("a.txt\0/../../x", 14), 0, "a.txt"},  // a NUL ends the name
      // Unix archivers write the file system's UTF-8 without the flag; a
      // name that is no UTF-8, or one from a DOS archiver, stays OEM.
      {"\xc3\xa9t\xc3\xa9.txt", 0, "été.txt", 0x031E},
      {"\xc3\xa9t\xc3\xa9.txt", 0, "été.txt", 0x1314},
      {"\x82t\x82.txt", 0, "été.txt", 0x031E},
      {"\xc3\xa9.txt", 0, "??.txt", 0x0014},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zip::ConvertEntryName(c.Raw, c.Flags, c.MadeBy), host::Ansi(c.Want)) << c.Want;
}

TEST(Entry, SplitsNameAndFolder) {
  zip::TZipHeaderInfo e;
  zip::local_file_header h;
  e.SetFromLocal(h, "OEBPS\\Text\\ch1.xhtml");
  EXPECT_EQ(e.directory, "OEBPS\\Text\\");
  EXPECT_EQ(e.filename, "ch1.xhtml");
  e.Setdirectory("META-INF");
  EXPECT_EQ(e.directory, "META-INF\\");
  EXPECT_EQ(e.filename_length, 18);
  // ":" belongs to the name; only "\" divides, and a drive stays in the
  // folder part for the extraction to remove.
  struct {
    const char* Full;
    const char* Directory;
    const char* Filename;
  } cases[] = {
      {"Dpkg::Compression.3perl.gz", "", "Dpkg::Compression.3perl.gz"},
      {"a:b.txt", "", "a:b.txt"},
      {"dir\\x:y.txt", "dir\\", "x:y.txt"},
      {"C:\\evil.txt", "C:\\", "evil.txt"},
      {"c:dir\\drive.txt", "c:dir\\", "drive.txt"},
  };
  for (const auto& c : cases) {
    e.SetFromLocal(h, c.Full);
    EXPECT_EQ(e.directory, c.Directory) << c.Full;
    EXPECT_EQ(e.filename, c.Filename) << c.Full;
  }
}

TEST(BufferStream, SeekAndShortReads) {
  Bytes data = Random(30000, 5);
  host::TStringStream under(data);
  zip::TS_BufferStream s(&under);
  // 22 bytes before the end, whichever sign the offset has.
  for (std::int64_t off : {-22, 22}) {
    EXPECT_EQ(s.Seek(off, host::soEnd), 30000 - 22);
    char tail[40];
    EXPECT_EQ(s.Read(tail, 40), 22);  // a read across the end gives what there is
    EXPECT_EQ(Bytes(tail, 22), data.substr(30000 - 22));
  }
  EXPECT_THROW(s.Seek(0, static_cast<host::TSeekOrigin>(7)), host::Exception);
  s.Seek(100, host::soBeginning);
  char a[10];
  s.Read(a, 10);
  EXPECT_EQ(s.GetPosition(), 110);
  s.PutBack('Z');
  EXPECT_EQ(s.GetPosition(), 109);
  // Seeks inside the bytes already read move in the buffer; a byte put
  // back is not the stream's, so a seek after it reads the stream again.
  char b[10];
  s.Seek(50, host::soBeginning);
  s.Seek(100, host::soBeginning);
  EXPECT_EQ(s.Read(b, 10), 10);
  EXPECT_EQ(Bytes(b, 10), data.substr(100, 10));
  s.Seek(5000, host::soBeginning);
  EXPECT_EQ(s.Read(b, 10), 10);
  EXPECT_EQ(Bytes(b, 10), data.substr(5000, 10));
  s.PutBack('Q');
  s.Seek(4000, host::soBeginning);
  s.Seek(5009, host::soBeginning);
  EXPECT_EQ(s.Read(b, 1), 1);
  EXPECT_EQ(b[0], data[5009]);
  EXPECT_EQ(zip::CRate(0, 5), 0);
  EXPECT_EQ(zip::CRate(10, 15), 100);
  EXPECT_EQ(zip::CRate(200, 1), 1);  // 0.5 rounds up
  host::AnsiString text = "abc";
  EXPECT_STREQ(zip::StringAsPChar(text), "abc");
  EXPECT_EQ(zip::PCharToStr(nullptr), "");
  EXPECT_EQ(zip::StrToPChar(""), nullptr);
  std::unique_ptr<char[]> copy(zip::StrToPChar("xyz"));
  EXPECT_STREQ(copy.get(), "xyz");
}

TEST(SortedZip, DuplicatesAndOrder) {
  auto entry = [](const char* dir, const char* name, std::uint32_t offset) {
    auto* e = new zip::TZipHeaderInfo();
    e->Setdirectory(dir);
    e->Setfilename(name);
    e->relative_offset = offset;
    return e;
  };
  zip::TSortedZip master(host::dupError);
  master.AddObject(entry("", "b", 10));
  master.AddObject(entry("", "a", 5));
  auto* dup = entry("", "c", 10);
  EXPECT_THROW(master.AddObject(dup), host::EListError);
  delete dup;
  EXPECT_EQ(master.Entry(0)->filename, "a");
  zip::TSortedZip byName(host::dupAccept);
  byName.OwnsObjects = false;
  byName.SortMode = zip::ByName;
  auto* first = entry("x\\", "same", 1);
  auto* second = entry("X\\", "SAME", 2);
  byName.AddObject(first);
  byName.AddObject(second);
  ASSERT_EQ(byName.Count(), 2);
  EXPECT_EQ(byName.Entry(0), second);  // equal names: the later one first
  EXPECT_THROW(byName.Put(0, first), host::EListError);
  delete first;
  delete second;
}
