// The paint cycle: update locks, the double-buffered paint, the background,
// the timer, repaints and sizing lines, and the cell looks and painter.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/grid/cellpainter.h"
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
  // The pan origin stays above the cells that scroll under it.
  if (FPanning) DrawIntelliFocusPoint();
  if (OnPaintDone) OnPaintDone(this);
}

void TZidAdorezErav::PaintBackground() {
  TBackGroundDisplay disp = FBackGround->GetDisplay();
  const bool picture = FBackGround->HasPicture();
  if ((disp == bdGradientHorz || disp == bdGradientVert) && FBackGround->GetColorTo() == clNone) return;
  if (!picture && disp != bdGradientHorz && disp != bdGradientVert) return;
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
    if (!picture) {
      dropdown::DrawGradient(Canvas(), FBackGround->GetColor(), FBackGround->GetColorTo(), 128,
                             TRect{0, 0, cw, ch}, disp == bdGradientHorz);
    } else if (disp != bdTile) {
      DrawWallPaperFixed(TRect{0, 0, cw, ch});
    } else if (FBackGround->GetCells() != bcFixed) {
      // Tiles outside the cells line up with the tiles inside them.
      TPoint o{0, 0};
      if (FBackGround->GetCells() == bcNormal) {
        TRect first = CellRect(LeftCol(), TopRow());
        o = TPoint{first.Left + XYOffset.X, first.Top + XYOffset.Y};
      }
      DrawWallPaperTile(TRect{o.X, o.Y, cw, ch});
    }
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
// The grid resolves each cell's look (zurivivlooks.cpp) and hands it to the
// cell painter (cellpainter.h), which knows no grid; what only a grid has
// (fixed-cell looks, edges, the modified strip, the focus rectangle, the
// owner-draw events) is painted here around it.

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
  if (SelectionResizer && aCol == s.Right && aRow == s.Bottom) {
    const TRect cell = CellRect(aCol, aRow);
    canvas->Brush->SetColor(clBlack);
    canvas->FillRect(TRect{t.Right - 4, t.Bottom - 4, cell.Right, cell.Bottom});
  }
  canvas->Pen->SetWidth(1);
}

bool TZidAdorezErav::GradientFixedLook() const {
  return !Flat && (FLook == glQOR || FLook == glXP || FLook == glVista || FLook == glWin7 || FLook == glOffice2007);
}

bool TZidAdorezErav::PaintFixedLook(TCanvas* canvas, int aCol, int aRow, int realCol, TRect& r, TColor brush,
                                    TColor colorTo, TColor mirror, TColor mirrorTo) {
  if (!GradientFixedLook()) return false;
  if (IsHoveredFixed(aCol, aRow)) {
    PaintHoverLook(canvas, aCol, aRow, r);
    return true;
  }
  if (ActiveCellShow && ((FixedCols() > 0 && aCol == FixedCols() - 1 && aRow == Row()) ||
                         (FixedRows() > 0 && aRow == FixedRows() - 1 && aCol == Col()))) {
    common::DrawVistaGradient(canvas, r, ActiveCellColor, ActiveCellColorTo, clNone, clNone, true, clNone, false,
                              true);
    return true;
  }
  TSortSettings* ss = FSortSettings;
  if (ss->Column != -1 && ss->Column == realCol && ss->GetHeaderColor() != clNone && aRow == FixedRows() - 1 &&
      (aCol >= FixedCols() || ss->FixedCols)) {
    common::DrawVistaGradient(canvas, r, ss->GetHeaderColor(), ss->GetHeaderColorTo(), ss->GetHeaderMirrorColor(),
                              ss->GetHeaderMirrorColorTo(), true, clNone, false, true);
    return true;
  }
  common::DrawVistaGradient(canvas, r, brush, colorTo, mirror, mirrorTo, true,
                            FLook == glVista ? clWhite : clNone, FLook == glVista, true);
  return true;
}

void TZidAdorezErav::PaintFixedEdges(TCanvas* canvas, int aCol, int aRow, TRect r) {
  if (FFixedCellDown && FPressedCell == TGridCoord{aCol, aRow}) {
    PaintFixedCellDown(canvas, r);
    return;
  }
  if (Flat) return;
  const TGridOptions o = Options();
  HDC dc = canvas->GetHandle();
  TCanvasSaver saver(canvas);
  canvas->Pen->SetWidth(1);
  auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
    canvas->Pen->SetColor(c);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  const TColor dark = common::DarkenColor(FixedColor());
  switch (FLook) {
    case glClassic: {
      --r.Top;
      ++r.Bottom;
      --r.Left;
      TRect e = r;
      DrawEdge(dc, &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      e = r;
      DrawEdge(dc, &e, BDR_RAISEDOUTER | BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
      line(clBlack, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
      line(clBlack, r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1);
      break;
    }
    case glQOR:
    case glXP:
      ++r.Bottom;
      if (o & goFixedHorzLine) {
        line(dark, r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
        line(clWhite, r.Right, r.Top + 1, r.Left + 1, r.Top + 1);
        line(clWhite, r.Left + 1, r.Top + 1, r.Left + 1, r.Bottom - 1);
      }
      break;
    case glSoft:
      if (!Flat) {   // the 3D edges go with the look unless it is flat
        ++r.Right;
        ++r.Bottom;
        if (o & goFixedHorzLine) {
          line(dark, r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
          line(clWhite, r.Right, r.Top + 1, r.Left + 1, r.Top + 1);
          line(clWhite, r.Left + 1, r.Top + 1, r.Left + 1, r.Bottom - 1);
        }
        if (o & goFixedVertLine) {
          line(dark, r.Right - 2, r.Top, r.Right - 2, r.Bottom - 1);
          line(clWhite, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
        }
      } else {
        if (o & goFixedHorzLine) {
          line(clBlack, r.Left - 1, r.Top - 1, r.Right + 1, r.Top - 1);
          line(clBlack, r.Left - 1, r.Bottom, r.Right + 1, r.Bottom);
        }
        if (o & goFixedVertLine) {
          line(clBlack, r.Left - 1, r.Top - 1, r.Left - 1, r.Bottom + 1);
          line(clBlack, r.Right, r.Top - 1, r.Right, r.Bottom + 1);
        }
      }
      break;
    default: break;
  }
  (void)aCol;
  (void)aRow;
}

TObject* TZidAdorezErav::GetGraphicDetails(int aCol, int aRow, TGraphicDetails& d) {
  d = TGraphicDetails{};
  TCellProperties* p = HasCellProps() ? Props(aCol, aRow) : nullptr;
  if (!p || !p->FCellGraphic) return nullptr;
  if (!CellGraphicPainter()->GetDetails(p->FCellGraphic, aCol, aRow, d)) return nullptr;
  return p->FCellGraphic;
}

void TZidAdorezErav::DrawGridCell(TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) {
  const int c = RemapCol(aCol);
  const bool fixed = IsFixedCell(aCol, aRow);
  TRect r = rect;
  // 3. The look, without the selection colours: they come with the text.
  TCellLook look;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection gd = GradientVertical;
  TGridDrawState st = state;
  ResolveTextLook(canvas, aCol, aRow, st, look, colorTo, mirror, mirrorTo, gd);
  TGraphicDetails gd2;
  TObject* graphic = GetGraphicDetails(c, aRow, gd2);
  // Where the text goes: the mouse finds a cell's markup through the same
  // room (zurivivmarkupplace.cpp).
  const TCellTextRoom room = CellTextRoom(aCol, aRow, r, fixed, graphic != nullptr, gd2);
  // 4.
  if ((state & gdSelected) && !(state & gdFocused) && SelectionColor == clNone) canvas->Brush->SetColor(clHighlight);
  const TColor baseBrush = canvas->Brush->GetColor(), baseFont = canvas->Font->GetColor();
  // 5. The gradient looks' fixed cells.
  if (fixed) PaintFixedLook(canvas, aCol, aRow, c, r, baseBrush, colorTo, mirror, mirrorTo);
  // 6. The row indicator.
  PaintRowIndicator(canvas, c, aRow, r);
  const int indicator = room.Indicator;
  r.Left += indicator;
  // 7. The list-view look's fixed cells, unthemed.
  if (fixed && FLook == glListView && !Flat) {
    TCanvasSaver saver(canvas);
    canvas->Pen->SetColor(clWhite);
    canvas->Brush->SetColor(clBtnFace);
    canvas->Rectangle(TRect{r.Left, r.Top, r.Right, r.Bottom + 1});
  }
  // 8. The modified strip.
  if (aCol == 0 && FShowModified->Enabled && aRow < FModifiedRows->Count() && FModifiedRows->GetInteger(aRow)) {
    TCanvasSaver saver(canvas);
    canvas->Brush->SetColor(FShowModified->GetColor());
    canvas->FillRect(TRect{r.Right - 4, r.Top, r.Right, r.Bottom});
  }
  // 9. Editor buttons shown without editing.
  const int rightBefore = r.Right;
  if (room.EditorButton == 1)
    common::DrawComboButton(canvas, HandleAllocated() ? Handle() : 0, TRect{r.Left - 2, r.Top - 1, r.Right + 1, r.Bottom},
                            FIsWinXP && FThemedComCtl);
  else if (room.EditorButton == 2)
    common::DrawSpinButtons(canvas, HandleAllocated() ? Handle() : 0, r, FIsWinXP);
  r.Right = room.Inner.Right;
  // 10. The text.
  look.Brush = baseBrush;
  look.Multiline = Multilinecells;
  look.EndEllipsis = EnhTextSize;
  look.EnableHTML = EnableHTML;
  look.LinkColor = URLColor;
  const TMarkupPictures pictures = MarkupPictures();
  look.Pictures = &pictures;
  if (FControlButtonDown && c == FControlCell.X && aRow == FControlCell.Y) look.HeldButtonAt = FControlButtonAt;
  const bool selected = !fixed && (state & gdSelected) && ShowSelection();
  if (selected) {
    if (SelectionTextColor != clNone) canvas->Font->SetColor(SelectionTextColor);
    look.Selected = true;
    // The current cell of a focused grid shows its rich text as it is.
    const bool focusedCell = (state & gdFocused) && !(Options() & goDrawFocusSelected);
    if (!SelectionRTFKeep && !focusedCell) look.RichTextColor = SelectionTextColor;
  }
  // The background gradient runs across the whole grid: each cell paints
  // its own stretch of it.
  const TBackGroundDisplay bd = FBackGround->GetDisplay();
  const TBackGroundCells bc = FBackGround->GetCells();
  const bool ownColor = [&] {
    TCellProperties* p = HasCellProps() ? Props(c, aRow) : nullptr;
    return p && p->GetBrushColor() != clNone && !p->FCellGraphic;
  }();
  // The background picture, where the cell has no colour of its own.
  if (FBackGround->HasPicture() && !ownColor &&
      (bc == bcAll || (bc == bcFixed) == ((st & gdFixed) != 0)) && !selected) {
    const int g = GridLineWidth() - 1;
    TRect pr = fixed ? TRect{r.Left + GridLineWidth(), r.Top + GridLineWidth(), r.Right, r.Bottom} : r;
    pr.Left -= g;
    pr.Top -= g;
    if (bd == bdTile) PaintBackgroundTiled(canvas, aCol, aRow, pr);
    else PaintBackgroundFixed(canvas, pr);
  }
  if ((bd == bdGradientHorz || bd == bdGradientVert) && FBackGround->GetColorTo() != clNone && !ownColor &&
      (bc == bcAll || (bc == bcFixed) == ((st & gdFixed) != 0)) && !selected) {
    const int lw = GridLineWidth();
    TRect g{r.Left - 1, r.Top - lw, r.Right, r.Bottom + lw - 1};
    const bool horz = bd == bdGradientHorz;
    const int span = horz ? ClientWidth() : ClientHeight();
    const TColor a = common::GradientAt(FBackGround->GetColor(), FBackGround->GetColorTo(), 0, horz ? g.Left : g.Top, span);
    const TColor b = common::GradientAt(FBackGround->GetColor(), FBackGround->GetColorTo(), 0, horz ? g.Right : g.Bottom, span);
    dropdown::DrawGradient(canvas, a, b, 128, g, horz);
  }
  if (SelectionRectangle && !fixed) PaintSelectionFrame(canvas, aCol, aRow, rect);
  if (room.FilterButton) PaintFilterButton(canvas, room.FilterRoom);
  TRect t = room.Text;
  const bool sortHeader = FSortSettings->GetShow() && aRow == FSortSettings->GetRow() && RowCount() > 2 &&
                          FixedRows() > 0 && (aCol >= FixedCols() || FSortSettings->FixedCols);
  const int sortPos = sortHeader ? FSortIndexes->FindIndex(c) : -1;
  // Of several sort columns only the first shows an arrow, unless every
  // one shows its place in the sort order.
  const bool sortRow = sortHeader && (FSortSettings->Column == c || sortPos >= 0) &&
                       (sortPos < 1 || FSortSettings->IndexShow);
  if (sortHeader && FSortSettings->Column == c) look.SortRoom = 14;
  AnsiString text = graphic && !gd2.TextToo ? AnsiString() : GetFormattedCell(c, aRow);
  // A cell that holds an address shows it as a link: underlined in the link
  // colour (the selection's text colour while selected), its protocol left
  // out unless the full address is wanted.
  bool link = false;
  if (FURLShow && !text.empty()) {
    const common::TTextType kind = common::TextType(text, EnableHTML);
    if ((kind == common::ttText || kind == common::ttURL) && common::IsURL(text)) {
      link = true;
      if (!FURLFull) common::StripURLProtocol(text);
    }
  }
  int extent = 0;
  {
    TCanvasSaver saver(canvas);
    IntersectClipRect(canvas->GetHandle(), rect.Left, rect.Top, rect.Right, rect.Bottom);
    const TFontStyles styleBefore = canvas->Font->GetStyle();
    const TColor colorBefore = canvas->Font->GetColor();
    if (link) {
      canvas->Font->SetStyle(styleBefore | fsUnderline);
      canvas->Font->SetColor(selected && SelectionTextColor != clNone ? SelectionTextColor : URLColor);
    }
    extent = PaintCellText(canvas, look, text, t);
    // A marker on a cell without a graphic of its own underlines its stretch
    // of the text, where the text was just laid out.
    if (auto* k = dynamic_cast<TCellGraphic*>(graphic); k && k->CellType == ctEmpty && k->CellErrLen > 0)
      common::DrawErrorLines(this, canvas, text, t, canvas->TextHeight("hg"), k->CellErrFrom, k->CellErrLen);
    if (link) {
      canvas->Font->SetStyle(styleBefore);
      canvas->Font->SetColor(colorBefore);
    }
  }
  if (sortRow) {
    int y = look.VAlign == vtaTop ? t.Top + 8 : look.VAlign == vtaCenter ? (t.Top + t.Bottom) / 2 : t.Bottom - 8;
    // The painter's extent has 2 pixels of room on top of the text's width.
    const int width = std::max(extent - 2, 0);
    int x = look.HAlign == taRightJustify ? t.Right - width - 10
          : look.HAlign == taCenter       ? t.Left + 8
                                          : t.Left + std::clamp(width, 0, std::max(t.Width() - 16, 0)) + 10;
    DrawSortIndicator(canvas, c, x, y);
  }
  // 11.
  r.Right = rightBefore;
  canvas->Brush->SetColor(baseBrush);
  canvas->Font->SetColor(baseFont);
  // 12. The cell's borders.
  PaintCellBorders(canvas, c, aRow, TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  r.Left -= indicator;
  // 15. Tree lines, under the node buttons.
  if (c == 0) PaintTreeLines(canvas, aRow, r);
  // 16. The cell's graphic, placed against the text just drawn. R is the
  // cell one pixel larger on each side, VAlign the cell's own vertical
  // alignment.
  auto PaintCellGraphics = [&](TRect R, TObject* Graphic, TVAlignment VAlign) {
    const TRect g = PlaceCellGraphic(R, gd2, look.HAlign, extent, XYOffset, VAlign, VAlignment);
    CellGraphicPainter()->Paint(canvas, Graphic, c, aRow, g, R, look);
  };
  if (graphic) {
    TVAlignment cellV = VAlignment;
    if (TCellProperties* p = Props(c, aRow)) cellV = p->GetVAlignment();
    PaintCellGraphics(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, graphic, cellV);
  }
  // 13. Fixed-cell edges.
  if (fixed) PaintFixedEdges(canvas, aCol, aRow, TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  // 14. Fixed right columns of the flat looks.
  PaintFixedRightLines(canvas, c, TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
  // 17, 18. The owner-draw events, with the real column.
  if (OnDrawCell) {
    TRect d{r.Left + 1, r.Top + 1, r.Right - GridLineWidth(), r.Bottom - GridLineWidth()};
    OnDrawCell(this, c, aRow, d, state);
  }
  if (OnCustomCellDraw) OnCustomCellDraw(this, canvas, c, aRow, state, r, false);
  // 19. The focus rectangle.
  if (!HideFocusRect && !fixed && Focused() && !(Options() & goRowSelect)) {
    TPoint b = BaseCell(aCol, aRow);
    if (b.X == Col() && b.Y == Row() && Col() >= FixedCols() && Row() >= FixedRows()) {
      TRect f = r;
      const int g = GridLineWidth() - 1;
      f = TRect{f.Left - g, f.Top - g, f.Right + g - 1, f.Bottom + g - 1};
      DrawFocusRect(canvas->GetHandle(), &f);
    }
  }
}

}  // namespace grid
