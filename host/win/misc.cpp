// Carets, cursors, the clipboard and the system metrics.
#include <algorithm>
#include <deque>
#include <memory>
#include <cairo.h>

#include "host/gdi/gdi.h"
#include "host/rtl/sysutils.h"
#include "host/win/cursorimage.h"
#include "host/win/wininternal.h"

namespace host {

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return WS().Display ? WS().Display->ScreenRect().Width() : 1920;
    case SM_CYSCREEN: return WS().Display ? WS().Display->ScreenRect().Height() : 1080;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 22;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_MOUSEWHEELPRESENT: return 1;
  }
  return 0;
}

UINT GetDoubleClickTime() { return 500; }
UINT GetCaretBlinkTime() { return 530; }

// ---- carets ----------------------------------------------------------------------------
// The caret is drawn by inverting its rectangle on the window's image, so
// drawing it twice takes it away; it is taken off around every paint.

namespace {
void InvertCaretRect() {
  TCaretState& c = WS().Caret;
  if (!Alive(c.Wnd) || c.Width <= 0 || c.Height <= 0) return;
  HDC dc = MakeWindowDC(c.Wnd, true, nullptr);
  if (!dc) return;
  TRect r = Rect(c.Pos.X, c.Pos.Y, c.Pos.X + c.Width, c.Pos.Y + c.Height);
  InvertRect(dc, &r);
  DeleteDC(dc);
  TPoint o = ClientOriginInSurface(c.Wnd);
  PresentWindow(c.Wnd, Rect(r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y));
}
}  // namespace

void CaretErase() {
  if (!WS().CaretDrawn) return;
  InvertCaretRect();
  WS().CaretDrawn = false;
}

void CaretDraw() {
  TCaretState& c = WS().Caret;
  if (WS().CaretDrawn || c.HideCount != 0 || !Alive(c.Wnd) || !VisibleChain(c.Wnd) || Rec(c.Wnd).InPaint) return;
  InvertCaretRect();
  WS().CaretDrawn = true;
}

BOOL CreateCaret(HWND wnd, void* bitmap, int width, int height) {
  (void)bitmap;
  if (!Alive(wnd)) return FALSE_;
  DestroyCaret();
  TCaretState& c = WS().Caret;
  c.Wnd = wnd;
  c.Width = width > 0 ? width : 1;
  c.Height = height > 0 ? height : 16;
  c.Pos = Point(0, 0);
  c.HideCount = 1;
  return TRUE_;
}

BOOL DestroyCaret() {
  CaretErase();
  WS().Caret = TCaretState{};
  return TRUE_;
}

BOOL ShowCaret(HWND wnd) {
  TCaretState& c = WS().Caret;
  if (!c.Wnd || (wnd && wnd != c.Wnd)) return FALSE_;
  if (c.HideCount > 0) --c.HideCount;
  CaretDraw();
  return TRUE_;
}

BOOL HideCaret(HWND wnd) {
  TCaretState& c = WS().Caret;
  if (!c.Wnd || (wnd && wnd != c.Wnd)) return FALSE_;
  CaretErase();
  ++c.HideCount;
  return TRUE_;
}

BOOL SetCaretPos(int x, int y) {
  TCaretState& c = WS().Caret;
  if (!c.Wnd) return FALSE_;
  bool drawn = WS().CaretDrawn;
  CaretErase();
  c.Pos = Point(x, y);
  if (drawn) CaretDraw();
  return TRUE_;
}

BOOL GetCaretPos(TPoint* pt) {
  if (!pt) return FALSE_;
  *pt = WS().Caret.Pos;
  return TRUE_;
}

const TCaretState& CaretState() { return WS().Caret; }

// ---- cursors ------------------------------------------------------------------------------

struct HCURSOR__ {
  TCursorShape Shape;
  std::unique_ptr<TCursorImage> Image;  // a cursor drawn from a picture
};

namespace {
HCURSOR StockCursor(TCursorShape shape) {
  static HCURSOR__ cursors[int(TCursorShape::None) + 1] = {
      {TCursorShape::Arrow}, {TCursorShape::IBeam}, {TCursorShape::Wait}, {TCursorShape::Cross},
      {TCursorShape::UpArrow}, {TCursorShape::SizeNWSE}, {TCursorShape::SizeNESW},
      {TCursorShape::SizeWE}, {TCursorShape::SizeNS}, {TCursorShape::SizeAll}, {TCursorShape::No},
      {TCursorShape::Hand}, {TCursorShape::AppStarting}, {TCursorShape::Help}, {TCursorShape::None}};
  return &cursors[int(shape)];
}

void TellDisplay() {
  TWinState& s = WS();
  if (!s.Display) return;
  if (s.CurrentCursor && s.CurrentCursor->Image) {
    s.Display->ImageCursorChanged(*s.CurrentCursor->Image, s.ShowCursorCount >= 0);
    return;
  }
  TCursorShape shape = s.CurrentCursor ? s.CurrentCursor->Shape : TCursorShape::Arrow;
  s.Display->CursorChanged(shape, s.ShowCursorCount >= 0 && shape != TCursorShape::None);
}
}  // namespace

HCURSOR CreateImageCursor(TCursorImage image) {
  // Kept for the program's life, as the stock cursors are; a program makes
  // a handful of them.
  static std::deque<HCURSOR__> made;
  made.push_back(HCURSOR__{TCursorShape::Arrow, std::make_unique<TCursorImage>(std::move(image))});
  return &made.back();
}

const TCursorImage* CursorImage(HCURSOR cursor) { return cursor ? cursor->Image.get() : nullptr; }

HCURSOR LoadCursor(void* instance, int id) {
  (void)instance;
  switch (id) {
    case IDC_ARROW: return StockCursor(TCursorShape::Arrow);
    case IDC_IBEAM: return StockCursor(TCursorShape::IBeam);
    case IDC_WAIT: return StockCursor(TCursorShape::Wait);
    case IDC_CROSS: return StockCursor(TCursorShape::Cross);
    case IDC_UPARROW: return StockCursor(TCursorShape::UpArrow);
    case IDC_SIZENWSE: return StockCursor(TCursorShape::SizeNWSE);
    case IDC_SIZENESW: return StockCursor(TCursorShape::SizeNESW);
    case IDC_SIZEWE: return StockCursor(TCursorShape::SizeWE);
    case IDC_SIZENS: return StockCursor(TCursorShape::SizeNS);
    case IDC_SIZEALL: return StockCursor(TCursorShape::SizeAll);
    case IDC_NO: return StockCursor(TCursorShape::No);
    case IDC_HAND: return StockCursor(TCursorShape::Hand);
    case IDC_APPSTARTING: return StockCursor(TCursorShape::AppStarting);
    case IDC_HELP: return StockCursor(TCursorShape::Help);
    case 0: return StockCursor(TCursorShape::None);
  }
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  TWinState& s = WS();
  HCURSOR old = s.CurrentCursor;
  if (old == cursor) return old;
  s.CurrentCursor = cursor;
  TellDisplay();
  return old;
}

HCURSOR GetCursor() { return WS().CurrentCursor; }
TCursorShape CursorShape(HCURSOR cursor) { return cursor ? cursor->Shape : TCursorShape::None; }

int ShowCursor(BOOL show) {
  TWinState& s = WS();
  s.ShowCursorCount += show ? 1 : -1;
  TellDisplay();
  return s.ShowCursorCount;
}

BOOL GetCursorPos(TPoint* pt) {
  if (!pt) return FALSE_;
  *pt = WS().Cursor;
  return TRUE_;
}

BOOL SetCursorPos(int x, int y) {
  InputMouseMove(Point(x, y));
  WS().Cursor = Point(x, y);
  return TRUE_;
}

// ---- clipboard ------------------------------------------------------------------------------

BOOL OpenClipboard(HWND owner) {
  (void)owner;
  TWinState& s = WS();
  if (s.ClipOpen) return FALSE_;
  s.ClipOpen = true;
  s.ClipChanged = false;
  return TRUE_;
}

BOOL CloseClipboard() {
  TWinState& s = WS();
  if (!s.ClipOpen) return FALSE_;
  s.ClipOpen = false;
  if (s.ClipChanged) {
    ++s.ClipSequence;
    if (s.Display) s.Display->ClipboardOwned();
  }
  s.ClipChanged = false;
  return TRUE_;
}

BOOL EmptyClipboard() {
  TWinState& s = WS();
  if (!s.ClipOpen) return FALSE_;
  s.Clip.clear();
  s.ClipForeign = false;
  s.ClipChanged = true;
  return TRUE_;
}

BOOL SetClipboardData(UINT format, std::string data) {
  TWinState& s = WS();
  if (!s.ClipOpen || format == 0) return FALSE_;
  if (s.ClipForeign) {
    s.Clip.clear();
    s.ClipForeign = false;
  }
  s.Clip[format] = std::move(data);
  s.ClipChanged = true;
  return TRUE_;
}

namespace {
std::string WideBytes(std::u16string_view w) {
  std::string b;
  b.reserve(w.size() * 2 + 2);
  for (char16_t c : w) {
    b.push_back(static_cast<char>(c & 0xFF));
    b.push_back(static_cast<char>(c >> 8));
  }
  b.append(2, '\0');
  return b;
}

WideString BytesWide(std::string_view b) {
  WideString w;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    char16_t c = static_cast<char16_t>(static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8));
    if (c == 0) break;
    w += c;
  }
  return w;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// Text another program holds arrives on demand, as CF_TEXT (each character
// 1252 lacks a "?") and whole as CF_UNICODETEXT.
bool FetchForeign() {
  TWinState& s = WS();
  if (!s.ClipForeign || !s.Display) return false;
  std::string utf8;
  if (!s.Display->ForeignClipboardText(utf8)) {
    // The owner went away or gave nothing: no text from an earlier answer
    // stands in for it.
    s.Clip.erase(CF_TEXT);
    s.Clip.erase(CF_UNICODETEXT);
    return false;
  }
  AnsiString t = Utf8ToAnsi(utf8);
  t.push_back('\0');
  s.Clip[CF_TEXT] = t;
  s.Clip[CF_UNICODETEXT] = WideBytes(Utf8ToWide(utf8));
  return true;
}

// As the platform does: text put there in one of the two text formats can
// be read in the other. The other form is made for the reader; the
// clipboard's list of formats stays as it was set.
bool SynthesizedText(UINT format, std::string& out) {
  TWinState& s = WS();
  if (!IsText(format) || s.Clip.count(format)) return false;
  auto it = s.Clip.find(format == CF_UNICODETEXT ? CF_TEXT : CF_UNICODETEXT);
  if (it == s.Clip.end()) return false;
  if (format == CF_UNICODETEXT) {
    std::string a = it->second;
    if (size_t z = a.find('\0'); z != std::string::npos) a.resize(z);
    out = WideBytes(AnsiToWide(a));
  } else {
    out = WideToAnsi(BytesWide(it->second));
    out.push_back('\0');
  }
  return true;
}
}  // namespace

std::vector<std::string> ClipboardFormatTargets(std::string_view name) {
  std::vector<std::string> out{std::string(name)};
  if (name == "Rich Text Format") out.push_back("text/rtf");
  if (name == "HTML Format") out.push_back("text/html");
  std::string mime = "application/x-";
  for (char c : name) {
    if (c == ' ') mime += '-';
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')
      mime += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  out.push_back(mime);
  return out;
}

namespace {
// A registered format another program holds: the first of its names that
// the owner offers.
bool ForeignRegisteredTarget(UINT format, std::string& target) {
  TWinState& s = WS();
  if (format < 0xC000 || !s.ClipForeign || !s.Display) return false;
  const AnsiString name = GetClipboardFormatName(format);
  if (name.empty()) return false;
  std::vector<std::string> offered;
  if (!s.Display->ForeignClipboardTargets(offered)) return false;
  for (const std::string& t : ClipboardFormatTargets(name))
    if (std::find(offered.begin(), offered.end(), t) != offered.end()) {
      target = t;
      return true;
    }
  return false;
}

// Fetched anew at each read, as text is: the owner may have changed it.
void FetchForeignRegistered(UINT format) {
  TWinState& s = WS();
  std::string target, bytes;
  s.Clip.erase(format);
  if (ForeignRegisteredTarget(format, target) && s.Display->ForeignClipboardBytes(target, bytes))
    s.Clip[format] = std::move(bytes);
}
}  // namespace

// Another program may hold the desktop's clipboard although no notice of
// it came (we never owned it, or the notice waits in the queue): the owner
// is asked at each read, so a paste takes what the user copied last.
void NoticeForeignOwner() {
  TWinState& s = WS();
  if (!s.ClipOpen && s.Display && s.Display->ClipboardHeldElsewhere() && !s.ClipForeign) {
    s.Clip.clear();
    s.ClipForeign = true;
    ++s.ClipSequence;
  }
}

std::string GetClipboardData(UINT format, bool* present) {
  TWinState& s = WS();
  NoticeForeignOwner();
  if (s.ClipForeign && IsText(format)) FetchForeign();
  if (s.ClipForeign && format >= 0xC000) FetchForeignRegistered(format);
  auto it = s.Clip.find(format);
  if (it == s.Clip.end()) {
    std::string made;
    bool ok = SynthesizedText(format, made);
    if (present) *present = ok;
    return made;
  }
  if (present) *present = true;
  return it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  TWinState& s = WS();
  NoticeForeignOwner();
  // Whether there is text is asked once; its content is fetched anew by
  // each read.
  if (s.ClipForeign && IsText(format) && !s.Clip.count(format)) FetchForeign();
  if (IsText(format) && s.Clip.count(format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT)) return TRUE_;
  if (s.ClipForeign && format >= 0xC000) {
    std::string target;
    return ForeignRegisteredTarget(format, target) ? TRUE_ : FALSE_;
  }
  return s.Clip.count(format) ? TRUE_ : FALSE_;
}

int CountClipboardFormats() { return static_cast<int>(WS().Clip.size()); }

UINT EnumClipboardFormats(UINT format) {
  auto& c = WS().Clip;
  auto it = format == 0 ? c.begin() : c.upper_bound(format);
  return it == c.end() ? 0 : it->first;
}

DWORD GetClipboardSequenceNumber() { return WS().ClipSequence; }

void ClipboardLostToForeign() {
  TWinState& s = WS();
  s.Clip.clear();
  s.ClipForeign = true;
  ++s.ClipSequence;
}

void InputClipboardLost() { ClipboardLostToForeign(); }

}  // namespace host
