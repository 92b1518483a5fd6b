// The grid's HTML and XML methods: the adapters over the window-free
// writers and reader on a real grid (resolved looks, pictures, files,
// the clipboard, the grid's refusals).
#include <gtest/gtest.h>

#include "controls/common/textutils.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Clipbrd.h"
#include "host/gdi/gdi.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

class GridHtmlXml : public testsupport::THeadlessFormTest<TForm> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = Add<TZidAdorezErav>(0, 0, 300, 200);
    G->SetColCount(2);
    G->SetRowCount(2);
    G->SetFixedCols(0);
    G->SetFixedRows(1);
    G->SetCells(0, 0, "Name");
    G->SetCells(1, 0, "Note");
    G->SetCells(0, 1, "caf\xE9");
    G->SetCells(1, 1, "<b onclick=\"x\">&");
  }
  testsupport::TTempFolder T{"lorvind-gridhtmlxml"};
  TZidAdorezErav* G = nullptr;
};

// The fixed cells' colour is a system colour (the button face): the page
// carries the colour it stands for, not its index read as RGB.
TEST_F(GridHtmlXml, SystemColoursResolved) {
  ASSERT_TRUE(G->FixedColor() & 0x80000000u);
  const AnsiString page = G->SaveToHTMLString("");
  const AnsiString face = "background-color: #" + common::HTMLColor(ColorToRGB(G->FixedColor()));
  EXPECT_NE(page.find(face), AnsiString::npos) << page;
  EXPECT_EQ(page.find("background-color: #0F0080"), AnsiString::npos) << page;
  EXPECT_NE(page.find(">caf&#233;</td>"), AnsiString::npos) << page;
  EXPECT_NE(page.find(">&lt;b onclick=&quot;x&quot;&gt;&amp;</td>"), AnsiString::npos) << page;
}

TEST_F(GridHtmlXml, FilesWithHeaderFooterAppendAndPictures) {
  TBitmap bmp;  // the cell does not own it
  bmp.SetWidth(4);
  bmp.SetHeight(3);
  G->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  G->HTMLSettings()->HeaderFile = T.Write("head.txt", "<html>\n<body>");
  G->HTMLSettings()->FooterFile = T.Write("foot.txt", "</body></html>");
  const std::string page = T / "page.html";
  G->SaveToHTML(page);
  const std::string text = T.Read("page.html");
  EXPECT_EQ(text.rfind("<html>\r\n<body>\r\n<style>", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 26), "</TABLE>\r\n</body></html>\r\n");
  // The page names its picture relative to itself; the file is a JPEG.
  EXPECT_NE(text.find("&amp;<img src=\"images/img1.jpg\"></td>"), std::string::npos) << text;
  EXPECT_EQ(T.Read("images/img1.jpg").substr(0, 3), "\xFF\xD8\xFF");
  // A page kept elsewhere (a string, the clipboard) names the picture by
  // its file URL, escaped as URLs are.
  T.Write("my pics/keep", "");
  const AnsiString elsewhere = G->SaveToHTMLString(T.Path("my pics/"));
  EXPECT_NE(elsewhere.find("<img src=\"file://" + T.Path("my%20pics/images/img1.jpg") + "\">"), AnsiString::npos)
      << elsewhere;
  EXPECT_TRUE(T.Exists("my pics/images/img1.jpg"));
  G->AppendToHTML(page);
  const std::string twice = T.Read("page.html");
  EXPECT_EQ(twice, text + text);
  EXPECT_THROW(G->SaveToHTML(T / "no/such/folder/page.html"), EZurIvivError);
  G->RemoveBitmap(1, 1);
}

// The "HTML Format" block declares UTF-8 and its offsets; the plain text
// beside it is the page without the block's header.
TEST_F(GridHtmlXml, ClipboardHtmlAndPlainText) {
  G->HTMLSettings()->ExportImages = false;
  G->CopyToClipBoardAsHTML();
  const std::string block = Clipboard()->GetAsData(RegisterClipboardFormat("HTML Format"));
  ASSERT_EQ(block.rfind("Version:1.0\r\nStartHTML:00000097\r\n", 0), 0u) << block;
  const int start = std::stoi(block.substr(block.find("StartFragment:") + 14, 8));
  const int end = std::stoi(block.substr(block.find("EndFragment:") + 12, 8));
  const std::string fragment = block.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  EXPECT_EQ(fragment, G->SaveToHTMLString(""));
  EXPECT_EQ(block.substr(static_cast<size_t>(end)), "<!--EndFragment--></body></html>");
  const AnsiString text = Clipboard()->AsText();
  EXPECT_EQ(text.find("Version:"), AnsiString::npos) << text;
  EXPECT_EQ(text, G->SaveToHTMLString(""));
}

TEST_F(GridHtmlXml, XmlFileRoundTripAndRefusals) {
  G->SetColCount(3);
  G->SetCells(2, 1, "");
  auto* names = new TStringList();
  names->Add("name");
  names->Add("note");
  const std::string f = T / "cells.xml";
  G->SaveToXML(f, "grid", "record", names, false);
  delete names;
  const std::string text = T.Read("cells.xml");
  EXPECT_NE(text.find("<note>&lt;b onclick=&quot;x&quot;&gt;&amp;</note>"), std::string::npos) << text;
  TZidAdorezErav* back = Add<TZidAdorezErav>(0, 0, 300, 200);
  back->SetFixedRows(1);
  back->LoadFromXML(f, false);
  EXPECT_EQ(back->Cells(0, 1), "Name");
  EXPECT_EQ(back->Cells(1, 2), "<b onclick=\"x\">&");
  EXPECT_EQ(back->Cells(0, 2), "caf\xE9");
  EXPECT_EQ(back->Cells(0, 0), "name");

  try {
    back->LoadFromXML(T / "missing.xml", false);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "XML file not found");
  }
  T.Write("bad.xml", "<a>\n<b></a>");
  try {
    back->LoadFromXML(T / "bad.xml", false);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "XMLDOM Parsing error 2 on line 2");
  }
  try {
    G->SaveToXML(T / "no/such/folder/x.xml", "grid", "record", nullptr, false);
    ADD_FAILURE();
  } catch (const EZurIvivError& e) {
    EXPECT_EQ(e.Message, "Cannot Create file " + T / "no/such/folder/x.xml");
  }
}

}  // namespace
