// The XDND wire forms of file lists, both ways, without a display.
#include <gtest/gtest.h>

#include "host/display/x11dnd.h"

using namespace host;

TEST(XdndUriList, FileListsTravelAsEscapedFileUris) {
  HGLOBAL h = MakeDropFiles({"/tmp/a b.txt", "/tmp/\xE9\xE9n%.txt"});
  std::string list = TX11Dnd::UriListFromDropFiles(h);
  GlobalFree(h);
  EXPECT_EQ(list, "file:///tmp/a%20b.txt\r\nfile:///tmp/%C3%A9%C3%A9n%25.txt\r\n");
  EXPECT_EQ(TX11Dnd::FilesFromUriList(list), (std::vector<AnsiString>{"/tmp/a b.txt", "/tmp/\xE9\xE9n%.txt"}));
}

TEST(XdndUriList, OnlyLocalFilesAreTaken) {
  // Comments, other hosts, other schemes, bad escapes and escaped zeros
  // give no name; a last line without its end still counts.
  std::string list =
      "# a comment\r\n"
      "http://example.org/x\r\n"
      "file://elders/tmp/x\r\n"
      "file:///tmp/bad%zz\r\n"
      "file:///tmp/nul%00x\r\n"
      "file:///tmp/cut%4\r\n"
      "file://localhost/tmp/ok\n"
      "file:///tmp/last";
  EXPECT_EQ(TX11Dnd::FilesFromUriList(list), (std::vector<AnsiString>{"/tmp/ok", "/tmp/last"}));
}
