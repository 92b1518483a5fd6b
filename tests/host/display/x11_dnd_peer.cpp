// A small program for the desktop drag-and-drop test: one text field that
// is both a drag source (press in it and move) and a drop target (dropped
// text is added to its end). A drag that another program reports as a move
// empties the field. After every change the field's text goes to the file
// named on the command line; a drop of files writes their names, one a line.
// A TEXT of the form "files:/a|/b" offers those files instead of text; one
// of the form "big:N" is N bytes of a repeating pattern (drags larger than
// one X request); only its start is drawn.
//
//   x11_dnd_peer TITLE LEFT TOP TEXT OUTFILE
#include <cstdlib>
#include <fstream>

#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"
#include "host/win/ole2.h"

using namespace host;

namespace {

AnsiString gOut;

void Save(const AnsiString& text) {
  std::ofstream f(gOut, std::ios::binary | std::ios::trunc);
  f << AnsiToUtf8(text);
}

class TField;

class TFieldTarget : public TInterfacedObject, public IDropTarget {
public:
  explicit TFieldTarget(TField* f) : FField(f) {}
  HRESULT DragEnter(IDataObject* data, DWORD keys, TPoint, DWORD* effect) override {
    std::vector<UINT> f = OfferedFormats(data);
    FOk = std::find(f.begin(), f.end(), CF_TEXT) != f.end() || std::find(f.begin(), f.end(), CF_HDROP) != f.end();
    return Answer(keys, effect);
  }
  HRESULT DragOver(DWORD keys, TPoint, DWORD* effect) override { return Answer(keys, effect); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD keys, TPoint, DWORD* effect) override;
private:
  HRESULT Answer(DWORD keys, DWORD* effect) {
    DWORD want = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    *effect = FOk ? ((*effect & want) ? want : (*effect & DROPEFFECT_COPY)) : DROPEFFECT_NONE;
    return S_OK;
  }
  TField* FField;
  bool FOk = false;
};

class TDragSource : public TInterfacedObject, public IDropSource {
public:
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

class TField : public TCustomControl {
public:
  explicit TField(TComponent* owner) : TCustomControl(owner) {
    FColor = clWhite;
    FParentColor = false;
  }
  AnsiString Value;
  void SetValue(const AnsiString& v) {
    Value = v;
    Save(Value);
    Invalidate();
  }
protected:
  void Paint() override {
    Canvas()->Brush->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
    Canvas()->Font->SetHeight(-16);
    Canvas()->TextOut(4, 4, Value.substr(0, 200));
  }
  void MouseMove(TShiftState s, int x, int y) override {
    TCustomControl::MouseMove(s, x, y);
    if (!(s & ssLeft) || Value.empty() || DragRunning()) return;
    TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
    if (Value.rfind("files:", 0) == 0) {
      std::vector<AnsiString> files;
      AnsiString rest = Value.substr(6);
      for (size_t at = 0; at <= rest.size();) {
        size_t bar = rest.find('|', at);
        if (bar == AnsiString::npos) bar = rest.size();
        files.push_back(rest.substr(at, bar - at));
        at = bar + 1;
      }
      HGLOBAL h = MakeDropFiles(files);
      data->Put(CF_HDROP, GlobalBytes(h));
      GlobalFree(h);
      TComPtr<TDragSource> source = new TDragSource;
      DWORD effect = 0;
      DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY, &effect);
      return;
    }
    data->Put(CF_TEXT, Value + '\0');
    WideString w = AnsiToWide(Value);
    std::string wide;
    for (char16_t c : w) {
      wide.push_back(static_cast<char>(c & 0xFF));
      wide.push_back(static_cast<char>(c >> 8));
    }
    data->Put(CF_UNICODETEXT, wide + std::string(2, '\0'));
    TComPtr<TDragSource> source = new TDragSource;
    DWORD effect = 0;
    HRESULT r = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    if (r == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE) SetValue("");
  }
};

HRESULT TFieldTarget::Drop(IDataObject* data, DWORD keys, TPoint, DWORD* effect) {
  Answer(keys, effect);
  std::string b;
  if (FetchFormat(data, CF_TEXT, b)) {
    HGLOBAL h = GlobalFromBytes(b);
    FField->SetValue(FField->Value + GlobalText(h));
    GlobalFree(h);
  } else if (FetchFormat(data, CF_HDROP, b)) {
    HGLOBAL h = GlobalFromBytes(b);
    std::vector<AnsiString> files;
    ReadDropFiles(h, files);
    GlobalFree(h);
    AnsiString all;
    for (auto& f : files) all += f + "\n";
    FField->SetValue(all);
  } else {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  gOut = argv[5];
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  OleInitialize(nullptr);
  try {
    Application->Initialize();
    Application->SetTitle(argv[1]);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(argv[1]);
    form->SetBounds(std::atoi(argv[2]), std::atoi(argv[3]), 320, 120);
    TField* field = New<TField>(form);
    field->SetBounds(10, 10, 280, 40);
    field->SetParent(form);
    const AnsiString text = argv[4];
    if (text.rfind("big:", 0) == 0) {
      AnsiString big(std::strtoul(text.c_str() + 4, nullptr, 10), ' ');
      for (size_t i = 0; i < big.size(); ++i) big[i] = "0123456789abcdefghijklmnopqrstuvwxyz\n"[i % 37];
      field->SetValue(big);
    } else {
      field->SetValue(Utf8ToAnsi(text));
    }
    TComPtr<TFieldTarget> target = new TFieldTarget(field);
    form->Show();
    RegisterDragDrop(field->Handle(), target.Get());
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "x11_dnd_peer: %s\n", e.what());
    OleUninitialize();
    return 1;
  }
  OleUninitialize();
  return 0;
}
