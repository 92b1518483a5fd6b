/*
 * Implements the grid's helper objects: integer lists kept in pointer slots, sort keys packed into
 * those integers, a list of controls placed at cell positions, a string list read and written line
 * by line, a picture loaded from a file, and two popup windows drawn during drags. TIntList keeps
 * an optional count of each value, which HasValue builds lazily and every edit through its own
 * methods then keeps current; anything that may change items behind its back drops the count.
 * TSortIndexList packs one column and its direction into each integer.
 */
#include "controls/grid/vizova.h"

#include <algorithm>
#include <memory>

#include "controls/common/celldraw.h"
#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"

namespace grid {

using namespace host;

namespace {
// Integers travel through the void* slots of TList; a round trip through intptr_t returns the same
// int.
void* Box(int v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }
int Unbox(void* p) { return static_cast<int>(reinterpret_cast<std::intptr_t>(p)); }
// The sign bit of a sort entry marks descending order; the column takes the other 31 bits.
constexpr std::uint32_t DescendingBit = 0x80000000u;
}  // namespace

// ---- TIntList ----------------------------------------------------------------------

int TIntList::GetInteger(int index) const { return Unbox(Get(index)); }

// Keeps the value counts in step with an edit, but only once HasValue has built them; a count that
// falls to zero removes its value, so a value has an entry only while it is in the list.
void TIntList::Counted(int value, int delta) {
  if (!FIndexed) return;
  auto it = FValueCount.find(value);
  if (it == FValueCount.end()) {
    if (delta > 0) FValueCount.emplace(value, delta);
  } else if ((it->second += delta) <= 0) {
    FValueCount.erase(it);
  }
}

void TIntList::Put(int index, void* p) {
  const int old = GetInteger(index);   // EListError out of range, before anything changes
  TList::Put(index, p);
  Counted(old, -1);
  Counted(Unbox(p), 1);
}

void TIntList::SetInteger(int index, int value) {
  Put(index, Box(value));
  Changed();
}

int TIntList::Add(int value) {
  int i = TList::Add(Box(value));
  Counted(value, 1);
  Changed();
  return i;
}

void TIntList::Insert(int index, int value) {
  TList::Insert(index, Box(value));
  Counted(value, 1);
}

void TIntList::Delete(int index) {
  const int old = GetInteger(index);
  TList::Delete(index);
  Counted(old, -1);
  Changed();
}

int TIntList::Remove(void* p) {
  int i = TList::Remove(p);
  if (i >= 0) Counted(Unbox(p), -1);
  return i;
}

// Clearing also forgets the counts; the next HasValue on a long list builds them again.
void TIntList::Clear() {
  TList::Clear();
  FValueCount.clear();
  FIndexed = false;
}

// SetCount can add or drop slots the counts have not seen, so the counts are dropped rather than
// patched.
void TIntList::SetCount(int n) {
  TList::SetCount(n);
  FValueCount.clear();
  FIndexed = false;
}

// Whoever takes the items may change them unseen: the index is made anew at
// the next question.
std::vector<void*>& TIntList::Items() {
  FValueCount.clear();
  FIndexed = false;
  return TList::Items();
}

void TIntList::DeleteValue(int value) {
  int i = IndexOf(Box(value));
  if (i >= 0) Delete(i);
}

bool TIntList::HasValue(int value) const {
  // A short list is walked faster than it is indexed.
  constexpr int IndexFrom = 16;
  // The counts are built on the first question about a list of 16 or more entries, and from then
  // on Counted keeps them current. A shorter list is searched each time and stays unindexed.
  if (!FIndexed) {
    if (Count() < IndexFrom) return IndexOf(Box(value)) >= 0;
    FValueCount.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) ++FValueCount[GetInteger(i)];
    FIndexed = true;
  }
  return FValueCount.count(value) != 0;
}

void TIntList::Assign(const TIntList* list) {
  // Adding one value at a time through Add keeps the counts and change notices as for any other
  // add; a null source leaves the list empty.
  Clear();
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) Add(list->GetInteger(i));
}

AnsiString TIntList::GetStrValue() const {
  AnsiString s;
  for (int i = 0; i < Count(); ++i) {
    if (i) s += ',';
    s += IntToStr(GetInteger(i));
  }
  return s;
}

void TIntList::SetStrValue(std::string_view text) {
  TStringList parts;
  // Splitting as comma text makes "1,2,3" three entries.
  parts.SetCommaText(text);
  Clear();
  for (int i = 0; i < parts.Count(); ++i) Add(StrToInt(parts.Get(i)));
}

// ---- TSortIndexList ---------------------------------------------------------------

void TSortIndexList::AddIndex(int col, bool ascending) {
  // AddIndex(3, false) stores 0x80000003, a negative int; the column's own top bit is cleared
  // first so that it cannot pass for the direction.
  std::uint32_t v = static_cast<std::uint32_t>(col) & ~DescendingBit;
  if (!ascending) v |= DescendingBit;
  Add(static_cast<int>(v));
}

int TSortIndexList::FindIndex(int col) const {
  for (int i = 0; i < Count(); ++i)
    if (GetSortColumns(i) == col) return i;
  return -1;
}

int TSortIndexList::GetSortColumns(int index) const {
  return static_cast<int>(static_cast<std::uint32_t>(GetInteger(index)) & ~DescendingBit);
}

void TSortIndexList::SetSortColumns(int index, int col) {
  std::uint32_t v = static_cast<std::uint32_t>(GetInteger(index));
  // Only the column bits change; the entry keeps its direction bit.
  v = (v & DescendingBit) | (static_cast<std::uint32_t>(col) & ~DescendingBit);
  SetInteger(index, static_cast<int>(v));
}

bool TSortIndexList::GetSortDirections(int index) const {
  return (static_cast<std::uint32_t>(GetInteger(index)) & DescendingBit) == 0;
}

void TSortIndexList::SetSortDirections(int index, bool ascending) {
  std::uint32_t v = static_cast<std::uint32_t>(GetInteger(index));
  v = ascending ? (v & ~DescendingBit) : (v | DescendingBit);
  SetInteger(index, static_cast<int>(v));
}

void TSortIndexList::ToggleIndex(int col) {
  // A column that is not in the list is left out; nothing is added.
  int i = FindIndex(col);
  if (i >= 0) SetSortDirections(i, !GetSortDirections(i));
}

// Each entry becomes its direction letter and column, joined by ';': ascending 2 then descending 5
// gives "u2;d5". Only the low 16 bits of the column are written.
AnsiString TSortIndexList::SaveToString() const {
  AnsiString s;
  for (int i = 0; i < Count(); ++i) {
    if (i) s += ';';
    s += GetSortDirections(i) ? 'u' : 'd';
    s += IntToStr(GetSortColumns(i) & 0xFFFF);
  }
  return s;
}

// Parts shorter than two characters, such as the empty part after a trailing ';', are skipped; a
// column that does not parse becomes 0, and any first letter other than 'u' reads as descending.
void TSortIndexList::LoadFromString(std::string_view text) {
  Clear();
  size_t start = 0;
  // The <= lets the loop see a last empty part; start then passes text.size() and the loop ends.
  // "u2" is read once, and empty text yields nothing.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part.size() >= 2) AddIndex(StrToIntDef(part.substr(1), 0), part[0] == 'u');
    start = end + 1;
  }
}

// ---- TControlList -----------------------------------------------------------------

TControlList::~TControlList() {
  while (Count() > 0) RemoveControl(Count() - 1);
}

// Each item is allocated here and freed by RemoveControl; the control it points to is left alone.
void TControlList::AddControl(int x, int y, TControl* control) { Add(new TControlItem(x, y, control)); }

// The first item at this cell, or -1; several items may share a cell, since AddControl does not
// check.
int TControlList::ControlIndex(int x, int y) const {
  for (int i = 0; i < Count(); ++i) {
    const TControlItem* it = GetControl(i);
    if (it->X == x && it->Y == y) return i;
  }
  return -1;
}

void TControlList::RemoveControl(int index) {
  // The item is freed first, while GetControl can still reach it, and then its slot is deleted.
  delete GetControl(index);
  Delete(index);
}

bool TControlList::HasHandle(HWND handle) const {
  for (int i = 0; i < Count(); ++i) {
    // Controls without a window, or whose window is not made yet, never match.
    auto* w = dynamic_cast<TWinControl*>(GetControl(i)->Object);
    if (w && w->HandleAllocated() && w->Handle() == handle) return true;
  }
  return false;
}

// ---- TFileStringList ---------------------------------------------------------------

void TFileStringList::ReadLn(AnsiString& s) {
  // Get raises past the last line before the position moves, so GetEOF still answers true
  // afterwards.
  s = Get(FLinePos);
  ++FLinePos;
}

void TFileStringList::WriteLn(std::string_view s) {
  // Text gathered by Write goes in front of this line, and the pending buffer starts empty for the
  // next one.
  Add(FPending + AnsiString(s));
  FPending.clear();
}

// ---- TFilePicture -------------------------------------------------------------------

void TFilePicture::SetFileName(const AnsiString& name) {
  FFilename = name;
  // The picture is loaded only to learn its size and is freed at once; DrawPicture loads the file
  // again on each paint.
  auto pic = std::make_unique<TPicture>();
  pic->LoadFromFile(name);
  FWidth = pic->GetWidth();
  FHeight = pic->GetHeight();
}

void TFilePicture::DrawPicture(TCanvas* canvas, const TRect& r) {
  // An empty file name draws nothing.
  if (FFilename.empty()) return;
  auto pic = std::make_unique<TPicture>();
  pic->LoadFromFile(FFilename);
  canvas->StretchDraw(r, pic->GetGraphic());
}

void TFilePicture::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFilePicture*>(source);
  if (!s) return;
  // Only the name and size are copied; the picture itself is read from the file when drawn.
  FFilename = s->FFilename;
  FWidth = s->FWidth;
  FHeight = s->FHeight;
}

// ---- TArrowWindow ----------------------------------------------------------------------

namespace {
// One row of seven corners for each TArrowDirection, in the order of that enum; Points picks the
// row by FDirection.
constexpr TPoint ArrowPoints[4][7] = {
    {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}},
    {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}},
    {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}},
    {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}},
};
}  // namespace

void TArrowWindow::Create() {
  TPanel::Create();
  SetColor(0x00FF00);
  // As large as the arrow: the window is the marker.
  int w = 0, h = 0;
  // The window's width and height are the largest X and Y among the seven corners.
  for (int i = 0; i < 7; ++i) w = std::max(w, Points()[i].X), h = std::max(h, Points()[i].Y);
  SetBounds(Left(), Top(), w, h);
  // An owner that is a windowed control becomes the parent; the marker starts hidden.
  if (auto* w = dynamic_cast<TWinControl*>(Owner())) SetParent(w);
  SetVisible(false);
}

const TPoint* TArrowWindow::Points() const { return ArrowPoints[FDirection]; }

void TArrowWindow::CreateParams(TCreateParams& params) {
  TPanel::CreateParams(params);
  // The style is replaced, not added to, so the marker is a bare popup with no caption or frame.
  params.Style = WS_POPUP;
}

// The window is cut to the arrow, so what lies under the rest of its
// rectangle stays in sight and takes the mouse.
void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  // The region is built from the same corners as the size; once SetWindowRgn succeeds the system
  // owns it, so it is not freed here.
  SetWindowRgn(Handle(), CreatePolygonRgn(Points(), 7, WINDING), TRUE_);
}

void TArrowWindow::Paint() {
  TCanvas* c = Canvas();
  c->Pen->SetColor(Color());
  c->Brush->SetColor(Color());
  // Filling the whole client rectangle is enough, because only the part inside the region shows.
  c->Rectangle(ClientRect());
}

// ---- TPopupButton ------------------------------------------------------------------------

void TPopupButton::Create() {
  TCustomControl::Create();
  GradFrom = GradTo = clNone;
  Images = nullptr;
  DoubleBuffered = true;
}

void TPopupButton::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // A disabled window takes no mouse or keyboard input, so this popup never takes input away from
  // the windows beneath it.
  params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  SetColor(clBtnFace);
}

void TPopupButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // Kept above other windows; position and size stay as they are.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TPopupButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush->SetColor(Color());
  c->FillRect(r);
  // Unless flat, a one-pixel bevel is drawn, white on the left and top and grey on the right and
  // bottom, and the gradient goes inside it.
  if (!Flat) {
    c->Pen->SetColor(clWhite);
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->Pen->SetColor(clGray);
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  common::DrawVistaGradient(c, r, GradFrom, GradTo, GradMirrorFrom, GradMirrorTo, true, clNone, false, true);
  c->Brush->SetStyle(bsClear);
  if (Caption.find("</") != AnsiString::npos) {
    // A markup caption, centred as a plain one is.
    c->Font->Assign(Font());
    AnsiString anchor, stripped, focused, title, ident, value, kind;
    int x = 0, y = 0, count = 0, number = -1;
    TRect anchorRect{}, controlRect{};
    auto html = [&](TRect at, bool measure) {
      common::HTMLDrawEx(c, Caption, at, nullptr, -1, -1, -1, -1, 2, false, measure, false, false, true, false, false,
                         false, 1.0, clBlue, clNone, clNone, clGray, anchor, stripped, focused, title, x, y, count,
                         number, anchorRect, controlRect, ident, value, kind, nullptr, nullptr, nullptr);
    };
    // The first pass only measures and leaves the markup's width in x; the second draws. In a
    // 100-pixel rectangle with x of 39 the left edge moves by (100 - 39 - 1) / 2 = 30; a caption
    // as wide as the rectangle stays at its left edge.
    html(r, true);
    TRect at = r;
    if (r.Width() > x + 1) at.Left += (r.Width() - x - 1) / 2;
    html(at, false);
  } else {
    HDC dc = c->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, Font()->GetHandle());
    // A plain caption is centred and ends in an ellipsis when it is too long.
    DrawTextExA(dc, Caption.data(), static_cast<int>(Caption.size()), &r, DT_CENTER | DT_END_ELLIPSIS, nullptr);
  }
  // The brush goes back to solid after the transparent text.
  c->Brush->SetStyle(bsSolid);
}

}  // namespace grid
