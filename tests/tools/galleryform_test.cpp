// The gallery on the headless display: each page shows its own controls,
// and what a person does there (typing, opening, Escape, choosing, clicking
// grid cells) arrives in the log pane in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/HeadlessForm.h"
#include "tools/demo/galleryform.h"

using namespace host;

namespace {

class Gallery : public testsupport::THeadlessFormTest<demo::TGalleryForm> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    ShowForm();
  }
  std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < Form->mLog->Lines()->Count(); ++i) lines.push_back(Form->mLog->Lines()->Get(i).c_str());
    return lines;
  }
  void Clear() { Form->mLog->Lines()->Clear(); }
};

TEST_F(Gallery, PagesShowTheirFamilies) {
  EXPECT_TRUE(LogLines().empty()) << "building the gallery reports nothing";
  struct {
    int Page;
    TControl* Member;
  } cases[] = {{demo::TGalleryForm::pgEdits, Form->eMoney},
               {demo::TGalleryForm::pgDropDowns, Form->dCalc},
               {demo::TGalleryForm::pgGrid, Form->Grid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Page);
    ClickOn(Form->bPage[c.Page]);
    EXPECT_EQ(Form->Page(), c.Page);
    EXPECT_TRUE(IsWindowVisible(static_cast<TWinControl*>(c.Member)->Handle()));
    for (int p = 0; p < demo::TGalleryForm::pgCount; ++p) EXPECT_EQ(Form->pPage[p]->Visible(), p == c.Page);
  }
}

TEST_F(Gallery, DropDownEventsReachTheLog) {
  ClickOn(Form->bPage[demo::TGalleryForm::pgDropDowns]);
  Form->dMulti->SetFocus();
  Flush();
  D->PressKey(VK_F4);
  D->TypeText("ki");
  D->PressKey(VK_RETURN);
  D->Advance(300);
  D->PressKey(VK_F4);
  D->PressKey(VK_ESCAPE);
  const std::vector<std::string> log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(std::find(log.begin(), log.end(), "dMulti closed Kiwi"), log.end());
  EXPECT_EQ(log.back(), "dMulti cancelled Kiwi");
}

TEST_F(Gallery, GridClicksReachTheLog) {
  ClickOn(Form->bPage[demo::TGalleryForm::pgGrid]);
  Clear();
  const TRect r = Form->Grid->CellRect(3, 2);
  D->Click(Form->Grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  const std::vector<std::string> log = LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Grid click 3,2 Banaan");
}

}  // namespace
