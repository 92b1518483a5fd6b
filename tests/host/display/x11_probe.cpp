// A small program for the desktop test: a text field that takes typed text,
// a button that copies it to the clipboard, Ctrl+V that pastes, and Escape
// that writes the text to the file named on the command line and ends.
// Ctrl+B puts 20 MB of text on the clipboard; Ctrl+G adds the length of the
// clipboard's text to the field.
#include <fstream>

#include "host/display/choose.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"

using namespace host;

namespace {

AnsiString gOut;

class TField : public TCustomControl {
public:
  explicit TField(TComponent* owner) : TCustomControl(owner) {
    FTabStop = true;
    FColor = clWhite;
    FParentColor = false;
  }
  AnsiString Value;
protected:
  void Paint() override {
    Canvas()->Brush->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
    Canvas()->Font->SetHeight(-16);
    Canvas()->TextOut(4, 4, Value);
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    SetFocus();
    TCustomControl::MouseDown(b, s, x, y);
  }
  void KeyPress(char& key) override {
    unsigned char c = static_cast<unsigned char>(key);
    if (c == 0x16) Value += Clipboard()->AsText();
    else if (c == 0x03) Clipboard()->SetAsText(Value);
    else if (c == 0x02) Clipboard()->SetAsText(AnsiString(20 << 20, 'x'));  // more than one X request holds
    else if (c == 0x07) Value += "|" + IntToStr(static_cast<int>(Clipboard()->AsText().size()));
    else if (c == 8 && !Value.empty()) Value.pop_back();
    else if (c >= 32) Value += key;
    Invalidate();
  }
};

class TCopyButton : public TCustomControl {
public:
  explicit TCopyButton(TComponent* owner) : TCustomControl(owner) {}
protected:
  void Paint() override {
    TRect r = ClientRect();
    DrawFrameControl(Canvas()->GetHandle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    Canvas()->Brush->SetStyle(bsClear);
    Canvas()->TextOut(10, 6, "Kopieer");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  gOut = argv[1];
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindX11Probe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindX11Probe");
    form->SetBounds(50, 50, 420, 200);
    form->KeyPreview = true;
    TField* field = New<TField>(form);
    field->SetBounds(10, 10, 300, 30);
    field->SetParent(form);
    TCopyButton* copy = New<TCopyButton>(form);
    copy->SetBounds(10, 60, 100, 30);
    copy->SetParent(form);
    // Text and a private format in one copy, as the grid puts its cells.
    copy->OnClick = [field](TObject*) {
      Clipboard()->Open();
      Clipboard()->SetAsText(field->Value);
      Clipboard()->SetAsData(RegisterClipboardFormat("TZidAdorezErav Cells"), "cells:" + field->Value);
      Clipboard()->Close();
    };
    form->OnKeyDown = [field, form](TObject*, WORD& key, TShiftState) {
      if (key != VK_ESCAPE) return;
      std::ofstream f(gOut, std::ios::binary | std::ios::trunc);
      f << AnsiToUtf8(field->Value);
      f.close();
      form->Close();
    };
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "x11_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
