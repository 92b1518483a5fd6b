// Archives the reader cannot read whole are refused or skipped with a reason
// of their own, never half-read as success or reported as damage; and the
// stated bounds of the pathological inputs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "host/rtl/files.h"
#include "tests/zip/ZipFixture.h"
#include "zip/ZWKUnZip.h"
#include "zip/zipexplode.h"
#include "zip/zipmatch.h"

using namespace ztest;
using host::AnsiString;

namespace {

std::string ReadZipError(const std::string& archive, zip::TIncompleteZipMode mode = zip::izAssumeMulti) {
  TUnzipper z;
  z->IncompleteZipMode = mode;
  z->SetZipName(archive);
  try {
    z->ReadZip();
  } catch (const host::Exception& e) {
    return e.Message;
  }
  return "read, " + std::to_string(z->Count()) + " entries";
}

std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    names.insert(fs::relative(it->path(), root).string());
  return names;
}

double Seconds(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// zip -fz writes a zip64 end record: once rebuilt from the first local
// header, that came out as one entry and success.
TEST(Refusals, Zip64Archive) {
  TTempDir t;
  WriteFile(t / "a.txt", Text(3000, 1));
  WriteFile(t / "b.txt", Text(3000, 2));
  ASSERT_EQ(RunShell("cd " + t.Str() + " && zip -q -fz z64.zip a.txt b.txt"), 0);
  EXPECT_EQ(ReadZipError(t / "z64.zip"), "Zip64 archives are not supported");
  EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + t / "out " + t / "z64.zip 2> " + t / "err"), 1);
  EXPECT_EQ(ReadFile(t / "err"), "Zip64 archives are not supported\n");
  EXPECT_FALSE(fs::exists(t / "out/b.txt"));
}

// 65,535 entries, one more than the list holds: a clear message (not a list
// index error) and, under LeakSanitizer, no record left behind.
TEST(Refusals, MoreEntriesThanTheReaderHolds) {
  TTempDir t;
  std::vector<TEntry> many;
  many.reserve(65535);
  for (int i = 0; i < 65535; i++) many.push_back(Stored(std::to_string(i), ""));
  TArchiveOptions noEnd;
  noEnd.NoEndRecord = true;
  WriteFile(t / "many.zip", MakeZip(many));
  WriteFile(t / "rebuilt.zip", MakeZip(many, noEnd));
  EXPECT_EQ(ReadZipError(t / "many.zip"), "The archive holds 65535 entries, more than the 65534 this reader can hold");
  EXPECT_EQ(ReadZipError(t / "rebuilt.zip", zip::izAssumeBad),
            "The archive holds at least 65535 entries, more than the 65534 this reader can hold");
  many.pop_back();
  WriteFile(t / "most.zip", MakeZip(many));
  EXPECT_EQ(ReadZipError(t / "most.zip"), "read, 65534 entries");
}

// Each kind of entry the reader cannot decode says so through its own
// reason; none is a bad CRC, and the run goes on to the good entry.
TEST(Refusals, UnsupportedEntriesSayWhy) {
  TTempDir t;
  auto method = [](const char* name, std::uint16_t m) {
    TEntry e = Stored(name, "some data that is not what the method says");
    e.Method = m;
    return e;
  };
  TEntry aes = method("aes.txt", 99);
  aes.Flags = 1;
  TEntry locked = Stored("locked.txt", Bytes(40, 'x'));
  locked.Flags = 1;
  TEntry huge = Stored("huge.bin", "");
  huge.Size = 0xFFFFFFFF;  // the 64-bit marker: the size is in a zip64 field
  WriteFile(t / "u.zip", MakeZip({method("d64.txt", 9), method("bz2.txt", 12), method("lzma.txt", 14), aes, locked,
                                  huge, Stored("good.txt", "fine")}));
  TUnzipper z;
  std::vector<std::string> events;
  z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString& name, int) {
    events.push_back(name + ":" + std::to_string(r));
  };
  z->OnBadCRC = [&](host::TObject*, std::uint32_t, std::uint32_t, int i) { events.push_back("crc " + std::to_string(i)); };
  std::vector<std::string> boxes;
  z->UI.MessageBox = [&](const AnsiString& text, const AnsiString&, zip::TZipBoxButtons) {
    boxes.push_back(text);
    return zip::zaOk;
  };
  z->SetZipName(t / "u.zip");
  z->SetDestDir(t / "out");
  z->DoAll = true;
  EXPECT_EQ(z->UnZip(), 1);
  const auto unknown = std::to_string(zip::srUnknownMethod);
  EXPECT_EQ(events, (std::vector<std::string>{"d64.txt:" + unknown, "bz2.txt:" + unknown, "lzma.txt:" + unknown,
                                              "aes.txt:" + std::to_string(zip::srUnsupportedEncryption),
                                              "locked.txt:" + std::to_string(zip::srNoPassword),
                                              "huge.bin:" + std::to_string(zip::srTooLarge)}));
  EXPECT_EQ(boxes, std::vector<std::string>(3, "Unknown Compression Method"));
  EXPECT_EQ(Tree(t / "out"), std::set<std::string>{"good.txt"});
  // The tool names each reason.
  EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + t / "out2 " + t / "u.zip 2> " + t / "err"), 2);
  EXPECT_EQ(ReadFile(t / "err"),
            "zwkunzip: skipped d64.txt: Unknown Compression Method (Deflate64)\n"
            "zwkunzip: skipped bz2.txt: Unknown Compression Method (BZip2)\n"
            "zwkunzip: skipped lzma.txt: Unknown Compression Method (LZMA)\n"
            "zwkunzip: skipped aes.txt: AES or strong encryption is not supported\n"
            "zwkunzip: skipped locked.txt: no password given\n"
            "zwkunzip: skipped huge.bin: sizes of 4 GiB or more (zip64) are not supported\n");
}

// Behind a stub that zip -A never accounted for, every stated offset is off
// and the directory is rebuilt from the local headers; the names still
// follow the central records' rule (UTF-8 from a Unix archiver).
TEST(Rebuild, StubNotAccountedForKeepsUtf8Names) {
  TTempDir t;
  WriteFile(t / "src/caf\xc3\xa9.txt", Text(2000, 3));
  ASSERT_EQ(RunShell("cd " + t / "src" + " && zip -q ../plain.zip *"), 0);
  WriteFile(t / "stub.bin", Bytes(5000, 'S'));
  ASSERT_EQ(RunShell("cat " + t / "stub.bin " + t / "plain.zip > " + t / "stubbed.zip"), 0);
  TUnzipper z;
  z->SetZipName(t / "stubbed.zip");
  z->ReadZip();
  ASSERT_EQ(z->Count(), 1);
  EXPECT_EQ(z->FullName(0), "caf\xe9.txt");
  EXPECT_EQ(z->ExternalFileAttributes(0) >> 16, 0100644u);  // from the central record too
  EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + t / "out " + t / "stubbed.zip"), 0);
  EXPECT_EQ(ReadFile(t / "out/caf\xc3\xa9.txt"), Text(2000, 3));
}

// Two names that differ in the archive but read alike in Windows-1252:
// the later one is skipped, never written over the earlier one.
TEST(Names, CollapsedNamesDoNotOverwriteEachOther) {
  TTempDir t;
  TEntry a = Stored("\xe6\x97\xa5\xe6\x9c\xac.txt", "first");   // 日本.txt
  TEntry b = Stored("\xe4\xb8\xad\xe6\x96\x87.txt", "second");  // 中文.txt
  a.Flags = b.Flags = 0x800;
  WriteFile(t / "n.zip", MakeZip({a, b, Stored("plain.txt", "p")}));
  TUnzipper z;
  std::vector<std::string> skipped;
  z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString& name, int) {
    skipped.push_back(host::ExtractFileName(name) + ":" + std::to_string(r));
  };
  z->SetZipName(t / "n.zip");
  z->SetDestDir(t / "out");
  z->DoAll = true;
  z->OverwriteMode = zip::Always;
  EXPECT_EQ(z->UnZip(), 2);
  EXPECT_EQ(skipped, std::vector<std::string>{"??.txt:" + std::to_string(zip::srNameTaken)});
  EXPECT_EQ(ReadFile(t / "out/??.txt"), "first");
  EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + t / "out2 " + t / "n.zip 2> " + t / "err"), 2);
  EXPECT_EQ(ReadFile(t / "err"), "zwkunzip: skipped ??.txt: another entry was written under this name\n");
  // A second run over the same folder replaces as the overwrite mode says.
  EXPECT_EQ(z->UnZip(), 2);
}

// A set of parts whose first part is missing changes nothing on disk.
TEST(MultiPart, UnreadableSetCreatesNothing) {
  TTempDir t;
  WriteFile(t / "big.bin", Random(200000, 21));
  WriteFile(t / "small.txt", Text(5000));
  ASSERT_EQ(RunShell("cd " + t.Str() + " && mkdir d && mkdir d/sub && cp small.txt d/sub/ && zip -q -r -s 64k set.zip d big.bin"), 0);
  int parts = 0;
  while (fs::exists(t / host::Format("set.z%2.2d", {parts + 1}))) parts++;
  ASSERT_GE(parts, 2);
  for (int i = 1; i <= parts; i++) fs::rename(t / host::Format("set.z%2.2d", {i}), t / host::Format("set.%3.3d", {i}));
  const std::string last = t / host::Format("set.%3.3d", {parts + 1});
  fs::rename(t / "set.zip", last);
  fs::remove(t / "set.001");
  TUnzipper z;
  z->SetZipName(last);
  z->SetDestDir(t / "out");
  z->DoAll = true;
  z->RecreateDirs = true;
  EXPECT_ANY_THROW(z->UnZip());
  EXPECT_FALSE(fs::exists(t / "out"));
  EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + t / "out2 " + last), 1);
  EXPECT_FALSE(fs::exists(t / "out2"));
}

namespace {

// Counts the reads the reader asks of the archive.
class TCountingStream : public host::TStringStream {
public:
  TCountingStream(AnsiString s, int& reads) : host::TStringStream(std::move(s)), FReads(reads) {}
  std::int32_t Read(void* buf, std::int32_t count) override {
    FReads++;
    return host::TStringStream::Read(buf, count);
  }

private:
  int& FReads;
};

}  // namespace

// Data written without known sizes is searched for its descriptor; bytes
// that only look like one must not each cost a read of the archive.
TEST(Bounds, ForgedDescriptorSignaturesCostNoReadEach) {
  Bytes data;
  for (int i = 0; i < 20000; i++) data += Bytes("PK\x07\x08", 4) + Bytes(12, static_cast<char>('a' + i % 20));
  TEntry e = Stored("streamed.bin", data);
  e.Descriptor = true;
  TArchiveOptions noEnd;
  noEnd.NoEndRecord = true;
  int reads = 0;
  TUnzipper z;
  z->SetArchiveStream(new TCountingStream(MakeZip({e}, noEnd), reads));
  z->IncompleteZipMode = zip::izAssumeBad;
  z->ReadZip();
  ASSERT_EQ(z->Count(), 1);
  EXPECT_EQ(z->CompressedSize(0), data.size());
  EXPECT_LT(reads, 100);
}

TEST(Bounds, PathologicalInputsFinishInSeconds) {
  std::string pattern;
  for (int i = 0; i < 200; i++) pattern += "*a";
  const std::string name(65535, 'a');
  bool matched = true;
  EXPECT_LT(Seconds([&] { matched = zip::IsMatch(pattern + "b", name); }), 5.0);
  EXPECT_FALSE(matched);
  // A megabyte of nothing but partial clears of the shrink code table.
  Bytes clears;
  std::uint32_t acc = 0;
  int n = 0;
  auto put = [&](std::uint32_t v) {
    for (int i = 0; i < 9; i++) {
      acc |= ((v >> i) & 1u) << n;
      if (++n == 8) clears += static_cast<char>(acc), acc = 0, n = 0;
    }
  };
  put('a');
  while (clears.size() < (1u << 20)) {
    put(256);
    put(2);
  }
  struct TMem : zip::IDecoderIO {
    explicit TMem(const Bytes& in) : In(in) {}
    std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override {
      const std::size_t k = std::min(max, In.size() - Pos);
      std::memcpy(dst, In.data() + Pos, k);
      Pos += k;
      return k;
    }
    void WriteOutput(const std::uint8_t*, std::size_t) override {}
    const Bytes& In;
    std::size_t Pos = 0;
  } io(clears);
  zip::TOldMethodError result = zip::oeBadCode;
  EXPECT_LT(Seconds([&] { result = zip::UnShrink(io); }), 5.0);
  EXPECT_EQ(result, zip::oeOk);
}

// A file that cannot be written is skipped with the system's cause, its
// partial file removed, and the run goes on: on a full disk a later, smaller
// entry may still fit. A small file system of its own (a private mount
// namespace) makes the disk full and then read-only.
TEST(WriteFailures, FullDiskAndReadOnlyFileSystemSayWhy) {
  TTempDir t;
  if (RunShell("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs " + t.Str() + "'") != 0)
    GTEST_SKIP() << "no private mount namespace here";
  fs::create_directories(t / "m");
  WriteFile(t / "a.zip", MakeZip({Stored("small1.txt", "first"), Stored("big.bin", Random(200000, 3)),
                                  Deflated("dir/small2.txt", Text(3000, 4))}));
  const std::string tool = ZWKUNZIP_TOOL, m = t / "m";
  struct {
    const char* Name;
    std::string Prepare;  // inside the namespace, before the run
    std::vector<std::string> Messages;
    std::string Left;  // what the folder holds after the run
  } cases[] = {
      {"full", "mount -t tmpfs -o size=64k tmpfs " + m,
       {"zwkunzip: skipped " + m + "/out/big.bin: cannot be written: no space left on the device"},
       "big.bin? no\ndir\ndir/small2.txt\nsmall1.txt\n"},
      {"read-only", "mount -t tmpfs -o size=64k tmpfs " + m + " && mkdir " + m + "/out && mount -o remount,ro " + m,
       {"zwkunzip: skipped " + m + "/out/small1.txt: cannot be created: the file system is read-only",
        "zwkunzip: skipped " + m + "/out/big.bin: cannot be created: the file system is read-only",
        "zwkunzip: skipped " + m + "/out/dir/small2.txt: its folder cannot be made: the file system is read-only"},
       "big.bin? no\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string script = c.Prepare + " && { " + tool + " -d " + m + "/out " + t / "a.zip" + " 2> " + t / "err" +
                               "; echo \\$? > " + t / "rc; cd " + m + "/out && { test -e big.bin && echo 'big.bin? yes' "
                               "|| echo 'big.bin? no'; find . -mindepth 1 | sed 's|^./||' | LC_ALL=C sort; } > " + t / "left; }";
    ASSERT_EQ(RunShell("unshare -m sh -c \"" + script + "\""), 0);
    EXPECT_EQ(ReadFile(t / "rc"), "2\n");
    Bytes expected;
    for (const std::string& line : c.Messages) expected += line + "\n";
    EXPECT_EQ(ReadFile(t / "err"), expected);
    EXPECT_EQ(ReadFile(t / "left"), c.Left);
  }
}

// Messages name the entry and say which of its facts is wrong.
TEST(Messages, SayWhichEntryAndWhat) {
  TTempDir t;
  TEntry shortOne = Stored("short.txt", "12345");
  shortOne.Size = 9;  // the data and their CRC are right, the stated size is not
  const Bytes text = Text(100, 6);
  TEntry longOne = Deflated("long.txt", text);
  longOne.Size = 99;
  WriteFile(t / "sizes.zip", MakeZip({shortOne, longOne, Stored("fine.txt", "fine")}));
  const std::string tool = ZWKUNZIP_TOOL;
  EXPECT_EQ(RunShell(tool + " -d " + t / "out " + t / "sizes.zip 2> " + t / "err"), 2);
  EXPECT_EQ(ReadFile(t / "err"),
            "zwkunzip: skipped short.txt: decoded to 5 bytes with the right CRC; the archive states 9\n"
            "zwkunzip: bad CRC long.txt (its data decode to more than the 99 bytes the archive states)\n");
  EXPECT_EQ(ReadFile(t / "out/fine.txt"), "fine");
  EXPECT_FALSE(fs::exists(t / "out/short.txt"));
  {
    TUnzipper z;
    std::vector<std::string> events;
    z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString& name, int) {
      events.push_back("skip " + name + " " + std::to_string(r) + ": " + z->FailureCause());
    };
    z->OnBadCRC = [&](host::TObject*, std::uint32_t, std::uint32_t, int i) {
      events.push_back("crc " + z->FullName(i) + ": " + z->FailureCause());
    };
    z->SetZipName(t / "sizes.zip");
    z->SetDestDir(t / "out2");
    z->DoAll = true;
    EXPECT_EQ(z->UnZip(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "skip short.txt " + std::to_string(zip::srWrongSize) +
                              ": decoded to 5 bytes with the right CRC; the archive states 9",
                          "crc long.txt: its data decode to more than the 99 bytes the archive states"}));
  }
  // An archive cut short in an entry's data names that entry.
  Bytes cut = MakeZip({Stored("a.txt", "alpha"), Stored("dir/b.txt", Random(5000, 7))}, [] {
    TArchiveOptions o;
    o.NoCentral = o.NoEndRecord = true;
    return o;
  }());
  cut.resize(cut.size() - 100);
  WriteFile(t / "cut.zip", cut);
  TUnzipper z;
  z->IncompleteZipMode = zip::izAssumeBad;
  z->SetZipName(t / "cut.zip");
  z->SetDestDir(t / "out3");
  z->DoAll = true;
  try {
    z->UnZip();
    ADD_FAILURE() << "a cut archive extracted";
  } catch (const zip::EFatalUnzipError& e) {
    EXPECT_EQ(e.Message, "Premature end of file reached while reading dir/b.txt");
  }
  EXPECT_EQ(ReadFile(t / "out3/a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(t / "out3/dir/b.txt"));
}
