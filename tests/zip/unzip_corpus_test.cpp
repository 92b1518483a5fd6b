// Archives made at test time by the common archivers (Info-ZIP zip at every
// level, streamed, encrypted and with the longest comment; 7-Zip; Python's
// zipfile, seekable and streamed; bsdtar, to a file and to a pipe; jar
// where a JDK is installed), each extracted by zwkunzip and by Info-ZIP
// unzip and compared as trees. What the reader does not do is refused with
// its own message, never extracted half or reported as damage. Crafted
// damaged and hostile archives (tests/data/zip) lose no entry unsaid.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/zip/ZipFixture.h"

using namespace ztest;

namespace {

// Text, random bytes, an empty file, an empty folder, a deeper folder and
// names outside ASCII, which each archiver stores its own way.
void MakeCorpusTree(const std::string& root) {
  WriteFile(root + "/mimetype", "application/epub+zip");
  WriteFile(root + "/META-INF/container.xml", Text(900, 1));
  WriteFile(root + "/OEBPS/content.opf", Text(20000, 2));
  WriteFile(root + "/OEBPS/Text/ch1.xhtml", Text(150000, 3));
  WriteFile(root + "/OEBPS/Text/ch2.xhtml", Text(70000, 7) + Random(3000, 8) + Text(40000, 9));
  WriteFile(root + "/OEBPS/Images/cover.bin", Random(70000, 4));
  WriteFile(root + "/OEBPS/Images/zeros.bin", Bytes(300000, '\0'));
  WriteFile(root + "/OEBPS/empty.txt", "");
  WriteFile(root + "/a/b/c/d/deep.txt", Text(100, 6));
  fs::create_directories(root + "/OEBPS/Empty");
  WriteFile(root + "/OEBPS/Text/\xc3\xa9t\xc3\xa9.xhtml", Text(300, 5));
  WriteFile(root + "/caf\xc3\xa9 cr\xc3\xa8me.txt", Text(50, 10));
}

const char* const kPython =
    "import zipfile,os,sys\n"
    "src,dst,kind=sys.argv[1],sys.argv[2],sys.argv[3]\n"
    "methods={'stored':[zipfile.ZIP_STORED],'deflated':[zipfile.ZIP_DEFLATED],\n"
    "         'mixed':[zipfile.ZIP_STORED,zipfile.ZIP_DEFLATED],'bzip2':[zipfile.ZIP_BZIP2],\n"
    "         'lzma':[zipfile.ZIP_LZMA]}[kind]\n"
    "with zipfile.ZipFile(dst,'w') as z:\n"
    " i=0\n"
    " for d,ds,fs in sorted(os.walk(src)):\n"
    "  for n in sorted(ds)+sorted(fs):\n"
    "   p=os.path.join(d,n); z.write(p,os.path.relpath(p,src),compress_type=methods[i%len(methods)]); i+=1\n";

// Written to a pipe through ZipFile.open(..., 'w'): sizes and CRCs follow
// the data in descriptors, as a program streaming its output writes them.
const char* const kPythonStreamed =
    "import zipfile,os,sys\n"
    "src=sys.argv[1]\n"
    "with zipfile.ZipFile(sys.stdout.buffer,'w',zipfile.ZIP_DEFLATED) as z:\n"
    " for d,ds,fs in sorted(os.walk(src)):\n"
    "  for n in sorted(ds)+sorted(fs):\n"
    "   p=os.path.join(d,n); a=os.path.relpath(p,src)\n"
    "   if os.path.isdir(p): z.write(p,a); continue\n"
    "   with open(p,'rb') as f, z.open(a,'w') as w: w.write(f.read())\n";

}  // namespace

TEST(UnzipCorpus, EveryArchiverAgreesWithUnzip) {
  TTempDir t;
  const std::string src = t / "src";
  MakeCorpusTree(src);
  WriteFile(t / "mk.py", kPython);
  WriteFile(t / "stream.py", kPythonStreamed);
  // Sets the comment in the end record itself; zipfile's append mode would
  // also rewrite the names of the central records.
  WriteFile(t / "comment.py",
            "import sys\n"
            "b=bytearray(open(sys.argv[1],'rb').read())\n"
            "assert b[-22:-18]==b'PK\\x05\\x06' and b[-2:]==b'\\0\\0'\n"
            "b[-2:]=b'\\xff\\xff'\n"
            "open(sys.argv[1],'wb').write(bytes(b)+b'c'*65535)\n");
  const std::string in = "cd " + src + " && ";
  struct TMaker {
    std::string Name, Command, Password;
    // unzip reads a name flagged as UTF-8 (bit 11) as code page 437 when its
    // writer is not Unix: Python's zipfile is the peer for those.
    bool Utf8Flagged = false;
  };
  std::vector<TMaker> makers;
  for (int level = 0; level <= 9; level++)
    makers.push_back({"zip" + std::to_string(level) + ".zip",
                      in + "zip -qr -" + std::to_string(level) + " ../zip" + std::to_string(level) + ".zip ."});
  makers.insert(makers.end(), {
      // Written to a pipe: sizes and CRCs come after the data, in descriptors.
      {"streamed.zip", in + "zip -qr - . | cat > ../streamed.zip"},
      {"encrypted.zip", in + "zip -qr -P secret ../encrypted.zip .", "secret"},
      {"encrypted-streamed.zip", in + "zip -qr -P secret - . | cat > ../encrypted-streamed.zip", "secret"},
      // The longest comment there is puts the end record 65,557 bytes from the end.
      {"comment.zip", in + "zip -qr ../comment.zip . && python3 " + t / "comment.py" + " ../comment.zip"},
      {"7z-deflate.zip", in + "7z a -tzip -mm=Deflate -bd ../7z-deflate.zip ."},
      {"7z-store.zip", in + "7z a -tzip -mm=Copy -bd ../7z-store.zip ."},
      {"7z-ultra.zip", in + "7z a -tzip -mm=Deflate -mx=9 -bd ../7z-ultra.zip ."},
      {"py-stored.zip", "python3 " + t / "mk.py " + src + " " + t / "py-stored.zip stored"},
      {"py-deflated.zip", "python3 " + t / "mk.py " + src + " " + t / "py-deflated.zip deflated"},
      {"py-mixed.zip", "python3 " + t / "mk.py " + src + " " + t / "py-mixed.zip mixed"},
      {"bsdtar.zip", in + "bsdtar --format zip -cf ../bsdtar.zip ."},
      {"bsdtar-store.zip", in + "bsdtar --format zip --options zip:compression=store -cf ../bsdtar-store.zip ."},
      {"py-streamed.zip", "python3 " + t / "stream.py " + src + " | cat > " + t / "py-streamed.zip"},
      {"bsdtar-streamed.zip", in + "bsdtar --format zip -cf - . | cat > ../bsdtar-streamed.zip"},
  });
  // jar is only there with a JDK, which the build does not need.
  if (RunShell("command -v jar") == 0) makers.push_back({"jar.zip", in + "jar cfM ../jar.zip .", "", true});
  for (const TMaker& m : makers) {
    SCOPED_TRACE(m.Name);
    ASSERT_EQ(RunShell(m.Command), 0) << m.Command;
    const std::string archive = t / m.Name, ours = t / ("ours-" + m.Name), theirs = t / ("unzip-" + m.Name);
    const std::string pw = m.Password.empty() ? "" : " -P " + m.Password;
    EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + pw + " -d " + ours + " " + archive), 0);
    if (m.Utf8Flagged)
      ASSERT_EQ(RunShell("python3 -m zipfile -e " + archive + " " + theirs), 0);
    else
      ASSERT_EQ(RunShell("unzip -qo" + pw + " " + archive + " -d " + theirs), 0);
    EXPECT_EQ(RunShell("diff -r " + ours + " " + theirs), 0);
  }
}

// Methods and formats the reader does not have: each archive is refused or
// each entry skipped with the reason, and nothing half-written stays.
TEST(UnzipCorpus, WhatTheReaderDoesNotDoIsSaidClearly) {
  TTempDir t;
  const std::string src = t / "src";
  WriteFile(src + "/a.txt", Text(30000, 1));
  WriteFile(t / "mk.py", kPython);
  const std::string in = "cd " + src + " && ";
  struct {
    const char* Name;
    std::string Command;
    int Exit;
    std::string Message;  // the last line on standard error
  } cases[] = {
      {"zip64.zip", in + "zip -q -fz ../zip64.zip a.txt", 1, "Zip64 archives are not supported"},
      {"deflate64.zip", in + "7z a -tzip -mm=Deflate64 -bd ../deflate64.zip a.txt", 2,
       "zwkunzip: skipped a.txt: Unknown Compression Method (Deflate64)"},
      {"7z-bzip2.zip", in + "7z a -tzip -mm=BZip2 -bd ../7z-bzip2.zip a.txt", 2,
       "zwkunzip: skipped a.txt: Unknown Compression Method (BZip2)"},
      {"7z-lzma.zip", in + "7z a -tzip -mm=LZMA -bd ../7z-lzma.zip a.txt", 2,
       "zwkunzip: skipped a.txt: Unknown Compression Method (LZMA)"},
      {"py-bzip2.zip", "python3 " + t / "mk.py " + src + " " + t / "py-bzip2.zip bzip2", 2,
       "zwkunzip: skipped a.txt: Unknown Compression Method (BZip2)"},
      {"py-lzma.zip", "python3 " + t / "mk.py " + src + " " + t / "py-lzma.zip lzma", 2,
       "zwkunzip: skipped a.txt: Unknown Compression Method (LZMA)"},
      {"aes.zip", in + "7z a -tzip -mem=AES256 -psecret -bd ../aes.zip a.txt", 2,
       "zwkunzip: skipped a.txt: AES or strong encryption is not supported"},
      {"locked.zip", in + "zip -q -P secret ../locked.zip a.txt", 2, "zwkunzip: skipped a.txt: no password given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(RunShell(c.Command), 0) << c.Command;
    const std::string out = t / (std::string("out-") + c.Name);
    EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + " -d " + out + " " + t / c.Name + " 2> " + t / "err"), c.Exit);
    Bytes err = ReadFile(t / "err");
    while (!err.empty() && err.back() == '\n') err.pop_back();
    EXPECT_EQ(err.substr(err.rfind('\n') == Bytes::npos ? 0 : err.rfind('\n') + 1), c.Message);
    EXPECT_FALSE(fs::exists(out + "/a.txt"));
  }
}

// Crafted archives (written by tests/tools/make_zip_fixtures.py) where the
// reader once dropped entries without a word, or wrote far more than the
// archive holds. Each is refused before anything is written, or extracts
// what it can and says what is missing; where unzip is right, its tree is
// the same, and where it refuses too, so does the exit code's sense.
TEST(UnzipCorpus, CraftedArchivesLoseNothingUnsaid) {
  TTempDir t;
  const std::string data = std::string(LORVIND_TEST_DATA) + "/zip/";
  const std::string tool = ZWKUNZIP_TOOL;
  enum TPeer { Differs, SameTree, BothRefuse };
  struct {
    const char* Name;
    int Exit, ListExit;
    std::string Message;  // the last line on standard error
    std::set<std::string> Files;
    TPeer Peer;
  } cases[] = {
      // unzip reads the zip64 fields; here such an archive is the documented limit.
      {"zip64-extras.zip", 1, 1, "Zip64 archives are not supported", {}, Differs},
      {"duplicate-central.zip", 1, 1, "Duplicate Object index", {}, BothRefuse},
      // unzip writes the first entry before it sees the overlap.
      {"overlap.zip", 1, 0,
       "Overlapping entries (a zip bomb or a damaged archive): bomb00.bin and bomb01.bin share bytes of the "
       "archive; nothing was extracted",
       {}, Differs},
      // unzip takes the local header's size; the central record's runs over the directory.
      {"overlap-central.zip", 1, 0,
       "Overlapping entries (a zip bomb or a damaged archive): b.txt and the central directory share bytes of the "
       "archive; nothing was extracted",
       {}, Differs},
      // Apart when counted from the shortest local header; the first one's
      // real header holds the second entry, found as it is read.
      {"overlap-header.zip", 1, 0,
       "The data of a.txt run into the next entry or the central directory (a zip bomb or a damaged archive): "
       "extraction stopped",
       {}, BothRefuse},
      {"cut-count.zip", 2, 2, "zwkunzip: the central directory ends early: 5 records expected, 3 found",
       {"one.txt", "two.txt", "three.txt"}, SameTree},
      {"count-low.zip", 2, 2,
       "zwkunzip: the central directory holds more records than its end record counts: 2 records expected, 3 found",
       {"one.txt", "two.txt", "three.txt"}, SameTree},
      {"cut-signature.zip", 2, 2, "zwkunzip: the central directory ends early: 3 records expected, 1 found",
       {"one.txt"}, SameTree},
      // unzip reads the name on into the end record ("three.txtPK...").
      {"cut-name.zip", 2, 2, "zwkunzip: the central directory ends early: 3 records expected, 2 found",
       {"one.txt", "two.txt"}, Differs},
      // The drive forms lose their drive here and keep it as a folder with unzip.
      {"colons.zip", 0, 0, "",
       {"Dpkg::Compression.3perl.gz", "a:b.txt", "dir/x:y.txt", "evil.txt", "dir/drive.txt"}, Differs},
      {"empty.zip", 1, 1, "The file is empty (0 bytes): not a zip archive", {}, BothRefuse},
  };
  auto lastLine = [](Bytes text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t nl = text.rfind('\n');
    return nl == Bytes::npos ? text : text.substr(nl + 1);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string archive = data + c.Name, ours = t / (std::string("ours-") + c.Name),
                      theirs = t / (std::string("unzip-") + c.Name);
    EXPECT_EQ(RunShell(tool + " -d " + ours + " " + archive + " 2> " + t / "err"), c.Exit);
    EXPECT_EQ(lastLine(ReadFile(t / "err")), c.Message);
    std::set<std::string> files;
    if (fs::exists(ours))
      for (const auto& e : fs::recursive_directory_iterator(ours))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), ours).string());
    EXPECT_EQ(files, c.Files);
    // The listing names the entries read and says the same about the rest.
    EXPECT_EQ(RunShell(tool + " -l " + archive + " > " + t / "list 2> " + t / "err"), c.ListExit);
    if (c.ListExit == 2) {
      EXPECT_EQ(lastLine(ReadFile(t / "err")), c.Message);
      const Bytes list = ReadFile(t / "list");
      EXPECT_EQ(static_cast<size_t>(std::count(list.begin(), list.end(), '\n')), c.Files.size());
    }
    const int peer = RunShell("unzip -qo " + archive + " -d " + theirs);
    if (c.Peer == SameTree) {
      EXPECT_EQ(RunShell("diff -r " + ours + " " + theirs), 0);
    } else if (c.Peer == BothRefuse) {
      EXPECT_NE(peer, 0);
    }
  }
  // The colons unzip keeps as they are come out alike.
  for (const char* name : {"Dpkg::Compression.3perl.gz", "a:b.txt", "dir/x:y.txt"})
    EXPECT_EQ(ReadFile(t / "ours-colons.zip/" + name), ReadFile(t / "unzip-colons.zip/" + name)) << name;
}
