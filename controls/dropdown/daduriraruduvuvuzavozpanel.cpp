/*
 * Holds the keypad used by the calculator drop-down: button items with their caption, picture and
 * tag, a shared set of face colours and font, and a panel that lays out, tracks and paints the
 * keys. Initialize fills a 28-key calculator keypad from a fixed table, and ArrangeButtons places
 * each item by its index in that table on a six-column, five-row grid. The mouse handlers keep a
 * hot index and a down index, and repaint the button that gained a state at once. A press released
 * over the same button is passed to ButtonClick. When the panel belongs to a drop-down
 * (FLorDropDown set), it draws no border of its own, leaves Initialize to its owner and asks for
 * every key.
 */
#include <algorithm>

#include "controls/common/lorgdip.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Guards.h"

namespace dropdown {

using namespace host;
using namespace common;

// ---- buttons ----------------------------------------------------------------------------

TButtonItem::TButtonItem(TCollection* collection) : TCollectionItem(collection), FImage(new TPicture) {}

TButtonItem::~TButtonItem() { delete FImage; }

// Copies caption, caption colour, tag, image index, picture, enabled state and name from another
// button item; any other source goes to the base Assign.
void TButtonItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TButtonItem*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  Caption = s->Caption;
  CaptionColor = s->CaptionColor;
  Tag = s->Tag;
  ImageIndex = s->ImageIndex;
  FImage->Assign(s->FImage);
  Enabled = s->Enabled;
  Name = s->Name;
}

// The checked and disabled colours are derived from fixed base colours through BrightnessColor;
// every other colour keeps its member default.
TButtonAppearance::TButtonAppearance() : FFont(new TFont) {
  FColorCheckedTo = BrightnessColor(0xF9D2B2, -10, -10, 0);
  FColorDisabled = BrightnessColor(0xFFFFFF, -5, -5, -5);
  FColorDisabledTo = BrightnessColor(0xFFFFFF, -5, -5, -5);
  FColorChecked = BrightnessColor(0xF5F0E1, -10, -10, 0);
  FFont->SetSize(10);
  FFont->SetStyle(fsBold);
}

TButtonAppearance::~TButtonAppearance() { delete FFont; }

// Copies through the setters rather than writing the fields, so each colour goes through the same
// path as a property change; the glow and shine colours are plain fields and are copied directly.
void TButtonAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TButtonAppearance*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  SetBorderColor(s->FBorderColor);
  SetBorderColorHot(s->FBorderColorHot);
  SetBorderColorDown(s->FBorderColorDown);
  SetBorderColorChecked(s->FBorderColorChecked);
  SetColor(s->FColor);
  SetColorTo(s->FColorTo);
  SetColorDown(s->FColorDown);
  SetColorDownTo(s->FColorDownTo);
  SetColorHot(s->FColorHot);
  SetColorHotTo(s->FColorHotTo);
  SetColorCheckedTo(s->FColorCheckedTo);
  SetColorDisabled(s->FColorDisabled);
  SetColorDisabledTo(s->FColorDisabledTo);
  SetColorChecked(s->FColorChecked);
  SetTextColor(s->FTextColor);
  SetSpecialTextColor(s->FSpecialTextColor);
  ShineColor = s->ShineColor;
  GlowColorHot = s->GlowColorHot;
  GlowColorDown = s->GlowColorDown;
  FFont->Assign(s->FFont);
}

// ---- the panel --------------------------------------------------------------------------

TCustomButtonPanel::TCustomButtonPanel(TComponent* owner) : TCustomControl(owner) {}

// The panel owns the collection and the appearance and deletes both in its destructor; a change to
// the appearance repaints only a standalone panel.
void TCustomButtonPanel::Create() {
  TCustomControl::Create();
  FButtons = new TButtonItems(this);
  FButtonAppearance = new TButtonAppearance;
  FButtonAppearance->OnChange = [this](TObject*) {
    if (!FLorDropDown) Invalidate();
  };
}

TCustomButtonPanel::~TCustomButtonPanel() {
  delete FButtonAppearance;
  delete FButtons;
}

// After streaming, a standalone panel builds its keypad itself; a drop-down's panel is initialized
// by its drop-down once it is placed on the popup.
void TCustomButtonPanel::Loaded() {
  TCustomControl::Loaded();
  if (!FLorDropDown) Initialize();
}

// Free notification lets Notification clear the pointer if the image list is destroyed first; the
// keys are re-arranged because list pictures change the content size.
void TCustomButtonPanel::SetImages(TCustomImageList* v) {
  if (FImages == v) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = v;
  if (FImages) FImages->FreeNotification(this);
  ArrangeButtons();
  Invalidate();
}

void TCustomButtonPanel::SetEdit(TCustomEdit* v) {
  if (FEdit == v) return;
  if (FEdit) FEdit->RemoveFreeNotification(this);
  FEdit = v;
  if (FEdit) FEdit->FreeNotification(this);
}

// Clears whichever watched component is being removed, so no later draw or edit access goes
// through a freed pointer.
void TCustomButtonPanel::Notification(TComponent* c, TOperation op) {
  TCustomControl::Notification(c, op);
  if (op != opRemove) return;
  if (c == FImages) FImages = nullptr;
  if (c == FEdit) FEdit = nullptr;
}

void TCustomButtonPanel::SetButtonPanelType(TButtonPanelType v) {
  if (FButtonPanelType == v) return;
  FButtonPanelType = v;
  ArrangeButtons();
}

void TCustomButtonPanel::SetButtonOffSetX(int v) {
  if (FButtonOffSetX == v) return;
  FButtonOffSetX = v;
  ArrangeButtons();
}

void TCustomButtonPanel::SetButtonOffSetY(int v) {
  if (FButtonOffSetY == v) return;
  FButtonOffSetY = v;
  ArrangeButtons();
}

void TCustomButtonPanel::SetCaptionGap(int v) {
  if (FCaptionGap == v) return;
  FCaptionGap = v;
  ArrangeButtons();
}

// The client area shrunk by FInnerMarginX on the left and right and by FInnerMarginY on the top
// and bottom.
TRect TCustomButtonPanel::GetInnerRect() {
  TRect r = ClientRect();
  return TRect{r.Left + FInnerMarginX, r.Top + FInnerMarginY, r.Right - FInnerMarginX, r.Bottom - FInnerMarginY};
}

// Takes the largest picture and the largest caption over all buttons; a button's own non-empty
// picture counts instead of its image-list entry. The caption gap is added only when both pictures
// and captions exist; e.g. caption left with a 16-pixel picture, 30-pixel caption, gap 4 and X
// offset 2 gives 2*2+16+4+30 = 54.
void TCustomButtonPanel::GetMaxButtonSize(TSize& size) {
  int pw = 0, ph = 0, cw = 0, ch = 0;
  TCanvasSaver saver(Canvas());
  Canvas()->SetFont(Font());
  for (int i = 0; i < FButtons->Count(); ++i) {
    TButtonItem* b = FButtons->Items(i);
    if (b->Image()->GetGraphic() && !b->Image()->GetGraphic()->Empty()) {
      pw = std::max(pw, b->Image()->GetWidth());
      ph = std::max(ph, b->Image()->GetHeight());
    } else if (FImages && b->ImageIndex >= 0) {
      pw = std::max(pw, FImages->Width());
      ph = std::max(ph, FImages->Height());
    }
    TSize e = Canvas()->TextExtent(b->Caption);
    cw = std::max(cw, e.cx);
    ch = std::max(ch, e.cy);
  }
  if (FButtonLayout == ilCaptionLeft || FButtonLayout == ilCaptionRight) {
    size.cx = 2 * FButtonOffSetX + pw + (pw > 0 && cw > 0 ? FCaptionGap : 0) + cw;
    size.cy = std::max(ph, ch) + 2 * FButtonOffSetY;
  } else {
    size.cx = std::max(pw, cw) + 2 * FButtonOffSetX;
    size.cy = 2 * FButtonOffSetY + ph + (ph > 0 && ch > 0 ? FCaptionGap : 0) + ch;
  }
}

namespace {
// One keypad key: caption, name, tag passed on a click, whether it is drawn as special, and its
// grid cell.
struct TKey {
  const char* Caption;
  const char* Name;
  int Tag;
  bool Special;
  int Column, Row;  // column -1: the row 0 band
};
// The order must match the button collection, since ArrangeButtons pairs item i with entry i;
// entries 1 to 3 are the row-0 band and are placed by hand.
constexpr TKey kKeypad[28] = {
    {"", "BTN_ON", 30, false, 0, 0},          {"Back", "BTN_BACK", 31, true, -1, 0},
    {"CE", "BTN_CE", 32, true, -1, 0},        {"C", "BTN_C", 16, true, -1, 0},
    {"MC", "BTN_MC", 33, true, 0, 1},         {"MR", "BTN_MR", 34, true, 0, 2},
    {"MS", "BTN_MS", 35, true, 0, 3},         {"M+", "BTN_M+", 36, true, 0, 4},
    {"0", "BTN_0", 0, false, 1, 4},           {"1", "BTN_1", 1, false, 1, 3},
    {"4", "BTN_4", 4, false, 1, 2},           {"7", "BTN_7", 7, false, 1, 1},
    {"8", "BTN_8", 8, false, 2, 1},           {"5", "BTN_5", 5, false, 2, 2},
    {"2", "BTN_2", 2, false, 2, 3},           {"+/-", "BTN_+/-", 14, false, 2, 4},
    {".", "BTN_.", 15, false, 3, 4},          {"3", "BTN_3", 3, false, 3, 3},
    {"6", "BTN_6", 6, false, 3, 2},           {"9", "BTN_9", 9, false, 3, 1},
    {"/", "BTN_/", 13, true, 4, 1},           {"*", "BTN_*", 12, true, 4, 2},
    {"-", "BTN_-", 11, true, 4, 3},           {"+", "BTN_+", 10, true, 4, 4},
    {"=", "BTN_=", 17, true, 5, 4},           {"1/x", "BTN_1/x", 38, false, 5, 3},
    {"%", "BTN_%", 18, false, 5, 2},          {"sqrt", "BTN_sqrt", 37, true, 5, 1},
};
}  // namespace

// Fills the keypad only into an empty collection of a calculator panel, so buttons already present
// are kept; special keys get a dark caption colour.
void TCustomButtonPanel::Initialize() {
  if (FButtons->Count() == 0 && FButtonPanelType == plCalculator) {
    for (const TKey& k : kKeypad) {
      TButtonItem* b = FButtons->Add();
      b->Caption = k.Caption;
      b->Name = k.Name;
      b->Tag = k.Tag;
      b->Special = k.Special;
      if (k.Special) b->CaptionColor = 0x000080;
    }
  }
  ArrangeButtons();
}

// Clearing first makes Initialize find an empty collection and build the full keypad again.
void TCustomButtonPanel::ReInitialize() {
  ClearButtons();
  Initialize();
}

// Groups (memory column, digits, operators) stand 4 pixels apart; keys in a
// group share their one-pixel edges.
void TCustomButtonPanel::ArrangeButtons() {
  if (FButtons->Count() == 0 || FButtonPanelType != plCalculator) return;
  if (FButtons->Count() < 28) return;  // a keypad with keys taken away has no arrangement
  TRect in = GetInnerRect();
  // Eight pixels go to the two 4-pixel group gaps. E.g. a 200 by 150 inner rect gives w = 32 and h
  // = 29, x = 0, 36, 67, 98, 134, 165, and y = 0, 33, 61, 89, 117.
  int w = (in.Right - in.Left - 8) / 6, h = (in.Bottom - in.Top - 4) / 5;
  int x[6], y[5];
  x[0] = in.Left;
  x[1] = x[0] + w + 4;
  x[2] = x[1] + w - 1;
  x[3] = x[2] + w - 1;
  x[4] = x[3] + w + 4;
  x[5] = x[4] + w - 1;
  y[0] = in.Top;
  y[1] = y[0] + h + 4;
  y[2] = y[1] + h - 1;
  y[3] = y[2] + h - 1;
  y[4] = y[3] + h - 1;
  // The right edge of the last column; with the example above e = 197, within the 200 available
  // because the one-pixel overlaps save three pixels.
  int e = x[5] + w;
  // The row-0 band spans columns 1 to 5 as three keys with two 4-pixel gaps; with e = 197 and x[1]
  // = 36, wb = (197 - 36 - 8) / 3 = 51.
  int wb = (e - x[1] - 8) / 3;
  // Every key gets its row's top and height; only keys with a column get a left and width here.
  for (int i = 0; i < 28; ++i) {
    TButtonItem* b = FButtons->Items(i);
    const TKey& k = kKeypad[i];
    b->Top = y[k.Row];
    b->Height = h;
    if (k.Column >= 0) {
      b->Left = x[k.Column];
      b->Width = w;
    }
  }
  FButtons->Items(1)->Left = x[1];
  FButtons->Items(1)->Width = wb;
  FButtons->Items(2)->Left = x[1] + wb + 4;
  FButtons->Items(2)->Width = wb;
  FButtons->Items(3)->Left = x[1] + 2 * (wb + 4);
  // The last band key takes whatever is left up to e, so the band ends flush with the grid even
  // when the division rounds down.
  FButtons->Items(3)->Width = e - FButtons->Items(3)->Left;
}

// An index that Valid rejects yields an all -1 rectangle.
TRect TCustomButtonPanel::GetButtonRect(int index) const {
  return Valid(index) ? FButtons->Items(index)->GetRect() : TRect{-1, -1, -1, -1};
}

// Rectangles are tested half-open and the first match in collection order wins, so where keys
// share an edge pixel the earlier item gets the point; -1 means no button.
int TCustomButtonPanel::ButtonAtPos(int x, int y) const {
  for (int i = 0; i < FButtons->Count(); ++i) {
    TRect r = FButtons->Items(i)->GetRect();
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

// The rectangle is grown by 8 pixels because the glow bands in DrawFace reach up to 8 pixels
// outside the key; an invalid index such as -1 does nothing.
void TCustomButtonPanel::InvalidateButton(int index) {
  if (!Valid(index) || !HandleAllocated()) return;
  TRect r = GetButtonRect(index);
  TRect grown{r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8};
  host::InvalidateRect(Handle(), &grown, 1);
}

// A disabled button never becomes hot, while -1 clears the state; the previous hot button is
// invalidated and the new one drawn immediately.
void TCustomButtonPanel::SetButtonHot(int index) {
  if (index == FHotIndex || (Valid(index) && !FButtons->Items(index)->Enabled)) return;
  int old = FHotIndex;
  FHotIndex = index;
  InvalidateButton(old);
  DrawButtonNow(index);
}

void TCustomButtonPanel::SetButtonDown(int index) {
  if (index == FDownIndex || (Valid(index) && !FButtons->Items(index)->Enabled)) return;
  int old = FDownIndex;
  FDownIndex = index;
  InvalidateButton(old);
  DrawButtonNow(index);
}

// The button whose state changed is drawn at once, through a lent window DC
// whose release shows it; the one it took the state from waits for its paint.
void TCustomButtonPanel::DrawButtonNow(int index) {
  if (!Valid(index) || !HandleAllocated()) return;
  TWindowDC dc(Handle());
  if (!dc.DC()) return;
  TCanvas canvas;
  canvas.SetHandle(dc.DC());
  DrawButton(index, &canvas);
  canvas.SetHandle(nullptr);
}

// Only an enabled button under the cursor becomes pressed; a press outside every key leaves the
// down index as it was.
void TCustomButtonPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  int i = ButtonAtPos(x, y);
  if (i >= 0 && FButtons->Items(i)->Enabled) SetButtonDown(i);
}

void TCustomButtonPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  int i = ButtonAtPos(x, y);
  // A disabled button under the cursor counts as no button, so moving onto it clears the hot
  // state.
  if (i >= 0 && !FButtons->Items(i)->Enabled) i = -1;
  if (i != FHotIndex) SetButtonHot(i);
}

// A click is the release on the button that was pressed.
void TCustomButtonPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FDownIndex < 0) return;
  int pressed = FDownIndex;
  // The hit is measured before the pressed state is cleared, and the key is redrawn unpressed
  // before the click is handled; a release elsewhere only unpresses.
  bool counted = ButtonAtPos(x, y) == pressed;
  SetButtonDown(-1);
  if (counted) ButtonClick(pressed);
}

void TCustomButtonPanel::CMMouseLeave(TMessage& m) {
  TCustomControl::CMMouseLeave(m);
  SetButtonHot(-1);
}

void TCustomButtonPanel::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  // Key sizes depend on the inner rectangle, so every resize recomputes the grid.
  ArrangeButtons();
}

void TCustomButtonPanel::Paint() {
  TCustomControl::Paint();
  TCanvas* c = Canvas();
  if (!FLorDropDown) {
    TCanvasSaver saver(c);
    c->Brush->SetStyle(bsClear);
    c->Pen->SetColor(clBlack);
    TRect r = ClientRect();
    c->Rectangle(r);
  }
  // The hot button is skipped here and drawn last, so its glow, which spills past its edges, lies
  // over its neighbours instead of under them.
  DrawButtons(c, false);
  if (Valid(FHotIndex)) DrawButton(FHotIndex, c);
}

void TCustomButtonPanel::DrawButtons(TCanvas* canvas, bool all) {
  for (int i = 0; i < FButtons->Count(); ++i)
    if (all || i != FHotIndex) DrawButton(i, canvas);
}

namespace {
// TColor keeps red in its low byte; the three bytes are passed from low to high after the given
// alpha.
ARGB Bytes(TColor c, std::uint8_t alpha) {
  return MakeColor(alpha, std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t((c >> 16) & 0xFF));
}
void FillBand(TGPGraphics& g, float l, float t, float r, float b, ARGB from, ARGB to, LinearGradientMode mode) {
  // An empty or inverted rectangle is skipped, so no gradient brush is built with zero size.
  if (r <= l || b <= t) return;
  TGPLinearGradientBrush brush(MakeRect(l, t, r - l, b - t), from, to, mode);
  g.FillRectangle(&brush, l, t, r - l, b - t);
}
}  // namespace

// state: 0 normal, 1 hot, 2 pressed.
void TCustomButtonPanel::DrawFace(TCanvas* canvas, const TRect& r, int state) {
  // The lower half is a vertical gradient between the state's two colours, and the upper half is
  // the first colour with a shine overlay fading from alpha 160 to 90. Then come a white highlight
  // line, an inner frame and the border. Hot and pressed faces also get a glow outline and bands
  // fading from alpha 130 at the edge to 0 outward.
  TButtonAppearance* a = FButtonAppearance;
  TColor border = state == 2 ? a->GetBorderColorDown() : state == 1 ? a->GetBorderColorHot() : a->GetBorderColor();
  TColor from = state == 2 ? a->GetColorDown() : state == 1 ? a->GetColorHot() : a->GetColor();
  TColor to = state == 2 ? a->GetColorDownTo() : state == 1 ? a->GetColorHotTo() : a->GetColorTo();
  TColor glow = state == 2 ? a->GlowColorDown : state == 1 ? a->GlowColorHot : clNone;
  float l = float(r.Left), t = float(r.Top), rt = float(r.Right), b = float(r.Bottom);
  // m is the vertical middle; e.g. top 10 and bottom 39 give m = 24.
  float w = rt - l, m = float(r.Top + (r.Bottom - r.Top) / 2);
  TGPGraphics g(canvas->GetHandle());
  g.SetSmoothingMode(4);
  // Each half is filled only when it has positive height and width, which a very small key may
  // lack.
  if (b - m - 1 > 0 && w - 1 > 0) {
    TGPLinearGradientBrush lower(MakeRect(l, m, w - 1, b - m - 1), ColorToARGB(from), ColorToARGB(to),
                                 LinearGradientModeVertical);
    g.FillRectangle(&lower, l, m, w - 1, b - m - 1);
  }
  if (m - t > 0 && w - 1 > 0) {
    TGPSolidBrush upper(ColorToARGB(from));
    g.FillRectangle(&upper, l, t, w - 1, m - t);
    TGPLinearGradientBrush gloss(MakeRect(l, t, w - 1, m - t), Bytes(a->ShineColor, 160), Bytes(a->ShineColor, 90),
                                 LinearGradientModeVertical);
    g.FillRectangle(&gloss, l, t, w - 1, m - t);
  }
  TGPPen white(MakeColor(255, 255, 255, 255), 1);
  g.DrawLine(&white, l, t + 1, rt, t + 1);
  TGPPen inner(ColorToARGB(0xE7E0C7), 1);
  g.DrawLine(&inner, l + 1, t + 2, l + 1, b - 2);
  g.DrawLine(&inner, l + 1, b - 2, rt - 1, b - 2);
  g.DrawLine(&inner, rt - 1, b - 2, rt - 1, t + 1);
  TGPPen outline(ColorToARGB(border), 1);
  g.DrawRectangle(&outline, l, t, rt - l, b - t - 1);
  // The normal state has no glow colour and stops here.
  if (glow == clNone) return;
  TGPPen glowPen(Bytes(glow, 100), 1);
  g.DrawRectangle(&glowPen, l, t, rt - l, b - t - 1);
  ARGB out = Bytes(glow, 0), at = Bytes(glow, 130);
  FillBand(g, l - 8, t, l, b, out, at, LinearGradientModeHorizontal);
  FillBand(g, rt - 1, t, rt + 8, b, at, out, LinearGradientModeHorizontal);
  FillBand(g, l, t - 8, rt, t, out, at, LinearGradientModeVertical);
  FillBand(g, l, b - 1, rt, b + 7, at, out, LinearGradientModeVertical);
  FillBand(g, l - 6, b - 1, l, b + 5, at, out, LinearGradientModeBackwardDiagonal);
  FillBand(g, rt, t - 6, rt + 5, t, out, at, LinearGradientModeBackwardDiagonal);
  FillBand(g, rt, b, rt + 5, b + 5, at, out, LinearGradientModeForwardDiagonal);
  FillBand(g, l - 6, t - 6, l, t, out, at, LinearGradientModeForwardDiagonal);
}

void TCustomButtonPanel::DrawContent(TCanvas* canvas, TButtonItem* item) {
  TGraphic* picture = item->Image()->GetGraphic();
  bool ownPicture = picture && !picture->Empty();
  // A button's own non-empty picture wins; the image list is used only without one and with a
  // non-negative index.
  bool listPicture = !ownPicture && FImages && item->ImageIndex >= 0;
  bool hasPicture = ownPicture || listPicture;
  int pw = ownPicture ? picture->GetWidth() : listPicture ? FImages->Width() : 0;
  int ph = ownPicture ? picture->GetHeight() : listPicture ? FImages->Height() : 0;
  auto drawPicture = [&](int x, int y) {
    if (ownPicture)
      canvas->Draw(x, y, picture);
    else if (listPicture)
      FImages->Draw(canvas, x, y, item->ImageIndex, item->Enabled);
  };
  TRect rc = item->GetRect();
  rc = TRect{rc.Left + FButtonOffSetX, rc.Top + FButtonOffSetY, rc.Right - FButtonOffSetX, rc.Bottom - FButtonOffSetY};
  TCanvasSaver saver(canvas);
  canvas->SetFont(FButtonAppearance->Font());
  canvas->Font->SetColor(item->Special ? FButtonAppearance->GetSpecialTextColor() : FButtonAppearance->GetTextColor());
  canvas->Brush->SetStyle(bsClear);
  // With a picture the caption is left-aligned beside it; without one it is centred in the inset
  // rectangle.
  UINT align = (hasPicture ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE;
  auto caption = [&](TRect r, UINT flags) {
    if (!item->Caption.empty()) DrawTextA(canvas->GetHandle(), item->Caption.c_str(), -1, &r, flags);
  };
  // The picture is centred vertically within the inset rectangle by default.
  int top = rc.Top + (rc.Height() - ph) / 2;
  switch (FButtonLayout) {
    case ilCaptionLeft: {
      TRect r = rc;
      if (!item->Caption.empty()) r.Right -= pw;
      caption(r, align);
      // The picture follows the caption's text width plus the caption gap.
      if (hasPicture) drawPicture(rc.Left + canvas->TextWidth(item->Caption) + FCaptionGap, top);
      break;
    }
    case ilCaptionRight: {
      if (hasPicture) drawPicture(rc.Left, top);
      TRect r = rc;
      r.Left = rc.Left + pw + (hasPicture ? FCaptionGap : 0);
      caption(r, align);
      break;
    }
    case ilCaptionTop: {
      TRect r = rc;
      if (!item->Caption.empty()) {
        r.Bottom -= ph;
        caption(r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        top = r.Top + canvas->TextHeight(item->Caption) + FCaptionGap;
      }
      if (hasPicture) drawPicture(rc.Left, top);
      break;
    }
    case ilCaptionBottom: {
      // With a caption the picture moves to the top and the caption is drawn below it; without one
      // the picture stays centred.
      if (!item->Caption.empty()) top = rc.Top;
      if (hasPicture) drawPicture(rc.Left, top);
      TRect r = rc;
      r.Top = top + ph + FCaptionGap;
      caption(r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    }
  }
}

void TCustomButtonPanel::DrawButton(int index, TCanvas* canvas) {
  if (!Valid(index) || !canvas) return;
  TButtonItem* item = FButtons->Items(index);
  TRect r = item->GetRect();
  // A key whose left and right are both negative has not been placed and is not drawn.
  if (r.Left < 0 && r.Right < 0) return;
  // Pressed takes precedence over hot when both indices name the same key.
  int state = index == FDownIndex ? 2 : index == FHotIndex ? 1 : 0;
  DrawFace(canvas, r, state);
  DrawContent(canvas, item);
}

// In a drop-down's popup the keypad passes every key on to its drop-down,
// Tab (which closes the popup) among them, instead of leaving it to the
// dialog navigation of the popup form.
void TCustomButtonPanel::WMGetDlgCode(TMessage& m) {
  if (!FLorDropDown) {
    TCustomControl::WMGetDlgCode(m);
    return;
  }
  m.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

}  // namespace dropdown
