// The paint cycle: update locks, the double-buffered paint, the background,
// the timer, repaints and sizing lines, and the cell looks and painter.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- paint cycle ------------------------------------------------------------------------------------------

void TZidAdorezErav::BeginUpdate() {
  if (!Visible()) return;
  ++FUpdateCount;
  if (FUpdateCount == 1 && HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TZidAdorezErav::EndUpdate() {
  // The count goes down whatever the visibility now is: a grid hidden or
  // shown inside a batch must not stay locked for good.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && !IsDestroying() && HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    InvalidateRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  }
}

void TZidAdorezErav::WMPaint(TMessage& m) {
  if (FUpdateCount >= 1) {
    // Held back: the window is marked painted; EndUpdate invalidates it all.
    TPaintDC held(Handle());
    m.Result = 0;
    return;
  }
  if (m.WParam == 0) PaintDoubleBuffered();
  else PaintHandler(m);
  if (!TabStop() && FFirstPaintDone == 0) {
    FFirstPaintDone = 1;
    UpdateScrollBars();
  }
}

// The grid paints into a back buffer and shows it in one copy, so a repaint
// never flickers through the erased background.
void TZidAdorezErav::PaintDoubleBuffered() {
  TPaintDC paint(Handle());
  int w = std::max(ClientWidth(), 1), h = std::max(ClientHeight(), 1);
  TMemoryDC mem(paint.DC(), w, h);
  TMessage inner{WM_PAINT, reinterpret_cast<WPARAM>(mem.DC()), 0, 0};
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.DC()), 0);
  PaintHandler(inner);
  BitBlt(paint.DC(), 0, 0, w, h, mem.DC(), 0, 0, SRCCOPY);
}

void TZidAdorezErav::WMEraseBkgnd(TMessage& m) { m.Result = 0; }

void TZidAdorezErav::Paint() {
  Canvas()->Pen->SetStyle(psSolid);
  TBaseGrid::Paint();
  if (FEditorShown) {
    TCanvas* cv = Canvas();
    bool noLines = GridLineWidth() < 1 || !(Options() & (goHorzLine | goVertLine));
    cv->Pen->SetColor(noLines ? Color() : GridLineColor());
    cv->Brush->SetStyle(bsClear);
    cv->Rectangle(CellRect(Col(), Row()));
    cv->Brush->SetStyle(bsSolid);
  }
  Canvas()->Pen->SetColor(clBlack);
  if (FBackGround->HasPicture() || FBackGround->GetColorTo() != clNone) PaintBackground();
  if (OnPaintDone) OnPaintDone(this);
}

void TZidAdorezErav::PaintBackground() {
  TBackGroundDisplay disp = FBackGround->GetDisplay();
  if ((disp == bdGradientHorz || disp == bdGradientVert) && FBackGround->GetColorTo() == clNone) return;
  if (disp != bdGradientHorz && disp != bdGradientVert) return;   // pictures: later layer
  int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  TRect colR = CellRect(lastCol, TopRow()), rowR = CellRect(LeftCol(), lastRow);
  int cw = ClientWidth(), ch = ClientHeight();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  bool any = false;
  if (colR.Width() > 0 && colR.Right + GridLineWidth() < cw) {
    HRGN r = CreateRectRgn(colR.Right + GridLineWidth(), 0, cw, ch);
    CombineRgn(rgn, rgn, r, RGN_OR);
    DeleteObject(r);
    any = true;
  }
  if (rowR.Height() > 0 && rowR.Bottom + GridLineWidth() < ch) {
    HRGN r = CreateRectRgn(0, rowR.Bottom + GridLineWidth(), cw, ch);
    CombineRgn(rgn, rgn, r, RGN_OR);
    DeleteObject(r);
    any = true;
  }
  if (any) {
    TCanvasSaver saver(Canvas());
    ExtSelectClipRgn(Canvas()->GetHandle(), rgn, RGN_AND);
    dropdown::DrawGradient(Canvas(), FBackGround->GetColor(), FBackGround->GetColorTo(), 128,
                           TRect{0, 0, cw, ch}, disp == bdGradientHorz);
  }
  DeleteObject(rgn);
}

void TZidAdorezErav::WMTimer(TMessage& m) {
  if (m.WParam != GridTimerId) {
    TBaseGrid::WMTimer(m);
    return;
  }
  ++FTimerTicks;
  if (FNavigation->AutoGotoIncremental && ++FTypeAheadTicks >= 4) {
    FTypeAheadText.clear();
    FTypeAheadTicks = 0;
  }
  if (Hovering && !(ComponentState & csDesigning)) {
    TPoint p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == Handle()) {
      TPoint cp = ScreenToClient(p);
      TGridCoord cell = MouseCoord(cp.X, cp.Y);
      if (cell.X >= FixedCols() && cell.Y >= FixedRows()) {
        if (CanFocus()) SetFocus();
        SetRowEx(cell.Y);
        SetCol(cell.X);
      }
    }
  }
  if (EnableBlink) {
    FBlinkPhase = !FBlinkPhase;
    auto blink = [&](int c, int r) {
      AnsiString s = UpperCase(GetCellEx(RemapCol(c), r));
      if (s.find("<BLI") != AnsiString::npos) RepaintCell(c, r);
    };
    int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount()) - 1;
    int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount()) - 1;
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) blink(c, r);
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) blink(c, r);
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = 0; c < FixedCols(); ++c) blink(c, r);
  }
}

void TZidAdorezErav::RepaintCell(int aCol, int aRow) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(aCol, aRow);
  if (r.Width() > 0 && r.Height() > 0) InvalidateRect(r);
}

void TZidAdorezErav::RepaintRow(int aRow) {
  if (!HandleAllocated()) return;
  TRect a = CellRect(0, aRow);
  int last = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  TRect b = CellRect(last, aRow);
  InvalidateRect(TRect{a.Left, a.Top, std::max(b.Right, a.Right), std::max(a.Bottom, b.Bottom)});
}

void TZidAdorezErav::RepaintCol(int aCol) {
  if (!HandleAllocated()) return;
  TRect a = CellRect(aCol, TopRow());
  int last = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
  TRect b = CellRect(aCol, last);
  InvalidateRect(TRect{a.Left, a.Top, std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)});
}

void TZidAdorezErav::RepaintRect(TRect r) {
  if (r.Left < 0 || r.Right < 0 || r.Top < 0 || r.Bottom < 0 || !HandleAllocated()) return;
  TRect a = CellRect(r.Left, r.Top), b = CellRect(r.Right, r.Bottom);
  if (a.Width() <= 0 || b.Width() <= 0) {
    Invalidate();
    return;
  }
  InvalidateRect(TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                       std::max(a.Bottom, b.Bottom)});
}

namespace {
void XorLine(TCanvas* c, int x1, int y1, int x2, int y2) {
  TCanvasSaver saver(c);
  c->Pen->SetColor(clBlack);
  c->Pen->SetStyle(psDot);
  c->Pen->SetMode(pmXor);
  c->Pen->SetWidth(1);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}
}  // namespace

void TZidAdorezErav::DrawSizingLine(int x) {
  TRect last = CellRect(0, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
  XorLine(Canvas(), x, 0, x, std::max(Height(), last.Bottom));
}

void TZidAdorezErav::DrawSizingLineR(int y) {
  TRect last = CellRect(std::min(LeftCol() + VisibleColCount(), ColCount() - 1), 0);
  XorLine(Canvas(), 0, y, std::max(Width(), last.Right), y);
}

void TZidAdorezErav::InvalidateGridRect(TGridRect r) { RepaintRect(TRect{r.Left, r.Top, r.Right, r.Bottom}); }

// ---- looks and the cell painter --------------------------------------------------------------------------
//
// The look resolution and the cell painter of the full grid (bands, looks,
// styles, cell kinds, markup) are a later layer; until it lands these two
// give each cell its stored colours and font, the fixed look, the selection
// colours and plain (or markup-stripped) text in its alignment.

bool TZidAdorezErav::IsFixed(int aCol, int aRow) {
  return aRow >= RowCount() - FFixedFooters || aCol >= ColCount() - FFixedRightCols;
}

void TZidAdorezErav::GetDefaultProps(int aCol, int aRow, TFont* aFont, TBrush* aBrush, TColor& aColorTo,
                                     TColor& aMirrorColor, TColor& aMirrorColorTo, TAlignment& hAlign,
                                     TVAlignment& vAlign, bool& wordWrap,
                                     TCellGradientDirection& gradientDirection) {
  TBaseGrid::GetDefaultProps(aCol, aRow, aFont, aBrush, aColorTo, aMirrorColor, aMirrorColorTo, hAlign,
                             vAlign, wordWrap, gradientDirection);
  // A fresh property object holds no colour of its own: the grid's look
  // stays in charge until the cell is given one.
  aBrush->SetColor(clNone);
  aFont->SetColor(clNone);
  aFont->SetName(AnsiString());
  vAlign = VAlignment;
}

void TZidAdorezErav::GetVisualProperties(int aCol, int aRow, TGridDrawState& state, bool, bool select,
                                         bool remap, TBrush* aBrush, TColor& aColorTo, TColor&, TColor&,
                                         TFont* aFont, TAlignment& hAlign, TVAlignment& vAlign,
                                         bool& wordWrap, TCellGradientDirection& gradientDirection) {
  int rc = remap ? RemapCol(aCol) : aCol;
  bool fixed = (state & gdFixed) || aCol < FixedCols() || aRow < FixedRows();
  vAlign = VAlignment;
  if (fixed) {
    aFont->Assign(FFixedFont);
    aBrush->SetColor(FixedColor());
  } else {
    aFont->Assign(Font());
    aBrush->SetColor(Color());
    if (FBands->GetActive() && FBands->TotalLength() > 0) {
      int k = (aRow - FixedRows()) % FBands->TotalLength();
      aBrush->SetColor(k < FBands->GetPrimaryLength() ? FBands->GetPrimaryColor() : FBands->GetSecondaryColor());
    }
  }
  if (TCellProperties* p = Props(rc, aRow)) {
    if (p->GetBrushColor() != clNone) aBrush->SetColor(p->GetBrushColor());
    if (p->GetBrushColorTo() != clNone) aColorTo = p->GetBrushColorTo();
    if (p->FontColor != clNone) aFont->SetColor(p->FontColor);
    if (p->FontStyle) aFont->SetStyle(p->FontStyle);
    if (!p->FontName.empty()) aFont->SetName(p->FontName);
    if (p->FontSize > 0) aFont->SetSize(p->FontSize);
    wordWrap = p->GetWordWrap();
    gradientDirection = p->GradientDirection;
  }
  GetCellAlignment(rc, aRow, hAlign, vAlign);
  if (!fixed && select && (state & gdSelected) && ShowSelection() && SelectionStyle() == ssDefault) {
    aBrush->SetColor(SelectionColor);
    aColorTo = SelectionColorTo;
    if (SelectionTextColor != clNone) aFont->SetColor(SelectionTextColor);
  }
}

void TZidAdorezErav::PaintSelectionFrame(TCanvas* canvas, int aCol, int aRow, TRect t) {
  TGridRect sel = Selection();
  TGridRect s{std::min(sel.Left, sel.Right), std::min(sel.Top, sel.Bottom), std::max(sel.Left, sel.Right),
              std::max(sel.Top, sel.Bottom)};
  if (IsMergedCell(s.Left, s.Top)) {
    TPoint b = BaseCell(s.Left, s.Top);
    s.Left = b.X;
    s.Top = b.Y;
  }
  if (aCol < s.Left || aCol > s.Right || aRow < s.Top || aRow > s.Bottom) return;
  const int w = GridLineWidth();
  // The frame's top and bottom edges reach into the next cell's column so
  // that the corners meet; only the selection's last column stops short.
  const int right = aCol == s.Right ? t.Right - 1 : t.Right;
  TCanvasSaver saver(canvas);
  canvas->Pen->SetColor(clBlack);
  canvas->Pen->SetWidth(2);
  if (aCol == s.Left) {
    canvas->MoveTo(t.Left - w + 1, t.Bottom);
    canvas->LineTo(t.Left - w + 1, t.Top - w);
  }
  if (aCol == s.Right) {
    canvas->MoveTo(t.Right - 1, t.Bottom);
    canvas->LineTo(t.Right - 1, t.Top - w);
  }
  if (aRow == s.Top) {
    canvas->MoveTo(t.Left - w, t.Top - w + 1);
    canvas->LineTo(right, t.Top - w + 1);
  }
  if (aRow == s.Bottom) {
    canvas->MoveTo(t.Left - w, t.Bottom);
    canvas->LineTo(right, t.Bottom);
  }
  canvas->Pen->SetWidth(1);
}

void TZidAdorezErav::GetCellAlignment(int aCol, int aRow, TAlignment& hAlign, TVAlignment& vAlign) {
  vAlign = VAlignment;
  hAlign = taLeftJustify;
  if (AutoNumAlign) {
    // Formulas are not computed here, so their text never reads as a number.
    switch (common::IsType(host::Trim(GetCellEx(aCol, aRow)))) {
      case common::atNumeric:
      case common::atFloat:
      case common::atScientific: hAlign = taRightJustify; break;
      default: break;
    }
  } else if (TCellProperties* p = Props(aCol, aRow)) {
    hAlign = p->GetAlignment();
  }
}

void TZidAdorezErav::DrawGridCell(TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) {
  if (SelectionRectangle && !(state & gdFixed)) PaintSelectionFrame(canvas, aCol, aRow, rect);
  int rc = RemapCol(aCol);
  AnsiString s = GetCellEx(rc, aRow);
  if (s.empty()) return;
  const bool markup = IsMarkup(s, EnableHTML);
  if (!markup) s = ShownText(s);
  TAlignment h = taLeftJustify;
  TVAlignment v = VAlignment;
  GetCellAlignment(rc, aRow, h, v);
  bool wrap = BaseWordWrap();
  if (TCellProperties* p = Props(rc, aRow)) wrap = p->GetWordWrap();
  (void)state;
  TRect r{rect.Left + XYOffset.X, rect.Top + XYOffset.Y, rect.Right - XYOffset.X, rect.Bottom};
  if (markup) {
    DrawMarkupCell(canvas, s, rect, r, h, v, wrap, (state & gdSelected) && ShowSelection());
    return;
  }
  UINT flags = DT_NOPREFIX | (wrap ? UINT(DT_WORDBREAK) : 0u);
  if (s.find('\r') == AnsiString::npos && s.find('\n') == AnsiString::npos && !wrap) flags |= DT_SINGLELINE;
  if (h == taCenter) flags |= DT_CENTER;
  else if (h == taRightJustify) flags |= DT_RIGHT;
  HDC dc = canvas->GetHandle();
  if (v != vtaTop) {
    TRect m = r;
    DrawTextA(dc, s.data(), static_cast<int>(s.size()), &m, flags | DT_CALCRECT);
    int room = r.Height() - m.Height();
    if (room > 0) r.Top += v == vtaCenter ? room / 2 : room;
  }
  TCanvasSaver saver(canvas);
  IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
  canvas->Brush->SetStyle(bsClear);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(canvas->Font->GetColor()));
  SelectObject(dc, canvas->Font->GetHandle());
  DrawTextA(dc, s.data(), static_cast<int>(s.size()), &r, flags);
}

void TZidAdorezErav::DrawMarkupCell(TCanvas* canvas, const AnsiString& s, TRect cell, TRect r, TAlignment h,
                                    TVAlignment v, bool wrap, bool selected) {
  if (h != taLeftJustify || v != vtaTop) {
    TSize m = Markup(canvas, s, TRect{r.Left, r.Top, wrap ? r.Right : 1 << 24, 1 << 24}, wrap, false, false, URLColor,
                     MarkupPictures());
    int room = r.Height() - m.cy;
    if (v != vtaTop && room > 0) r.Top += v == vtaCenter ? room / 2 : room;
    int spare = r.Width() - m.cx;
    if (h != taLeftJustify && spare > 0) r.Left += h == taCenter ? spare / 2 : spare;
  }
  TCanvasSaver saver(canvas);
  IntersectClipRect(canvas->GetHandle(), cell.Left, cell.Top, cell.Right, cell.Bottom);
  Markup(canvas, s, r, wrap, true, selected, URLColor, MarkupPictures());
}

}  // namespace grid
