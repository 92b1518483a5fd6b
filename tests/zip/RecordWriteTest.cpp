// The record writers: names stored so that our reader and the world's read
// them back as they were, records byte for byte as Info-ZIP writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "host/rtl/classes.h"
#include "host/rtl/strings.h"
#include "tests/support/Shell.h"
#include "tests/zip/ZipFixture.h"
#include "zip/zipdir.h"

using namespace ztest;

namespace {

constexpr std::uint16_t kDos = 20, kUnix = 0x031E;

// An entry with a distinct value in every field the records carry.
void Fill(zip::TZipHeaderInfo& e, const char* dirUtf8, const char* nameUtf8, std::uint16_t flags = 0,
          std::uint16_t madeBy = kDos) {
  e.Setdirectory(host::Ansi(dirUtf8));
  e.Setfilename(host::Ansi(nameUtf8));
  e.version_made_by = madeBy;
  e.version_needed_to_extract = 10;
  e.general_purpose_bit_flag = flags;
  e.compression_method = 0;
  e.last_mod_file_date_time = 0x5A2A6B21;
  e.crc32 = 0x12345678;
  e.compressed_size = 0x1111;
  e.uncompressed_size = 0x2222;
  e.disk_number_start = 0;
  e.internal_file_attributes = 1;
  e.external_file_attributes = 0x81A40000;
  e.relative_offset = 0x3333;
}

// The record fields besides the name, as text, so a failure shows them.
std::string Fields(const zip::TZipHeaderInfo& e, bool central) {
  std::ostringstream o;
  o << std::hex << "need=" << e.version_needed_to_extract
    << " flags=" << e.general_purpose_bit_flag << " method=" << e.compression_method
    << " time=" << e.last_mod_file_date_time << " crc=" << e.crc32 << " sizes=" << e.compressed_size << "/"
    << e.uncompressed_size << " lengths=" << e.filename_length << "/" << e.extra_field_length << "/"
    << e.file_comment_length << " offset=" << e.relative_offset;
  if (central)
    o << " made=" << e.version_made_by << " disk=" << e.disk_number_start << " attrs=" << e.internal_file_attributes
      << "/" << e.external_file_attributes;
  return o.str();
}

std::uint16_t U16(const Bytes& b, size_t at) { return zip::GetU16(reinterpret_cast<const std::uint8_t*>(&b[at])); }

// A stream that takes at most Room bytes and says it stands at Position.
class TTightStream : public host::TStream {
public:
  TTightStream(std::int64_t position, std::int32_t room) : Position(position), Room(room) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t count) override {
    const std::int32_t took = std::min(count, Room);
    Room -= took;
    Taken += took;
    return took;
  }
  std::int64_t Seek(std::int64_t, host::TSeekOrigin) override { return Position; }
  std::int64_t Position;
  std::int32_t Room, Taken = 0;
};

}  // namespace

// Every Windows-1252 character that code page 437 has goes to the one OEM
// byte our reader turns back into it, and every OEM byte the reader reads
// as a 1252 character is where that character goes.
TEST(RecordWrite, OemTableIsTheReadersInverse) {
  int mapped = 0;
  for (int a = 1; a < 256; a++) {
    if (a == '/' || a == '\\') continue;
    const int o = zip::AnsiCharToOem(static_cast<unsigned char>(a));
    if (o < 0) continue;
    mapped++;
    EXPECT_EQ(zip::ConvertEntryName(std::string(1, static_cast<char>(o)), 0), std::string(1, static_cast<char>(a)))
        << a;
  }
  for (int b = 0x80; b < 256; b++) {
    const std::string read = zip::ConvertEntryName(std::string(1, static_cast<char>(b)), 0);
    if (read != "?") EXPECT_EQ(zip::AnsiCharToOem(static_cast<unsigned char>(read[0])), b) << b;
  }
  EXPECT_EQ(mapped, 127 - 2 + 54);  // ASCII bar NUL and the separators, and 54 of the upper half
}

// Each name is written in a local and a central record and read back by our
// readers: the same name, the same fields, the entry describing the record.
TEST(RecordWrite, NamesReadBackAsWritten) {
  struct {
    const char* Dir;
    const char* Name;
    std::uint16_t Flags, MadeBy;
    Bytes Stored;  // the name's bytes in the records
    std::uint16_t StoredFlags;
    const char* ReadBack = nullptr;  // when not Dir + Name
  } cases[] = {
      {"", "readme.txt", 0, kDos, "readme.txt", 0},
      {"OEBPS\\Text", "ch1.xhtml", 0, kDos, "OEBPS/Text/ch1.xhtml", 0},
      {"", "été à Noël.txt", 8, kDos, "\x82t\x82 \x85 No\x89l.txt", 8},
      {"Ça", "ÆÅß½±µ.txt", 0, kDos, "\x80" "a/\x92\x8F\xE1\xAB\xF1\xE6.txt", 0},
      // 1252 bytes that stand for box-drawing characters in 437 are not
      // passed through: "ÃÌÍ" has no OEM form, "¼½»" has one of its own.
      {"", "ÃÌÍ.txt", 0, kDos, "\xc3\x83\xc3\x8c\xc3\x8d.txt", 0x800},
      {"", "¼½».txt", 0, kDos, "\xac\xab\xaf.txt", 0},
      // No 437 form: UTF-8 with the flag, never "?".
      {"", "Œuvre €5.txt", 0, kDos, "\xc5\x92uvre \xe2\x82\xac" "5.txt", 0x800},
      {"dir", "\x7F\xC2\x81.bin", 0, kDos, "dir/\x7F\xC2\x81.bin", 0x800},  // an undefined 1252 byte
      // A flagged name stays UTF-8.
      {"", "a.txt", 0x800, kDos, "a.txt", 0x800},
      {"", "été.txt", 0x800, kDos, "\xc3\xa9t\xc3\xa9.txt", 0x800},
      // A Unix archiver's record: beyond ASCII, UTF-8 with the flag, also
      // where the OEM bytes ("ßéé" is E1 82 82) would pass for UTF-8.
      {"", "plain.txt", 0, kUnix, "plain.txt", 0},
      {"", "été.txt", 0, kUnix, "\xc3\xa9t\xc3\xa9.txt", 0x800},
      {"", "ßéé", 0, kUnix, "\xc3\x9f\xc3\xa9\xc3\xa9", 0x800},
      {"", "ßéé", 0, kDos, "\xe1\x82\x82", 0},
      // "/" divides like "\".
      {"", "a/b.txt", 0, kDos, "a/b.txt", 0, "a\\b.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    zip::TZipHeaderInfo e;
    Fill(e, c.Dir, c.Name, c.Flags, c.MadeBy);
    e.extra_field_length = 9;  // not kept, so not written
    const std::string want = c.ReadBack ? host::Ansi(c.ReadBack) : e.FullName();
    host::TStringStream s(Bytes(7, 'x'));
    s.Seek(7, host::soBeginning);
    ASSERT_TRUE(e.SaveLocalToStream(s));
    EXPECT_EQ(e.relative_offset, 7u);
    const Bytes local = s.DataString().substr(7);
    EXPECT_EQ(local.size(), 30 + c.Stored.size());
    EXPECT_EQ(local.substr(30), c.Stored);
    EXPECT_EQ(U16(local, 6), c.StoredFlags);
    EXPECT_EQ(e.general_purpose_bit_flag, c.StoredFlags);
    EXPECT_EQ(e.LocalSize(), local.size());
    const std::int64_t central = s.GetPosition();
    e.extra_field_length = 9;  // each writer leaves it out
    ASSERT_TRUE(e.SaveCentralToStream(s));
    EXPECT_EQ(s.DataString().substr(static_cast<size_t>(central) + 46), c.Stored);
    EXPECT_EQ(e.CentralSize(), s.GetSize() - central);

    zip::TZipHeaderInfo local2, central2;
    s.Seek(7, host::soBeginning);
    ASSERT_TRUE(local2.ReadLocalFromStream(s));
    EXPECT_EQ(local2.FullName(), want);
    EXPECT_EQ(Fields(local2, false), Fields(e, false));
    host::TStream* ps = &s;
    s.Seek(central, host::soBeginning);
    ASSERT_TRUE(central2.ReadCentralFromStream(ps, nullptr, nullptr));
    EXPECT_EQ(central2.FullName(), want);
    central2.relative_offset = e.relative_offset;
    EXPECT_EQ(Fields(central2, true), Fields(e, true));
  }
}

// A record that could not be read back as it stands is not written, and the
// entry stays as it was; a stream that takes too little is a failure too.
TEST(RecordWrite, RefusesWhatWouldNotReadBack) {
  struct {
    const char* What;
    Bytes Name;
    bool Written;
  } names[] = {
      {"NUL inside", Bytes("a.txt\0../x", 10), false},
      {"65535 bytes", Bytes(65535, 'n'), true},
      {"65536 bytes", Bytes(65536, 'n'), false},
      {"65535 bytes in UTF-8", Bytes(21845, '\x80'), true},  // the euro sign: three bytes each
      {"65538 bytes in UTF-8", Bytes(21846, '\x80'), false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.What);
    zip::TZipHeaderInfo e;
    Fill(e, "", "");
    e.filename = n.Name;
    e.filename_length = 1;
    const std::string before = Fields(e, true);
    host::TStringStream s;
    EXPECT_EQ(e.SaveLocalToStream(s), n.Written);
    EXPECT_EQ(e.SaveCentralToStream(s), n.Written);
    if (!n.Written) {
      EXPECT_EQ(s.GetSize(), 0);
      EXPECT_EQ(Fields(e, true), before);
    }
  }

  // A comment's length without its text: an entry read from a central
  // record before its comment was fetched.
  zip::TZipHeaderInfo e;
  Fill(e, "", "noted.txt");
  e.SetNewFileComment("a note");
  e.filecomment.reset();
  host::TStringStream s;
  EXPECT_FALSE(e.SaveCentralToStream(s));
  EXPECT_EQ(s.GetSize(), 0);
  e.SetNewFileComment("a note");
  ASSERT_TRUE(e.SaveCentralToStream(s));
  host::TStream* ps = &s;
  s.Seek(0, host::soBeginning);
  zip::TZipHeaderInfo back;
  ASSERT_TRUE(back.ReadCentralFromStream(ps, nullptr, nullptr));
  EXPECT_EQ(back.Getfilecomment(s).value_or(""), "a note");

  // Past 4 GiB a local record's offset does not fit its field.
  TTightStream far(0x100000000, 1000);
  EXPECT_FALSE(e.SaveLocalToStream(far));
  EXPECT_EQ(far.Taken, 0);
  EXPECT_EQ(e.relative_offset, 0x3333u);
  const std::string before = Fields(e, true);
  for (bool central : {false, true}) {
    TTightStream tight(100, 20);
    EXPECT_FALSE(central ? e.SaveCentralToStream(tight) : e.SaveLocalToStream(tight));
    EXPECT_EQ(Fields(e, true), before);
  }
}

namespace {

struct TFile {
  const char* Name;  // UTF-8, "\\" between folders
  Bytes Data;
  std::uint16_t MadeBy = kDos;
};

constexpr const char* kArchiveComment = "Lorvind test archive";

// Stored entries written with our record writers: local record and data for
// each, then the central records and the end record with a comment. The
// entries are handed back as written.
Bytes ArchiveOf(const std::vector<TFile>& files, std::vector<std::unique_ptr<zip::TZipHeaderInfo>>& entries) {
  host::TStringStream s;
  for (const auto& f : files) {
    auto e = std::make_unique<zip::TZipHeaderInfo>();
    const std::string full = host::Ansi(f.Name);
    const auto cut = full.find_last_of('\\');
    e->Setdirectory(cut == std::string::npos ? "" : full.substr(0, cut + 1));
    e->Setfilename(full.substr(cut == std::string::npos ? 0 : cut + 1));
    e->version_made_by = f.MadeBy;
    e->compression_method = 0;
    e->version_needed_to_extract = 10;
    e->last_mod_file_date_time = 0x5A2A6B21;
    e->crc32 = Crc(f.Data);
    e->compressed_size = e->uncompressed_size = static_cast<std::uint32_t>(f.Data.size());
    EXPECT_TRUE(e->SaveLocalToStream(s)) << f.Name;
    s.Write(f.Data.data(), static_cast<std::int32_t>(f.Data.size()));
    entries.push_back(std::move(e));
  }
  const auto start = static_cast<std::uint32_t>(s.GetPosition());
  for (auto& e : entries) EXPECT_TRUE(e->SaveCentralToStream(s));
  zip::TEndCentral end;
  end.num_entries_this_disk = end.num_entries = static_cast<std::uint16_t>(entries.size());
  end.size_central_dir = static_cast<std::uint32_t>(s.GetPosition()) - start;
  end.offset_central_dir = start;
  end.SetNewZipComment(kArchiveComment);
  EXPECT_TRUE(end.SaveToStream(s));
  return s.DataString();
}

}  // namespace

// Python's zipfile (which takes an unflagged name as 437) and unzip list the
// names we wrote and find the archive sound. unzip 6.0 takes every name
// from a DOS host as OEM, flagged or not, and shows it in Latin-1, so the
// names that need UTF-8 come from an NTFS host here, and the OEM ones are
// shown in the Latin-1 that 1252 agrees with for them.
TEST(RecordWrite, NamesListTheSameInUnzipAndPython) {
  constexpr std::uint16_t kNtfs = 0x0B14;
  const std::vector<TFile> files = {
      {"readme.txt", "r"},
      {"OEBPS\\Text\\ch1.xhtml", "<html/>"},
      {"été à Noël.txt", "e"},
      {"Ça\\ÆÅß½±µ.txt", "oem"},
      {"¼½».txt", "quarter"},
      {"ÃÌÍ.txt", "not in 437", kNtfs},
      {"Œuvre €5.txt", "utf-8", kNtfs},
  };
  TTempDir t;
  const std::string zipPath = t / "ours.zip";
  std::vector<std::unique_ptr<zip::TZipHeaderInfo>> entries;
  WriteFile(zipPath, ArchiveOf(files, entries));
  std::string python, unzip;
  for (size_t i = 0; i < files.size(); i++) {
    const bool utf8 = entries[i]->general_purpose_bit_flag & 0x800;
    EXPECT_EQ(utf8, files[i].MadeBy == kNtfs) << files[i].Name;
    std::string n = files[i].Name;
    for (char& c : n)
      if (c == '\\') c = '/';
    python += n + "\n";
    unzip += (utf8 ? n : host::Ansi(n)) + "\n";
  }
  bool ok = false;
  EXPECT_EQ(testsupport::Shell("LC_ALL=C.UTF-8 unzip -Z1 " + zipPath, &ok), unzip);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RunShell("unzip -tq " + zipPath), 0);
  EXPECT_EQ(testsupport::Shell("python3 -c \"import zipfile,sys\n"
                               "z=zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "assert z.comment == b'Lorvind test archive', z.comment\n"
                               "sys.stdout.buffer.write(''.join(n+'\\n' for n in z.namelist()).encode())\" " +
                                   zipPath,
                               &ok),
            python);
  EXPECT_TRUE(ok);
  TUnzipper ours;
  ours->SetZipName(zipPath);
  ours->ReadZip();
  ASSERT_EQ(ours->Count(), static_cast<int>(files.size()));
  for (int i = 0; i < ours->Count(); i++) EXPECT_EQ(ours->FullName(i), host::Ansi(files[static_cast<size_t>(i)].Name));
}

// An end record claims its comment's length; the bytes must be there to
// follow it, or the archive's last record would run into whatever comes next.
TEST(RecordWrite, AnEndRecordWritesOnlyTheCommentItHolds) {
  zip::TEndCentral end;
  end.num_entries = end.num_entries_this_disk = 3;
  end.size_central_dir = 0x1234;
  end.offset_central_dir = 0x56789A;
  end.SetNewZipComment("note");
  host::TStringStream s;
  ASSERT_TRUE(end.SaveToStream(s));
  const Bytes rec = s.DataString();
  ASSERT_EQ(rec.size(), 26u);
  zip::TEndCentral back;
  host::TStringStream in(rec);
  ASSERT_TRUE(back.ReadFromStream(in));
  EXPECT_EQ(back.num_entries, 3);
  EXPECT_EQ(back.size_central_dir, 0x1234u);
  EXPECT_EQ(back.offset_central_dir, 0x56789Au);
  EXPECT_EQ(back.GetZipComment(in).value_or(""), "note");

  zip::TEndCentral unread;  // read from an archive, its comment not fetched
  unread.zip_comment_length = 4;
  host::TStringStream none;
  EXPECT_FALSE(unread.SaveToStream(none));
  zip::TEndCentral tooLong;
  tooLong.SetNewZipComment(std::string(70000, 'c'));
  EXPECT_FALSE(tooLong.SaveToStream(none));
  EXPECT_EQ(none.GetSize(), 0);
}

namespace {

// A record as ours is written from it: no extra field, and flag bit 11 for
// a name beyond ASCII from a Unix host.
Bytes AsWritten(Bytes rec, size_t head, size_t flagsAt, size_t extraAt, bool flagUtf8) {
  const size_t name = U16(rec, extraAt - 2), extra = U16(rec, extraAt);
  rec[extraAt] = rec[extraAt + 1] = 0;
  rec.erase(head + name, extra);
  if (flagUtf8) rec[flagsAt + 1] = static_cast<char>(rec[flagsAt + 1] | 0x08);
  return rec;
}

}  // namespace

// Entries of archives Info-ZIP's zip made, read by our readers and written
// again, give its records back: byte for byte without extra fields (-X),
// and otherwise with the extra field left out.
TEST(RecordWrite, RecordsAsInfoZipWritesThem) {
  TTempDir t;
  WriteFile(t / "d/sub/a.txt", "a");
  WriteFile(t / "d/été.txt", "summer");
  WriteFile(t / "big.txt", Text(5000));
  for (const char* option : {"-X", ""}) {
    SCOPED_TRACE(option);
    const std::string zipPath = t / (std::string("z") + option + ".zip");
    ASSERT_EQ(RunShell("cd " + t.Str() + " && printf 'on the folder\\n\\nnote on a\\n' | zip -q -c " + option + " " +
                       zipPath + " d d/sub d/sub/a.txt d/été.txt big.txt"),
              0);
    const Bytes z = ReadFile(zipPath);
    host::TStringStream s(z);
    zip::TEndCentral end;
    ASSERT_TRUE(end.ReadFromStream(s));
    ASSERT_EQ(end.num_entries, 5);
    std::int64_t at = end.offset_central_dir;
    int comments = 0, extras = 0;
    for (int i = 0; i < end.num_entries; i++) {
      s.Seek(at, host::soBeginning);
      zip::TZipHeaderInfo e;
      host::TStream* ps = &s;
      ASSERT_TRUE(e.ReadCentralFromStream(ps, nullptr, nullptr));
      SCOPED_TRACE(e.FullName());
      at = s.GetPosition();
      const Bytes central = z.substr(e.central_offset, static_cast<size_t>(at - e.central_offset));
      const size_t local = e.relative_offset;
      const Bytes localRec = z.substr(local, 30 + U16(z, local + 26) + U16(z, local + 28));
      const Bytes raw = central.substr(46, e.filename_length);
      const bool beyondAscii = std::any_of(raw.begin(), raw.end(), [](char c) { return c & 0x80; });
      comments += e.HasComment();
      extras += e.extra_field_length != 0;
      e.SetFileComment(e.Getfilecomment(s));

      host::TStringStream out(Bytes(local, '\0'));
      out.Seek(0, host::soEnd);
      ASSERT_TRUE(e.SaveLocalToStream(out));
      EXPECT_EQ(e.relative_offset, local);
      EXPECT_EQ(out.DataString().substr(local), AsWritten(localRec, 30, 6, 28, beyondAscii));
      const std::int64_t mine = out.GetPosition();
      ASSERT_TRUE(e.SaveCentralToStream(out));
      EXPECT_EQ(out.DataString().substr(static_cast<size_t>(mine)), AsWritten(central, 46, 8, 30, beyondAscii));
    }
    EXPECT_EQ(comments, 2);
    EXPECT_EQ(extras, *option ? 0 : 5);
  }
}
