// Archives made at test time by the common archivers (Info-ZIP zip at every
// level, streamed, encrypted and with the longest comment; 7-Zip; Python's
// zipfile; bsdtar), each extracted by zwkunzip and by Info-ZIP unzip and
// compared as trees. What the reader does not do is refused with its own
// message, never extracted half or reported as damage.
#include <gtest/gtest.h>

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

}  // namespace

TEST(UnzipCorpus, EveryArchiverAgreesWithUnzip) {
  TTempDir t;
  const std::string src = t / "src";
  MakeCorpusTree(src);
  WriteFile(t / "mk.py", kPython);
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
  });
  for (const TMaker& m : makers) {
    SCOPED_TRACE(m.Name);
    ASSERT_EQ(RunShell(m.Command), 0) << m.Command;
    const std::string archive = t / m.Name, ours = t / ("ours-" + m.Name), theirs = t / ("unzip-" + m.Name);
    const std::string pw = m.Password.empty() ? "" : " -P " + m.Password;
    EXPECT_EQ(RunShell(std::string(ZWKUNZIP_TOOL) + pw + " -d " + ours + " " + archive), 0);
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
