#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "host/rtl/files.h"
#include "tests/zip/ZipFixture.h"
#include "zip/ZWKUnZip.h"
#include "zip/zipcrypt.h"

using namespace ztest;
using host::AnsiString;

namespace {

std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    names.insert(fs::relative(it->path(), root).string());
  return names;
}

// Extracts everything under dest with folders, as the epub list does.
int ExtractAll(zip::TZWKUnZip& z, const std::string& archive, const std::string& dest) {
  z.SetZipName(archive);
  z.SetDestDir(dest);
  z.RecreateDirs = true;
  z.OverwriteMode = zip::Always;
  z.DoAll = true;
  return z.UnZip();
}

}  // namespace

TEST(UnZip, EpubWithStoredAndDeflatedEntries) {
  TTempDir t;
  const Bytes opf = "<package>" + Text(5000) + "</package>";
  WriteFile(t / "b.epub", MakeZip({Stored("mimetype", "application/epub+zip"), Stored("META-INF/", ""),
                                   Deflated("META-INF/container.xml", Text(700, 2)), Deflated("OEBPS/content.opf", opf),
                                   Deflated("OEBPS/empty.txt", "")}));
  TUnzipper z;
  EXPECT_EQ(ExtractAll(*z, t / "b.epub", t / "tmp"), 4);
  EXPECT_EQ(ReadFile(t / "tmp/mimetype"), "application/epub+zip");
  EXPECT_EQ(ReadFile(t / "tmp/OEBPS/content.opf"), opf);
  EXPECT_TRUE(fs::exists(t / "tmp/OEBPS/empty.txt"));
  EXPECT_EQ(host::FileAge(t / "tmp/OEBPS/content.opf"), 0x5A210000);  // the entry's own time
  // RootDir cuts the stored folder off.
  z->SetRootDir("OEBPS");
  EXPECT_EQ(z->RootDir(), "OEBPS\\");
  z->SetDestDir(t / "flat/");
  EXPECT_EQ(z->DestDir(), t / "flat");
  z->UnZip();
  EXPECT_EQ(ReadFile(t / "flat/content.opf"), opf);
}

TEST(UnZip, DirectoryReading) {
  TTempDir t;
  const std::vector<TEntry> entries = {Stored("a.txt", "alpha"), Deflated("d/b.txt", Text(3000))};
  TEntry desc16 = Deflated("c16.txt", Text(4000, 4));
  desc16.Descriptor = true;
  TEntry desc12 = Deflated("c12.txt", Text(4000, 5));
  desc12.Descriptor = true;
  desc12.DescriptorSignature = false;
  TEntry desc24 = Deflated("c24.txt", Text(4000, 6));
  desc24.Descriptor = true;
  desc24.Descriptor64 = true;
  const std::vector<TEntry> withDescriptors = {entries[0], desc16, desc12, desc24, entries[1]};
  TArchiveOptions noEnd;
  noEnd.NoEndRecord = true;
  TArchiveOptions badOffset;
  badOffset.CentralOffsetDelta = 7;
  TArchiveOptions sfx;
  sfx.Prefix = "MZ" + Bytes(14500, 'x');
  TArchiveOptions sfxNoEnd = sfx;
  sfxNoEnd.NoEndRecord = true;
  sfxNoEnd.Prefix.replace(100, 4, "PK\x03\x04");  // a false header inside the stub
  TArchiveOptions dup;
  dup.DuplicateCentral = 0;
  TArchiveOptions junk;
  junk.Trailing = Bytes(300, '\0');
  struct {
    const char* Name;
    const char* File;
    Bytes Archive;
    zip::TIncompleteZipMode Mode;
    int Count;  // -1: EIncompleteZip; -2: EListError, two records for one local header
  } cases[] = {
      {"plain", "p.zip", MakeZip(entries), zip::izAssumeMulti, 2},
      {"descriptors", "d.zip", MakeZip(withDescriptors), zip::izAssumeMulti, 5},
      {"no end record", "n.zip", MakeZip(entries, noEnd), zip::izAssumeMulti, -1},
      {"no end record, rebuilt", "n.zip", MakeZip(entries, noEnd), zip::izAssumeBad, 2},
      {"rebuilt across descriptors", "r.zip", MakeZip(withDescriptors, noEnd), zip::izAssumeBad, 5},
      {"bad central offset", "o.zip", MakeZip(entries, badOffset), zip::izAssumeMulti, 2},
      {"sfx stub", "s.exe", MakeZip(entries, sfx), zip::izAssumeMulti, 2},
      {"sfx without end record", "s.exe", MakeZip(entries, sfxNoEnd), zip::izAssumeBad, 2},
      {"duplicate central record", "u.zip", MakeZip(entries, dup), zip::izAssumeMulti, -2},
      {"trailing junk", "j.zip", MakeZip(entries, junk), zip::izAssumeMulti, 2},
      {"no entries", "e.zip", MakeZip({}), zip::izAssumeMulti, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir d;
    WriteFile(d / c.File, c.Archive);
    TUnzipper z;
    z->IncompleteZipMode = c.Mode;
    if (c.Count < 0) {
      z->SetZipName(d / c.File);
      if (c.Count == -1) {
        EXPECT_THROW(z->ReadZip(), zip::EIncompleteZip);
      } else {
        EXPECT_THROW(z->ReadZip(), host::EListError);
        EXPECT_THROW(z->ReadZip(), host::EListError);  // refused again, not taken as read
        EXPECT_EQ(z->Count(), 0);
      }
      continue;
    }
    int infoFiles = -1, complete = -1;
    z->OnStartUnZipInfo = [&](host::TObject*, int n, double, bool&) { infoFiles = n; };
    z->OnUnZipComplete = [&](host::TObject*, int n) { complete = n; };
    EXPECT_EQ(ExtractAll(*z, d / c.File, d / "out"), c.Count);
    EXPECT_EQ(z->Count(), c.Count);
    EXPECT_EQ(infoFiles, c.Count);
    EXPECT_EQ(complete, c.Count);
    if (c.Count == 5) {
      EXPECT_EQ(ReadFile(d / "out/c12.txt"), Text(4000, 5));
      EXPECT_EQ(ReadFile(d / "out/c24.txt"), Text(4000, 6));
    }
    if (c.Count >= 2) {
      EXPECT_EQ(ReadFile(d / "out/d/b.txt"), Text(3000));
    }
  }
}

TEST(UnZip, ExactEventSequence) {
  TTempDir t;
  const Bytes data = Random(40000, 11);
  WriteFile(t / "e.zip", MakeZip({Stored("a.bin", data)}));
  WriteFile(t / "out/a.bin", "old");
  TUnzipper z;
  std::vector<std::string> log;
  const std::string target = t / "out" + "/a.bin";
  z->OnStartUnZipInfo = [&](host::TObject*, int n, double bytes, bool&) {
    log.push_back("info " + std::to_string(n) + " " + std::to_string(static_cast<long>(bytes)));
  };
  z->OnStartUnZip = [&](host::TObject*, int i, AnsiString& name, bool&) {
    log.push_back("start " + std::to_string(i) + " " + (name == target ? "target" : name));
  };
  z->OnPromptForOverwrite = [&](host::TObject*, bool& ow, int i, AnsiString&) {
    log.push_back("prompt " + std::to_string(i));
    ow = true;
  };
  z->OnFilePercentDone = [&](host::TObject*, int p) { log.push_back("file " + std::to_string(p)); };
  z->OnTotalPercentDone = [&](host::TObject*, int p) { log.push_back("total " + std::to_string(p)); };
  z->OnEndUnZip = [&](host::TObject*, int i, const AnsiString& name) {
    log.push_back("end " + std::to_string(i) + " " + (name == target ? "target" : name));
  };
  z->OnUnZipComplete = [&](host::TObject*, int n) { log.push_back("complete " + std::to_string(n)); };
  z->SetZipName(t / "e.zip");
  z->SetDestDir(t / "out");
  z->DoAll = true;
  EXPECT_EQ(z->UnZip(), 1);
  const std::vector<std::string> want = {"info 1 40000", "start 0 target", "prompt 0", "file 40",    "total 40",
                                         "file 80",      "total 80",       "file 100", "total 100", "end 0 target",
                                         "complete 1"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(ReadFile(target), data);
}

TEST(UnZip, OverwriteModes) {
  const std::uint32_t entryTime = 0x5A210000;  // 2025-01-01
  const int older = 0x50210000, newer = 0x64210000;
  enum { Absent, Older, Same, Newer };
  struct {
    zip::TUZOverwriteMode Mode;
    int Answer;  // for Prompt: 1 yes, 0 no, -1 no handler
    bool Replaced[4];
  } cases[] = {
      {zip::Always, -1, {true, true, true, true}},   {zip::Never, -1, {true, false, false, false}},
      {zip::ifNewer, -1, {true, true, false, false}}, {zip::ifOlder, -1, {true, false, false, true}},
      {zip::Prompt, 1, {true, true, true, true}},    {zip::Prompt, 0, {true, false, false, false}},
      {zip::Prompt, -1, {true, false, false, false}},
  };
  for (const auto& c : cases)
    for (int state : {Absent, Older, Same, Newer}) {
      SCOPED_TRACE(std::to_string(c.Mode) + "/" + std::to_string(c.Answer) + "/" + std::to_string(state));
      TTempDir t;
      TEntry e = Stored("f.txt", "new");
      e.DosTime = entryTime;
      WriteFile(t / "o.zip", MakeZip({e}));
      const std::string target = t / "out/f.txt";
      if (state != Absent) {
        WriteFile(target, "old");
        host::FileSetDate(target, state == Older ? older : state == Same ? static_cast<int>(entryTime) : newer);
      }
      TUnzipper z;
      z->OverwriteMode = c.Mode;
      if (c.Answer >= 0)
        z->OnPromptForOverwrite = [&](host::TObject*, bool& ow, int, AnsiString&) { ow = c.Answer == 1; };
      int skipped = 0;
      z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString&, int) {
        EXPECT_EQ(r, zip::srNoOverwrite);
        skipped++;
      };
      z->SetZipName(t / "o.zip");
      z->SetDestDir(t / "out");
      z->DoAll = true;
      EXPECT_EQ(z->UnZip(), c.Replaced[state] ? 1 : 0);
      EXPECT_EQ(ReadFile(target), c.Replaced[state] ? "new" : "old");
      EXPECT_EQ(skipped, c.Replaced[state] ? 0 : 1);
    }
}

// A failed entry never costs the old file, and leaves no partial file.
TEST(UnZip, FailuresLeaveTheOldFile) {
  TTempDir t;
  const Bytes text = Text(50000);
  TEntry bad = Deflated("a.txt", text);
  bad.Crc ^= 1;
  TEntry cut = Deflated("a.txt", text);
  cut.Data.resize(cut.Data.size() / 2);
  TEntry larger = Stored("a.txt", text);
  larger.Size = 1000;  // the data holds more than the stated size
  larger.Crc = Crc(text.substr(0, 1000));
  WriteFile(t / "crc.zip", MakeZip({bad}));
  WriteFile(t / "cut.zip", MakeZip({cut}));
  WriteFile(t / "larger.zip", MakeZip({larger}));
  WriteFile(t / "big.zip", MakeZip({Stored("a.txt", Random(100000))}));
  // A wrong password whose check byte happens to agree: the data decrypts
  // to noise and only the CRC can tell.
  WriteFile(t / "src/a.txt", text);
  ASSERT_EQ(RunShell("cd " + t / "src" + " && zip -q -P right ../enc.zip a.txt"), 0);
  const Bytes enc = ReadFile(t / "enc.zip");
  const size_t header = 30 + (static_cast<unsigned char>(enc[26]) | static_cast<unsigned char>(enc[27]) << 8) +
                        (static_cast<unsigned char>(enc[28]) | static_cast<unsigned char>(enc[29]) << 8);
  std::string wrong;
  for (int i = 0; wrong.empty(); i++) {
    zip::TZipKeys keys;
    keys.Init_Keys("w" + std::to_string(i));
    std::uint8_t h[12];
    std::memcpy(h, enc.data() + header, 12);
    keys.decrypt_buff(h, 12);
    const char check = (enc[6] & 8) ? enc[11] : enc[17];  // the time's or the CRC's high byte
    if (h[11] == static_cast<std::uint8_t>(check)) wrong = "w" + std::to_string(i);
  }
  WriteFile(t / "out/a.txt", "old");
  struct {
    const char* Archive;
    bool Cancel;
    const char* Password;
  } cases[] = {
      {"crc.zip", false, ""},   {"cut.zip", false, ""},  {"larger.zip", false, ""},
      {"big.zip", true, ""},    {"enc.zip", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Archive);
    TUnzipper z;
    z->Password = c.Password ? c.Password : wrong.c_str();
    int failed = 0;
    z->OnBadCRC = [&](host::TObject*, std::uint32_t, std::uint32_t, int) { failed++; };
    z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason, const AnsiString&, int) { failed++; };
    if (c.Cancel) {
      z->OnFilePercentDone = [&](host::TObject*, int) { z->CancelTheOperation(); };
      EXPECT_THROW(ExtractAll(*z, t / c.Archive, t / "out"), zip::EUserCanceled);
    } else {
      EXPECT_EQ(ExtractAll(*z, t / c.Archive, t / "out"), 0);
      EXPECT_EQ(failed, 1);
    }
    EXPECT_EQ(ReadFile(t / "out/a.txt"), "old");
    EXPECT_EQ(Tree(t / "out"), std::set<std::string>{"a.txt"});
  }
  // The CRC handler hears both values.
  TUnzipper z;
  std::uint32_t calc = 0, stored = 0;
  z->OnBadCRC = [&](host::TObject*, std::uint32_t c, std::uint32_t s, int) { calc = c, stored = s; };
  ExtractAll(*z, t / "crc.zip", t / "out");
  EXPECT_EQ(calc, Crc(text));
  EXPECT_EQ(stored, bad.Crc);
}

TEST(UnZip, DamagedEntriesAreSkippedAndTheRunGoesOn) {
  TTempDir t;
  TEntry shortEnc = Stored("short.txt", "abc");
  shortEnc.Flags = 1;  // encrypted, but shorter than its 12-byte header
  Bytes archive = MakeZip({shortEnc, Stored("moved.txt", "x"), Stored("good.txt", "fine")});
  // Break the second local header's signature.
  const size_t second = 30 + shortEnc.Name.size() + 3;
  archive[second] = 'Q';
  WriteFile(t / "d.zip", archive);
  TUnzipper z;
  std::vector<std::string> skipped;
  z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString& name, int) {
    skipped.push_back(name + ":" + std::to_string(r));
  };
  EXPECT_EQ(ExtractAll(*z, t / "d.zip", t / "out"), 1);
  EXPECT_EQ(skipped, (std::vector<std::string>{"short.txt:2", "moved.txt:2"}));
  EXPECT_EQ(ReadFile(t / "out/good.txt"), "fine");
}

TEST(UnZip, HostileNamesStayInside) {
  TTempDir t;
  fs::create_directories(t / "outside");
  WriteFile(t / "outside/keep.txt", "keep");
  fs::create_directories(t / "dest");
  fs::create_directory_symlink(t / "outside", t / "dest/link");
  TEntry link = Stored("symlink", "/etc/passwd");
  link.ExternalAttr = 0xA1FF0000;  // stored as a symbolic link
  const std::vector<TEntry> entries = {
      Stored("../evil1.txt", "1"),      Stored("..\\evil2.txt", "2"),       Stored(t / "evil3.txt", "3"),
      Stored("C:\\evil4.txt", "4"),     Stored("C:evil5.txt", "5"),         Stored("a/../../evil6.txt", "6"),
      Stored("link/evil7.txt", "7"),    Stored("sub/./../../evil8.txt", "8"), Stored("./ok.txt", "ok"),
      Stored("../../outside/keep.txt", "overwritten"), Stored(std::string("nul\0/../../evil9.txt", 20), "9"), link};
  WriteFile(t / "h.zip", MakeZip(entries));
  TUnzipper z;
  int skipped = 0;
  z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason, const AnsiString&, int) { skipped++; };
  ExtractAll(*z, t / "h.zip", t / "dest");
  EXPECT_EQ(skipped, 1);  // only the one through the link
  EXPECT_EQ(Tree(t / "outside"), std::set<std::string>{"keep.txt"});
  EXPECT_EQ(ReadFile(t / "outside/keep.txt"), "keep");
  std::set<std::string> top;
  for (const auto& e : fs::directory_iterator(t.Path)) top.insert(e.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"outside", "dest", "h.zip"}));
  const std::string abs = fs::relative(t / "evil3.txt", "/").string();
  for (const std::string& inside : {std::string("evil1.txt"), std::string("evil2.txt"), abs, std::string("evil4.txt"),
                                    std::string("C:evil5.txt"), std::string("a/evil6.txt"), std::string("sub/evil8.txt"),
                                    std::string("ok.txt"), std::string("outside/keep.txt"), std::string("nul")})
    EXPECT_TRUE(fs::is_regular_file(t / ("dest/" + inside))) << inside;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t / "dest/symlink")));
  EXPECT_EQ(ReadFile(t / "dest/symlink"), "/etc/passwd");
}

// A link planted at a target's own name or at any folder on its way is
// refused in every overwrite mode, however many entries of that folder came
// before it (the names already looked at must not vouch for the rest); the
// other entries of the run are written.
TEST(UnZip, LinksAtTheTargetOrOnItsWayAreRefusedInEveryMode) {
  for (const zip::TUZOverwriteMode mode : {zip::Always, zip::Never, zip::ifNewer, zip::ifOlder}) {
    SCOPED_TRACE(std::to_string(mode));
    TTempDir t;
    fs::create_directories(t / "outside");
    WriteFile(t / "outside/keep.txt", "keep");
    fs::create_directories(t / "dest/a/b");
    fs::create_symlink(t / "outside/keep.txt", t / "dest/a/b/link.txt");
    fs::create_directory_symlink(t / "outside", t / "dest/a/deep");
    WriteFile(t / "l.zip", MakeZip({Stored("a/b/before.txt", "1"), Stored("a/b/link.txt", "2"), Stored("a/deep/x.txt", "3"),
                                    Stored("a/b/after.txt", "4"), Stored("a/deep/keep.txt", "5")}));
    TUnzipper z;
    z->OverwriteMode = mode;
    std::set<std::string> skipped;
    z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason, const AnsiString& name, int) { skipped.insert(name); };
    ExtractAll(*z, t / "l.zip", t / "dest");
    EXPECT_EQ(skipped.size(), 3u);
    EXPECT_EQ(Tree(t / "outside"), std::set<std::string>{"keep.txt"});
    EXPECT_EQ(ReadFile(t / "outside/keep.txt"), "keep");
    EXPECT_EQ(ReadFile(t / "dest/a/b/before.txt"), "1");
    EXPECT_EQ(ReadFile(t / "dest/a/b/after.txt"), "4");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(t / "dest/a/b/link.txt")));
  }
}

TEST(UnZip, ReadOnlyTargetsAndAttributes) {
  struct {
    bool ReplaceReadOnly, RetainAttributes;
    bool Replaced, ReadOnlyAfter;
  } cases[] = {
      {false, true, false, true},
      {true, true, true, true},
      {true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ReplaceReadOnly) + std::to_string(c.RetainAttributes));
    TTempDir t;
    TEntry e = Stored("r.txt", "new");
    e.ExternalAttr = 0x21;  // read-only, archive
    WriteFile(t / "r.zip", MakeZip({e}));
    WriteFile(t / "out/r.txt", "old");
    host::FileSetAttr(t / "out/r.txt", host::faReadOnly);
    TUnzipper z;
    z->ReplaceReadOnly = c.ReplaceReadOnly;
    z->RetainAttributes = c.RetainAttributes;
    zip::TSkipReason reason = zip::srFileOpenError;
    z->OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const AnsiString&, int) { reason = r; };
    EXPECT_EQ(ExtractAll(*z, t / "r.zip", t / "out"), c.Replaced ? 1 : 0);
    EXPECT_EQ(ReadFile(t / "out/r.txt"), c.Replaced ? "new" : "old");
    if (!c.Replaced) {
      EXPECT_EQ(reason, zip::srCreateError);
    }
    EXPECT_EQ((host::FileGetAttr(t / "out/r.txt") & host::faReadOnly) != 0, c.ReadOnlyAfter);
    host::FileSetAttr(t / "out/r.txt", 0);
  }
}

// Boxes, dialogs and the message loop come from the host through hooks; a
// script answers them here.
TEST(UnZip, HostSeam) {
  TTempDir t;
  TEntry tok = Stored("tok.bin", "xyz");
  tok.Method = 7;
  WriteFile(t / "s.zip", MakeZip({Stored("a.txt", Random(40000)), tok}));
  WriteFile(t / "out/a.txt", "old");
  TUnzipper z;
  std::vector<std::string> boxes;
  z->UI.MessageBox = [&](const AnsiString& text, const AnsiString& caption, zip::TZipBoxButtons) {
    boxes.push_back(caption + ": " + text);
    return zip::zaYes;
  };
  int loops = 0;
  z->UI.ProcessMessages = [&] { loops++; };
  z->SetZipName(t / "s.zip");
  z->SetDestDir(t / "out");
  z->DoAll = true;
  EXPECT_EQ(z->UnZip(), 1);
  EXPECT_EQ(boxes, (std::vector<std::string>{"File Exists Alert: Replace existing file a.txt?",
                                             "Zip Error: Unknown Compression Method"}));
  EXPECT_EQ(loops, 3);  // one per input block: 16000 + 16000 + 8000
  z->DoProcessMessages = false;
  loops = 0;
  z->UnZip();
  EXPECT_EQ(loops, 0);

  // Dialogs: "?" asks; a cancelled dialog raises with the reader's own text.
  z->UI.OpenFile = [&](AnsiString& name, const AnsiString& title, const AnsiString&, const AnsiString&) {
    EXPECT_EQ(title, "Open a Zip File");
    name = t / "s.zip";
    return true;
  };
  z->SetZipName("?");
  EXPECT_EQ(z->ZipName(), t / "s.zip");
  z->UI.SelectDirectory = [](AnsiString&) { return false; };
  try {
    z->SetDestDir("?");
    ADD_FAILURE();
  } catch (const zip::EUserCanceled& e) {
    EXPECT_EQ(e.Message, "User canceled Set Desination Directory");
  }
  // An archive without an end record: the handler may choose a rebuild.
  TArchiveOptions noEnd;
  noEnd.NoEndRecord = true;
  WriteFile(t / "n.zip", MakeZip({Stored("b.txt", "b")}, noEnd));
  z->OnInCompleteZip = [](host::TObject*, zip::TIncompleteZipMode& mode) { mode = zip::izAssumeBad; };
  z->SetZipName(t / "n.zip");
  z->ReadZip();
  EXPECT_EQ(z->Count(), 1);
}
