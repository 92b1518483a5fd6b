// Escape in an open drop-down closes the popup and ends there: the form's
// key preview and its Cancel button do not see it, and the picker reports no
// choice, whichever picker it is and wherever the focus is in it. A second
// Escape, with the popup closed, goes to the form as usual.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/dropdown/dadirarevudazov.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/dropdown/razuzizivovadudiv.h"
#include "controls/dropdown/revarodazodazezeziv.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

class PickerEscape;

class PickerEscape : public testsupport::THeadlessFormTest<> {
protected:
  // Every Escape that reaches the form leaves an entry in Log, either through the key preview or
  // through the Cancel button's click. An empty Log after Escape therefore means the picker used
  // the key up.
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(50, 50, 500, 400);
    Form->KeyPreview = true;
    Form->OnKeyDown = [this](TObject*, WORD& k, TShiftState) {
      if (k == VK_ESCAPE) Log.push_back("form escape");
    };
    Cancel = Add<TButton>(300, 300, 80, 28);
    Cancel->Cancel = true;
    Cancel->OnClick = [this](TObject*) { Log.push_back("cancel click"); };
  }
  // The picker shown and focused, its popup opened with F4.
  void Open(TDorIreruvUvovAzer* d) {
    // The form is shown and the picker focused before F4, so the key goes to the picker.
    ShowForm();
    d->SetFocus();
    Flush();
    D->PressKey(VK_F4);
    Flush();
  }
  bool Shown(TDorIreruvUvovAzer* d) {
    // Checks that the popup form exists and its window is allocated before asking whether it is
    // visible.
    return d->DropDownForm() && d->DropDownForm()->HandleAllocated() && IsWindowVisible(d->DropDownForm()->Handle());
  }
  TButton* Cancel = nullptr;
  std::vector<std::string> Log;
};

struct TPickerCase {
  const char* Name;
  std::function<TDorIreruvUvovAzer*(TForm*, std::vector<std::string>&)> Make;
};

template <class T>
T* MakeOn(TForm* form) {
  T* c = New<T>(form);
  c->SetBounds(20, 20, 180, 24);
  c->SetParent(form);
  return c;
}

// Pickers with items select item 0 and log any OnSelect, so a choice made on Escape would show in
// Log; the others have no items to choose.
const TPickerCase kPickers[] = {
    {"multi-column",
     [](TForm* form, std::vector<std::string>& log) -> TDorIreruvUvovAzer* {
       auto* d = MakeOn<TRuzUdodeDiviviVizoVada>(form);
       d->Columns()->Add()->Width = 100;
       for (const char* r : {"Appel", "Kiwi"}) {
         TStringList l;
         l.SetText(r);
         d->Items()->Add()->SetText(&l);
       }
       d->SetItemIndex(0);
       d->OnSelect = [&log](TObject*) { log.push_back("select"); };
       return d;
     }},
    {"colour",
     [](TForm* form, std::vector<std::string>& log) -> TDorIreruvUvovAzer* {
       auto* d = MakeOn<TDezAreveDedodaZiroVidu>(form);
       d->AddDefaultColors();
       d->SetItemIndex(0);
       d->OnSelect = [&log](TObject*) { log.push_back("select"); };
       return d;
     }},
    {"detail",
     [](TForm* form, std::vector<std::string>& log) -> TDorIreruvUvovAzer* {
       auto* d = MakeOn<TRazUzizivOvadUdiv>(form);
       for (const char* c : {"Appel", "Peer"}) d->Items()->Add()->SetCaption(c);
       d->SetItemIndex(0);
       d->OnSelect = [&log](TObject*) { log.push_back("select"); };
       return d;
     }},
    {"image",
     [](TForm* form, std::vector<std::string>& log) -> TDorIreruvUvovAzer* {
       auto* d = MakeOn<TRazUdoriVuderuDovaDeva>(form);
       for (const char* c : {"Een", "Twee"}) d->Items()->Add()->SetCaption(c);
       d->SetItemIndex(0);
       d->OnSelect = [&log](TObject*) { log.push_back("select"); };
       return d;
     }},
    {"memo",
     [](TForm* form, std::vector<std::string>&) -> TDorIreruvUvovAzer* {
       return MakeOn<TDadIrarEvudAzov>(form);
     }},
    {"calculator",
     [](TForm* form, std::vector<std::string>&) -> TDorIreruvUvovAzer* {
       return MakeOn<TDadUriraruduvUvuzavoz>(form);
     }},
    {"track bar",
     [](TForm* form, std::vector<std::string>&) -> TDorIreruvUvovAzer* {
       return MakeOn<TRevArodaZodAzezEziv>(form);
     }},
    {"time",
     [](TForm* form, std::vector<std::string>&) -> TDorIreruvUvovAzer* {
       return MakeOn<TVurUzudUvovadOvorEviz>(form);
     }},
};

TEST_F(PickerEscape, EscapeThatClosesThePopupIsUsedUp) {
  // Each picker runs twice: once with the focus left in its edit, and once with it moved into the
  // popup's control where that control can take focus.
  for (bool inPopup : {false, true}) {
    for (const TPickerCase& c : kPickers) {
    SCOPED_TRACE(std::string(c.Name) + (inPopup ? " focus in the popup" : " focus in the edit"));
    TDorIreruvUvovAzer* d = c.Make(Form, Log);
    Open(d);
    ASSERT_TRUE(Shown(d));
    if (inPopup && d->Control() && d->Control()->CanFocus()) {
      d->Control()->SetFocus();
      Flush();
    }
    // Log is cleared after opening, so only what Escape causes is counted.
    Log.clear();
    D->PressKey(VK_ESCAPE);
    Flush();
    EXPECT_FALSE(Shown(d));
    EXPECT_EQ(Log, std::vector<std::string>{});
    // The popup is closed: the next Escape is the form's.
    D->PressKey(VK_ESCAPE);
    Flush();
    EXPECT_FALSE(Log.empty());
    Log.clear();
    Free(d);
    D->Advance(300);
    }
  }
}

}  // namespace
