// The input query: laid out from its font's average character size, OK
// takes the typed value, Cancel leaves the value alone, and the edit types
// as its edit type says.
#include <gtest/gtest.h>

#include "controls/edit/loreditquery.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace edit;

namespace {

class InputQueryTest : public testsupport::THeadlessTest {
protected:
  // Runs the query; inside it, types keys and presses the named button,
  // noting the dialog's layout.
  bool Run(TLorEditType type, const TQueryParams* params, AnsiString& value, const std::string& keys,
           const char* button) {
    D->PushModalAction([&, keys, button](HWND dlg) {
      Dlg = FindControl(dlg);
      D->TypeText(keys);
      for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowText(c) == button) {
          TRect r;
          GetClientRect(c, &r);
          ButtonSize = Point(r.Width(), r.Height());
          D->Click(c, r.Width() / 2, r.Height() / 2);
          return;
        }
      }
    });
    return LorInputQuery(type, params, "Vraag", "Hoeveel?", value);
  }
  TWinControl* Dlg = nullptr;
  TPoint ButtonSize;
};

TEST_F(InputQueryTest, OkTakesTheTypedValueAndTheLayoutFollowsTheFont) {
  AnsiString value = "oud";
  int clientW = 0, clientH = 0;
  D->PushModalAction([&](HWND dlg) {
    TRect r;
    GetClientRect(dlg, &r);
    clientW = r.Width();
    clientH = r.Height();
    // The font's average letter, as the dialog measures it.
    TWinControl* f = FindControl(dlg);
    TMemoryDC dc(nullptr);
    dc.Select(f->Font()->GetHandle());
    SIZE s{};
    GetTextExtentPoint32A(dc.DC(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &s);
    int cx = s.cx / 52, cy = s.cy;
    EXPECT_EQ(clientW, (180 * cx + 2) / 4);
    EXPECT_EQ(clientH, (63 * cy + 4) / 8);
    D->TypeText("nieuw");   // the old value is selected: typed over
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetWindowText(c) == "OK") {
        TRect b;
        GetClientRect(c, &b);
        EXPECT_EQ(b.Width(), (50 * cx + 2) / 4);
        EXPECT_EQ(b.Height(), (14 * cy + 4) / 8);
        D->Click(c, 5, 5);
      }
  });
  EXPECT_TRUE(LorInputQuery(etString, nullptr, "Vraag", "Naam?", value));
  EXPECT_EQ(value, "nieuw");
  EXPECT_GT(clientW, 0);
}

TEST_F(InputQueryTest, CancelLeavesTheValue) {
  AnsiString value = "oud";
  EXPECT_FALSE(Run(etString, nullptr, value, "nieuw", "Cancel"));
  EXPECT_EQ(value, "oud");
}

TEST_F(InputQueryTest, ANumericQueryTakesDigitsOnlyWithItsParams) {
  AnsiString value = "";
  TQueryParams p;
  p.Prefix = "EUR ";
  p.Flat = true;
  EXPECT_TRUE(Run(etNumeric, &p, value, "4a2b", "OK"));
  EXPECT_EQ(value, "42");
}

}  // namespace
