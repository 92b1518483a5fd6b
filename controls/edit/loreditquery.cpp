// LorInputQuery.
#include "controls/edit/loreditquery.h"

#include <cstdlib>
#include <memory>

#include "host/forms/Forms.h"
#include "host/gdi/gdi.h"

namespace edit {

using namespace host;

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  // A zero divisor gives -1 as the platform's does. Halves round away from zero: MulDiv(5, 3, 2)
  // is 7.5, giving 8, and MulDiv(-5, 3, 2) gives -8. The 64-bit product cannot overflow for int
  // inputs.
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// The average character size: the extent of the 52 letters, the width
// divided among them.
TPoint AverageCharSize(TCanvas* canvas) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s{};
  GetTextExtentPoint32A(canvas->GetHandle(), kLetters, 52, &s);
  // Integer division truncates: an extent 364 pixels wide gives an average width of 7.
  return Point(s.cx / 52, s.cy);
}

}  // namespace

bool LorInputQuery(TLorEditType editType, const TQueryParams* params, const AnsiString& caption,
                   const AnsiString& prompt, AnsiString& value) {
  TForm* form = New<TForm>(Application);
  // The form and everything on it go in every case, an exception included.
  std::unique_ptr<TForm, void (*)(TForm*)> hold(form, [](TForm* f) { Free(f); });
  // The canvas needs the form's font so the measure matches the controls.
  form->Canvas()->Font->Assign(form->Font());
  TPoint du = AverageCharSize(form->Canvas());
  form->SetBorderStyle(bsDialog);
  form->SetCaption(caption);
  // A horizontal dialog unit is a quarter of the average width, a vertical one an eighth of the
  // height; for 7 by 16 the client area is MulDiv(180, 7, 4) = 315 by MulDiv(63, 16, 8) = 126.
  form->SetClientSize(MulDiv(180, du.X, 4), MulDiv(63, du.Y, 8));
  form->SetPosition(poScreenCenter);

  TLabel* label = New<TLabel>(form);
  label->SetParent(form);
  label->SetAutoSize(true);
  label->SetLeft(MulDiv(8, du.X, 4));
  label->SetTop(MulDiv(8, du.Y, 8));
  label->SetCaption(prompt);

  TLorEdit* edit = New<TLorEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(label->Left(), MulDiv(19, du.Y, 8), MulDiv(164, du.X, 4), edit->Height());
  edit->SetMaxLength(255);
  edit->FocusColor = clNone;
  edit->Init();
  // Return and Escape are then posted to the form, where the Default OK and the Cancel button
  // close it.
  edit->ForwardSpecialKeys = false;
  edit->SetText(value);
  edit->SelectAll();
  edit->SetEditType(editType);
  if (params) {
    edit->SetPrefix(params->Prefix);
    edit->SetSuffix(params->Suffix);
    edit->SetPrecision(static_cast<short>(params->Precision & 0xFFFF));
    edit->LengthLimit = static_cast<short>(params->LengthLimit & 0xFFFF);
    edit->SetFlat(params->Flat);
    // A flat edit is moved down 4 pixels.
    if (params->Flat) edit->SetTop(edit->Top() + 4);
  }

  int buttonTop = MulDiv(41, du.Y, 8), buttonWidth = MulDiv(50, du.X, 4), buttonHeight = MulDiv(14, du.Y, 8);
  TButton* ok = New<TButton>(form);
  ok->SetParent(form);
  ok->SetCaption("OK");
  ok->ModalResult = mrOk;
  ok->Default = true;
  ok->SetTabStop(true);
  ok->SetBounds(MulDiv(38, du.X, 4), buttonTop, buttonWidth, buttonHeight);
  TButton* cancel = New<TButton>(form);
  cancel->SetParent(form);
  cancel->SetCaption("Cancel");
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;
  cancel->SetTabStop(true);
  cancel->SetBounds(MulDiv(92, du.X, 4), buttonTop, buttonWidth, buttonHeight);

  // Value is written only on OK and stays untouched otherwise.
  if (form->ShowModal() != mrOk) return false;
  value = edit->GetText();
  return true;
}

}  // namespace edit
