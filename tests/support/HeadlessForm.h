// The one headless form fixture of the host/forms, controls and app tests: a
// fresh headless display, a form of the test's class on it, helpers to place
// controls and to click and probe them, and everything given back when the
// test ends (so a test never sees the windows, timers or clipboard of the
// one before it).
#pragma once
#include <gtest/gtest.h>

#include "host/display/headless.h"
#include "host/forms/Forms.h"

namespace testsupport {

// The display half, for tests whose form comes from elsewhere.
class THeadlessTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void Flush() { D->Flush(); }
  // A click in the middle of a control, windowless or not.
  void ClickOn(host::TControl* c);
  // The colour a window shows at a point of its client area.
  host::DWORD Pixel(host::TWinControl* w, int x, int y);
  host::THeadlessDisplay* D = nullptr;
};

template <class F = host::TForm>
class THeadlessFormTest : public THeadlessTest {
protected:
  void SetUp() override {
    THeadlessTest::SetUp();
    Form = host::New<F>(nullptr);
  }
  void TearDown() override {
    host::Free(Form);
    Form = nullptr;
    THeadlessTest::TearDown();
  }
  // A control of class T on the form (or on parent) at the given bounds.
  template <class T>
  T* Add(int l, int t, int w, int h, host::TWinControl* parent = nullptr) {
    T* c = host::New<T>(Form);
    c->SetBounds(l, t, w, h);
    c->SetParent(parent ? parent : Form);
    return c;
  }
  template <class T>
  T* Add(const char* name, int l, int t, int w, int h, host::TWinControl* parent = nullptr) {
    T* c = Add<T>(l, t, w, h, parent);
    c->Name = name;
    return c;
  }
  void ShowForm() {
    Form->Show();
    D->Flush();
  }
  F* Form = nullptr;
};

}  // namespace testsupport
