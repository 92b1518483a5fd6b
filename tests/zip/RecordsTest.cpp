#include <gtest/gtest.h>

#include "host/rtl/classes.h"
#include "tests/zip/ZipFixture.h"
#include "zip/zipdir.h"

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
  TArchiveOptions far;
  far.Comment = Bytes(65530, 'c');  // the record lies beyond the searched tail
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
      {"fake record in the comment", MakeZip(two, fake), true, 2, nullptr},
      {"trailing junk", MakeZip(two, junk), true, 2, ""},
      {"comment of 65530 bytes", MakeZip(two, far), false, 0, ""},
  };
  for (const auto& c : cases) {
    host::TStringStream s(c.Archive);
    zip::TEndCentral end;
    ASSERT_EQ(end.ReadFromStream(s), c.Found) << c.Name;
    if (!c.Found) continue;
    EXPECT_EQ(end.num_entries, c.Entries) << c.Name;
    if (c.Comment) EXPECT_EQ(end.GetZipComment(s).value_or(""), c.Comment) << c.Name;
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
  } cases[] = {
      {"OEBPS/content.opf", 0, "OEBPS\\content.opf"},
      {"\x82t\x82.txt", 0, "été.txt"},
      {"\xc3\xa9t\xc3\xa9.txt", 0x800, "été.txt"},
      {"\xe2\x82\xac.txt", 0x800, "€.txt"},
      {"\xb0.txt", 0, "?.txt"},  // a box-drawing shade has no 1252 form
  };
  for (const auto& c : cases) EXPECT_EQ(zip::ConvertEntryName(c.Raw, c.Flags), host::Ansi(c.Want)) << c.Want;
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
}
