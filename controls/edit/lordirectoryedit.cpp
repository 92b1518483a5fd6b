#include "controls/edit/lordirectoryedit.h"

#include <cstring>

#include "host/forms/Forms.h"
#include "host/forms/ShlObj.h"
#include "host/rtl/files.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

namespace {

// The start folder of the dialog being opened, read by its callback. Kept
// whole: a path longer than the platform's 260 characters still starts the
// dialog in its own folder rather than in a cut-off one.
AnsiString gStartFolder;

}  // namespace

// A small yellow folder on a teal ground; the ground is the colour the
// button leaves transparent.
void TLorDirectoryEdit::DrawDirectoryGlyph(TBitmap* b) {
  b->SetSize(16, 16);
  TCanvas* c = b->GetCanvas();
  const TColor ground = 0x808000, outline = 0x004080, body = 0x00C0FF, tab = 0x0080C0;
  c->Brush->SetColor(ground);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Pen->SetColor(outline);
  c->Brush->SetColor(tab);
  c->Rectangle(1, 3, 7, 6);
  c->Brush->SetColor(body);
  c->Rectangle(1, 5, 15, 14);
}

void TLorDirectoryEdit::Create() {
  TLorEditBtn::Create();
  TBitmap glyph;
  DrawDirectoryGlyph(&glyph);
  SetGlyph(&glyph);
  FButton->OnClick = [this](TObject*) { BtnClick(); };
  OnValueValidate = [this](TObject* s, const AnsiString& v, bool& ok) { ValueValidate(s, v, ok); };
  SetButtonWidth(18);
  BrowseDialogText = "Select Directory";
  AllowNewFolder = true;
}

// An ambiguous folder is not a folder the user can be said to mean.
void TLorDirectoryEdit::ValueValidate(TObject*, const AnsiString& value, bool& IsValid) {
  try {
    IsValid = DirectoryExists(value);
  } catch (const EAmbiguousPath&) {
    IsValid = false;
  }
}

bool TLorDirectoryEdit::IsValidDirectory() {
  bool ok = false;
  ValueValidate(this, GetText(), ok);
  SetError(!ok);
  return ok;
}

// Ctrl+F4 opens the dialog as F4 does; Alt+F4 is the desktop's "close the
// window" and is left to it, so it never opens the dialog.
void TLorDirectoryEdit::KeyDown(WORD& key, TShiftState shift) {
  TLorEditBtn::KeyDown(key, shift);
  if (key == VK_F4 && (shift & ssCtrl) && !(shift & ssAlt)) BtnClick();
}

void TLorDirectoryEdit::BtnClick() {
  AnsiString start = GetText();
  if (start.empty()) start = GetCurrentDir();
  if (OnShowDirectoryDialog) OnShowDirectoryDialog(this, start);
  // Folder names are matched ignoring case; where two folders fit the start
  // folder the dialog would open in one of them unasked. Raised here, before
  // the dialog, the caller reports it.
  NativePathUnambiguous(ExcludeTrailingPathDelimiter(start).c_str());
  gStartFolder = start;

  char name[MAX_PATH + 1] = {};
  size_t n = std::min(start.size(), size_t(MAX_PATH));
  std::memcpy(name, start.data(), n);
  BROWSEINFOA bi;
  bi.hwndOwner = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
  bi.pidlRoot = nullptr;
  bi.pszDisplayName = name;
  bi.lpszTitle = BrowseDialogText.c_str();
  bi.ulFlags = AllowNewFolder ? (BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE)
                              : (BIF_RETURNONLYFSDIRS | BIF_NONEWFOLDERBUTTON);
  bi.lpfn = [this](HWND wnd, UINT msg, LPARAM, LPARAM) {
    if (msg != BFFM_INITIALIZED) return 0;
    TRect wa = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1920, 1040);
    TRect dlg;
    GetWindowRect(wnd, &dlg);
    AnsiString folder = gStartFolder;
    if (folder.empty()) {
      folder = GetText().empty() ? GetCurrentDir() : ExcludeTrailingPathDelimiter(GetText());
    }
    SendMessage(wnd, BFFM_SETSELECTIONA, 1, reinterpret_cast<LPARAM>(folder.c_str()));
    TPoint p = ClientToScreen(Point(0, Height()));
    int left = p.X, top = p.Y;
    if (left + dlg.Width() > wa.Right) left -= dlg.Width();
    // Moved left by its width, a dialog under a narrow field near the left
    // edge would start off screen; it is kept inside the work area.
    left = std::max(wa.Left, std::min(left, wa.Right - dlg.Width()));
    if (top + dlg.Height() > wa.Bottom) top = wa.Bottom - dlg.Height();
    top = std::max(top, wa.Top);
    SetWindowPos(wnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 0;
  };
  bi.lParam = reinterpret_cast<LPARAM>(this);

  IgnoreNextSpecialKey = true;
  LPITEMIDLIST pidl = nullptr;
  try {
    pidl = SHBrowseForFolderA(&bi);
  } catch (...) {
  }
  gStartFolder.clear();
  // A key that closed the dialog is still down as it returns; a close by the
  // mouse leaves none, and the edit's next Esc or Enter must count.
  if (!(GetKeyState(VK_RETURN) & 0x8000) && !(GetKeyState(VK_ESCAPE) & 0x8000)) IgnoreNextSpecialKey = false;
  if (!pidl) return;
  struct TFreeList {
    LPITEMIDLIST P;
    ~TFreeList() { CoTaskMemFree(P); }
  } freeList{pidl};
  char path[MAX_PATH + 1] = {};
  bool ok = SHGetPathFromIDListA(pidl, path);
  AnsiString chosen = path;
  if (OnDialogClose) OnDialogClose(this, chosen, ok);
  if (ok && chosen != GetText()) {
    SetText(chosen);
    SetModified(true);
  }
}

}  // namespace edit
