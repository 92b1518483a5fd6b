#include "tests/support/HeadlessForm.h"

namespace testsupport {

using namespace host;

void THeadlessTest::SetUp() { D = &UseHeadlessDisplay(); }

// Forms the test made through the application go too: a window left over
// would take the next test's input.
void THeadlessTest::TearDown() {
  Application->DestroyComponents();
  Application->Clear();
  ResetWindowSystem();
}

void THeadlessTest::ClickOn(TControl* c) {
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    D->Click(w->Handle(), w->Width() / 2, w->Height() / 2);
    return;
  }
  D->Click(c->Parent()->Handle(), c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
}

DWORD THeadlessTest::Pixel(TWinControl* w, int x, int y) { return D->Pixel(w->Handle(), x, y); }

}  // namespace testsupport
