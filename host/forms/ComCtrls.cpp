#include "host/forms/ComCtrls.h"

#include "host/forms/ExtCtrls.h"
#include "host/gdi/gdi.h"

namespace host {

void TStatusPanel::SetText(const AnsiString& s) {
  if (s == FText) return;
  FText = s;
  Changed(false);
}

void TStatusPanel::SetWidth(int w) {
  if (w == FWidth) return;
  FWidth = w;
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment a) {
  if (a == FAlignment) return;
  FAlignment = a;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel b) {
  if (b == FBevel) return;
  FBevel = b;
  Changed(false);
}

void TStatusPanel::Assign(TPersistent* source) {
  if (auto* p = dynamic_cast<TStatusPanel*>(source)) {
    FText = p->FText;
    FWidth = p->FWidth;
    FAlignment = p->FAlignment;
    FBevel = p->FBevel;
    Changed(true);
    return;
  }
  TCollectionItem::Assign(source);
}

TStatusPanels::TStatusPanels(TStatusBar* bar)
    : TCollection([](TCollection* c) { return New<TStatusPanel>(c); }), FBar(bar) {}

void TStatusPanels::Update(TCollectionItem* item) {
  (void)item;
  if (FBar) FBar->Invalidate();
}

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner) {}

void TStatusBar::Create() {
  TCustomControl::Create();
  FPanels = new TStatusPanels(this);
  ControlStyle |= csOpaque;
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

void TStatusBar::BeforeDestruction() {
  if (Application) Application->RemoveHintListener(this);
  TCustomControl::BeforeDestruction();
}

TStatusBar::~TStatusBar() { delete FPanels; }

void TStatusBar::SetSimplePanel(bool v) {
  if (v == FSimplePanel) return;
  FSimplePanel = v;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& s) {
  if (s == FSimpleText) return;
  FSimpleText = s;
  Invalidate();
}

void TStatusBar::SetAutoHint(bool v) {
  FAutoHint = v;
  if (!Application) return;
  if (v)
    Application->AddHintListener(this, [this](const AnsiString& h) { DoHint(h); });
  else
    Application->RemoveHintListener(this);
}

void TStatusBar::DoHint(const AnsiString& hint) {
  if (!FAutoHint || IsDestroying()) return;
  if (FSimplePanel || FPanels->Count() == 0)
    SetSimpleText(hint);
  else
    FPanels->Items(0)->SetText(hint);
}

TRect TStatusBar::PanelRect(int i) const {
  int x = 0;
  for (int k = 0; k < i; ++k) x += FPanels->Items(k)->Width();
  int right = i == FPanels->Count() - 1 ? ClientWidth() : x + FPanels->Items(i)->Width();
  return Rect(x, 0, right, ClientHeight());
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  TRect all = ClientRect();
  c->Brush->SetStyle(bsSolid);
  c->Brush->SetColor(Color());
  c->FillRect(all);
  c->Font->Assign(Font());
  HDC dc = c->GetHandle();
  auto drawPanel = [&](TRect r, const AnsiString& text, TAlignment align, TStatusPanelBevel bevel) {
    r = Rect(r.Left, r.Top + 2, r.Right - 2, r.Bottom);
    if (bevel != pbNone) {
      TColor hi = clBtnHighlight, lo = clBtnShadow;
      if (bevel == pbLowered) std::swap(hi, lo);
      Frame3D(c, r, hi, lo, 1);
    }
    r = Rect(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
    c->Brush->SetStyle(bsClear);
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    flags |= align == taCenter ? DT_CENTER : align == taRightJustify ? DT_RIGHT : DT_LEFT;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    c->Brush->SetStyle(bsSolid);
  };
  if (FSimplePanel || FPanels->Count() == 0) {
    drawPanel(all, FSimpleText, taLeftJustify, FSimplePanel ? pbLowered : pbNone);
    return;
  }
  for (int i = 0; i < FPanels->Count(); ++i) {
    TStatusPanel* p = FPanels->Items(i);
    drawPanel(PanelRect(i), p->Text(), p->Alignment(), p->Bevel());
  }
}

}  // namespace host
