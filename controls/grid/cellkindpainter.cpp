#include "controls/grid/cellkindpainter.h"

#include "controls/grid/rotatedtext.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>

#include "controls/common/celldraw.h"
#include "controls/grid/rotatedtext.h"
#include "controls/grid/vizovalists.h"
#include "controls/grid/zurivivoptions.h"
#include "host/gdi/gdi.h"

namespace grid {

using host::TCanvas;
using host::TObject;

int TCellKindPainter::DataImageIndex(long long value, long long offset, int count) {
  // The value comes from the cell's text: a negative or huge number must
  // not reach the image list as an index.
  const long long i = value + offset;
  return i >= 0 && i < count ? static_cast<int>(i) : -1;
}

int TCellKindPainter::GaugePercent(int value, int minV, int maxV) {
  // An empty range has no percentage; it draws an empty gauge rather than
  // dividing by zero. In 64 bits so no distance of two ints overflows.
  const long long range = static_cast<long long>(maxV) - minV;
  if (range == 0) return 0;
  const long long dist = std::llabs(static_cast<long long>(value) - minV);
  const long long span = std::llabs(range);
  const long long p = (2 * dist * 100 + span) / (2 * span);   // rounded half up
  return static_cast<int>(std::clamp(range < 0 ? -p : p, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

int TCellKindPainter::ClampPercent(double x) {
  if (!(x > 0)) return 0;
  return x >= 100 ? 100 : static_cast<int>(std::lround(x));
}

bool TCellKindPainter::GetDetails(TObject* graphic, int aCol, int aRow, TGraphicDetails& d) {
  auto* g = dynamic_cast<TCellGraphic*>(graphic);
  if (!g) return false;
  d = TGraphicDetails{};
  d.HAlign = g->CellHAlign;
  d.VAlign = g->CellVAlign;
  const TPoint own = FHost->GraphicSize(aCol, aRow);
  d.Width = own.X;
  d.Height = own.Y;
  switch (g->CellType) {
    case ctCheckBox: d.Place = gpCheck; break;
    case ctRadioButton:
      d.Place = gpCheck;
      d.Width = d.Height = FHost->Look()->GetRadioSize() + 4;
      break;
    case ctDataCheckBox: case ctVirtCheckBox: case ctRowCheckBox:
      d.Place = gpDataCheck;
      d.TextToo = false;
      break;
    case ctDataImage: {
      const TPoint s = FHost->ImageSize();
      d.Width = s.X;
      d.Height = s.Y;
      d.TextToo = false;
      break;
    }
    case ctImageList: d.Width = FHost->ImageSize().X; d.Height = FHost->ImageSize().Y; break;
    case ctImages: {
      const TPoint s = FHost->ImageSize();
      const int n = dynamic_cast<TIntList*>(g->CellContent) ? static_cast<TIntList*>(g->CellContent)->Count() : 0;
      d.Width = g->CellBoolean ? s.X * n : s.X;
      d.Height = g->CellBoolean ? s.Y : s.Y * n;
      break;
    }
    case ctNode: d.Width = d.Height = 0; d.Place = gpNoInset; break;
    case ctProgress: case ctRangeIndicator: case ctXPProgress:
      d.Width = d.Height = 0;
      d.TextToo = false;
      d.Place = gpNoInset;
      break;
    case ctRadio: case ctRotated: d.Width = d.Height = 0; d.TextToo = false; break;
    case ctProgressPie: d.Width = d.Height = 20; break;
    case ctComment: d.Width = d.Height = 0; break;
    case ctShape: {
      const int side = std::max(FHost->RowHeightOf(aRow) - 2 * FHost->TextOffset().Y, 0);
      d.Width = d.Height = side;
      break;
    }
    case ctRating:
      d.Width = RatingStars(g->CellAngle) * 18;
      d.Height = 16;
      d.TextToo = false;
      break;
    default: break;
  }
  return true;
}

void TCellKindPainter::Paint(TCanvas* canvas, TObject* graphic, int aCol, int aRow, TRect g, TRect cell,
                             const TCellLook& look) {
  auto* k = dynamic_cast<TCellGraphic*>(graphic);
  if (!k) return;
  host::TCanvasSaver saver(canvas);
  TControlLook* cl = FHost->Look();
  const bool editable = !FHost->CellReadOnly(aCol, aRow);
  switch (k->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<host::TBitmap*>(k->CellContent)) {
        if (k->CellTransparent) common::DrawBitmapTransp(canvas, b, look.Brush, g);
        else canvas->Draw(g.Left, g.Top, b);
      }
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<host::TIcon*>(k->CellContent2)) canvas->Draw(g.Left, g.Top, i);
      break;
    case ctPicture:
      if (auto* p = dynamic_cast<host::TPicture*>(k->CellContent); p && p->GetGraphic()) {
        if (k->CellAngle == noStretch) canvas->Draw(g.Left, g.Top, p->GetGraphic());
        else canvas->StretchDraw(g, p->GetGraphic());
      }
      break;
    case ctFilePicture:
      if (auto* p = dynamic_cast<TFilePicture*>(k->CellContent)) p->DrawPicture(canvas, g);
      break;
    case ctImageList: case ctDataImage: case ctImages: PaintImages(canvas, k, aCol, aRow, g); break;
    case ctCheckBox: case ctRowCheckBox: case ctDataCheckBox: case ctVirtCheckBox: {
      const bool checked = k->CellType == ctCheckBox || k->CellType == ctRowCheckBox
                               ? k->CellBoolean
                               : FHost->CellText(aCol, aRow) == FHost->CheckTrueText(aCol, aRow);
      const bool enabled = editable || cl->GetNoDisabledCheckRadioLook() || cl->CheckAlwaysActive;
      DrawCheck(canvas, g, checked, cl->GetControlStyle(), enabled, cl->GetCheckSize(), cl->GetColor(), cl->Glyph(0),
                cl->Glyph(1));
      break;
    }
    case ctRadioButton: {
      const int rs = cl->GetRadioSize();
      const int x = g.Left + FHost->TextOffset().X;
      DrawRadio(canvas, TRect{x, g.Top, x + rs, g.Top + rs}, 1, k->CellBoolean ? 0 : -1, false, !editable, nullptr,
                look.Selected, aCol, aRow, cl->GetControlStyle(), 1, false);
      break;
    }
    case ctRadio: {
      auto* items = dynamic_cast<host::TStrings*>(k->CellContent);
      if (items)
        DrawRadio(canvas, cell, items->Count(), k->CellIndex, k->CellBoolean, !editable, items, look.Selected, aCol, aRow,
                  cl->GetControlStyle(), 1, false);
      break;
    }
    case ctButton: case ctBitButton: PaintButton(canvas, k, aCol, aRow, g, cell); break;
    case ctNode: PaintNode(canvas, k, aRow, cell); break;
    case ctProgress: {
      TRect r{cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2};
      // The adders store the bar's colour first, then (AddProgressEx) the
      // rest's colour in CellIndex, and the text colours on bar and rest in
      // the second slot and CellAngle. A plain AddProgress gives only the bar
      // colour and the text colour on it: the rest and its text take those
      // two inverted, so the font colour never becomes the rest's fill.
      const TColor fill = k->CellColor, onFill = k->CellColor2;
      const TColor rest = k->CellBoolean ? static_cast<TColor>(k->CellIndex) : fill ^ 0xFFFFFF;
      const TColor onRest = k->CellBoolean ? static_cast<TColor>(k->CellAngle) : onFill ^ 0xFFFFFF;
      common::DrawProgressLin(canvas, r, fill, onFill, rest, onRest, FHost->CellFloat(aCol, aRow), cl->GetProgressMarginX(),
                              cl->GetProgressMarginY(), k->CellErrFrom, k->CellErrLen, k->CellText,
                              cl->GetProgressBorderColor(), false);
      break;
    }
    case ctXPProgress: {
      TRect r{cell.Left + cl->GetProgressMarginX(), cell.Top + cl->GetProgressMarginY(),
              cell.Right - cl->GetProgressMarginX() - 1, cell.Bottom - cl->GetProgressMarginY() - 1};
      common::TGaugeSettings s;
      s.Font = canvas->Font;
      s.BackgroundColor = look.Brush;
      if (TGridProgressAppearance* a = FHost->Progress()) {
        using A = TGridProgressAppearance;
        s.Level0Color = a->GetColor(A::pcLevel0Color), s.Level0ColorTo = a->GetColor(A::pcLevel0ColorTo);
        s.Level1Color = a->GetColor(A::pcLevel1Color), s.Level1ColorTo = a->GetColor(A::pcLevel1ColorTo);
        s.Level2Color = a->GetColor(A::pcLevel2Color), s.Level2ColorTo = a->GetColor(A::pcLevel2ColorTo);
        s.Level3Color = a->GetColor(A::pcLevel3Color), s.Level3ColorTo = a->GetColor(A::pcLevel3ColorTo);
        s.Level1Perc = a->GetInt(A::piLevel1Perc), s.Level2Perc = a->GetInt(A::piLevel2Perc);
        s.Steps = a->GetInt(A::piSteps);
        s.ShowBorder = a->GetBool(A::pbShowBorder), s.BorderColor = a->GetColor(A::pcBorderColor);
        s.Stacked = a->GetBool(A::pbStacked), s.ShowPercentage = a->GetBool(A::pbShowPercentage);
        s.CompletionSmooth = a->GetBool(A::pbCompletionSmooth), s.ShowGradient = a->GetBool(A::pbShowGradient);
        s.FontColor = a->GetColor(A::pcCompleteFontColor);
        if (a->GetColor(A::pcUnCompleteColor) != host::clNone) s.BackgroundColor = a->GetColor(A::pcUnCompleteColor);
      }
      common::DrawGauge(canvas, r, GaugePercent(FHost->CellInt(aCol, aRow), k->CellErrFrom, k->CellErrLen), s);
      break;
    }
    case ctProgressPie:
      common::DrawProgressPie(canvas, TRect{g.Left, g.Top, g.Left + 20, g.Top + 20}, k->CellColor, k->CellAngle, false);
      break;
    case ctRangeIndicator: {
      TRect r{cell.Left + cl->GetProgressMarginX(), cell.Top + cl->GetProgressMarginY(),
              cell.Right - cl->GetProgressMarginX(), cell.Bottom - cl->GetProgressMarginY()};
      common::DrawRangeIndicator(canvas, r, FHost->CellInt(aCol, aRow), k->CellIndex, k->CellBoolean, k->CellColor,
                                 k->CellColor2);
      break;
    }
    case ctComment: {
      if (cl->GetCommentColor() == host::clNone) break;
      const TColor c = static_cast<TColor>(k->CellIndex) == host::clNone ? cl->GetCommentColor()
                                                                           : static_cast<TColor>(k->CellIndex);
      canvas->Brush->SetColor(c);
      canvas->Pen->SetColor(c);
      const TPoint pts[3] = {{cell.Right - 6, cell.Top - 1}, {cell.Right - 1, cell.Top - 1}, {cell.Right - 1, cell.Top + 4}};
      canvas->Polygon(pts, 3);
      break;
    }
    case ctShape:
      if (k->CellAngle >= common::csRectangle && k->CellAngle <= common::csHalfStar)
        common::DrawShape(canvas, g.Left, g.Top, g.Width() - 1, g.Height() - 1, static_cast<common::TCellShape>(k->CellAngle),
                          static_cast<TColor>(k->CellIndex), k->CellColor);
      break;
    case ctRating: PaintRating(canvas, k, aCol, aRow, g, cell); break;
    case ctRotated: PaintRotated(canvas, k, aCol, aRow, cell, look); break;
    default: break;
  }
}

void TCellKindPainter::PaintImages(TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect r) {
  const int count = FHost->ImageCount();
  if (count <= 0) return;
  auto draw = [&](int x, int y, long long index) {
    const int i = DataImageIndex(index, 0, count);
    if (i >= 0) FHost->DrawImage(canvas, x, y, i);
  };
  if (g->CellType == ctImageList) return draw(r.Left, r.Top, g->CellIndex);
  if (g->CellType == ctDataImage) {
    const int i = DataImageIndex(FHost->CellInt(aCol, aRow), g->CellIndex, count);
    if (i >= 0) FHost->DrawImage(canvas, r.Left, r.Top, i);
    return;
  }
  auto* list = dynamic_cast<TIntList*>(g->CellContent);
  if (!list) return;
  const TPoint s = FHost->ImageSize();
  int x = r.Left, y = r.Top;
  for (int n = 0; n < list->Count(); ++n) {
    draw(x, y, list->GetInteger(n));
    if (g->CellBoolean) x += s.X;
    else y += s.Y;
  }
}

void DrawRadioItem(TCanvas* canvas, TRect r, bool checked, TControlStyle style, bool enabled, TColor tickColor,
                   host::TBitmap* onGlyph, host::TBitmap* offGlyph) {
  switch (style) {
    case csClassic: case csFlat: case csTheme: {
      TRect b = r;
      if (style == csFlat) b = TRect{r.Left, r.Top, r.Right + 2, r.Bottom + 2};
      host::UINT state = host::DFCS_BUTTONRADIO | (checked ? host::DFCS_CHECKED : 0) | (style == csFlat ? host::DFCS_FLAT : 0);
      if (!enabled) state |= host::DFCS_INACTIVE;
      host::DrawFrameControl(canvas->GetHandle(), &b, host::DFC_BUTTON, state);
      break;
    }
    case csCalvorn: {
      const int l = r.Left, t = r.Top;
      canvas->Brush->SetColor(host::clBtnFace);
      canvas->Pen->SetColor(host::clBtnFace);
      const TPoint d[4] = {{l + 2, t + 8}, {l + 8, t + 2}, {l + 14, t + 8}, {l + 8, t + 14}};
      canvas->Polygon(d, 4);
      const TColor upper = checked ? host::clGray : host::clWhite, lower = checked ? host::clWhite : host::clGray;
      canvas->Pen->SetColor(upper);
      canvas->MoveTo(l + 2, t + 8);
      canvas->LineTo(l + 8, t + 2);
      canvas->LineTo(l + 14, t + 8);
      canvas->Pen->SetColor(lower);
      canvas->LineTo(l + 8, t + 14);
      canvas->LineTo(l + 2, t + 8);
      if (checked) {
        canvas->Brush->SetColor(tickColor);
        canvas->Pen->SetColor(tickColor);
        const TPoint s[4] = {{l + 6, t + 8}, {l + 8, t + 6}, {l + 10, t + 8}, {l + 8, t + 10}};
        canvas->Polygon(s, 4);
      }
      break;
    }
    case csWinXP: case csQOR:
      common::DrawBitmapResourceTransp(canvas, canvas->Brush->GetColor(), r, ControlBitmapName(true, style, checked, enabled));
      break;
    case csGlyph:
      if (host::TBitmap* b = checked ? onGlyph : offGlyph; b && !b->Empty())
        common::DrawBitmapTransp(canvas, b, canvas->Brush->GetColor(), r);
      break;
  }
}

void TCellKindPainter::DrawRadio(TCanvas* Canvas, TRect Rect, int Count, int Index, bool SideBySide, bool Disabled,
                                 host::TStrings* Items, bool Selected, int ACol, int ARow, TControlStyle Style,
                                 double Scale, bool Upward) {
  TControlLook* cl = FHost->Look();
  if (cl->GetNoDisabledCheckRadioLook() || cl->RadioAlwaysActive) Disabled = false;
  const bool framed = Style == csClassic || Style == csFlat || Style == csTheme;
  const int box = framed ? std::max(static_cast<int>(std::lround(cl->GetRadioSize() * Scale)), 1) : 16;
  const int captionAt = framed ? 2 + static_cast<int>(std::lround((cl->GetRadioSize() + 4) * Scale)) : 20;
  const AnsiString text = FHost->CellText(ACol, ARow);
  if (Selected && FHost->SelectionTextColor() != host::clNone) Canvas->Font->SetColor(FHost->SelectionTextColor());
  const int textH = Canvas->TextHeight("gh");
  const int lineH = std::max(textH, framed ? 0 : 16);
  Canvas->Brush->SetStyle(host::bsClear);
  int x = Rect.Left + 2, y = Upward ? Rect.Bottom - lineH : Rect.Top;
  for (int n = 0; n < Count; ++n) {
    const AnsiString caption = Items && n < Items->Count() ? Items->Get(n) : AnsiString();
    // A lone button has no caption to match: an empty cell text must not
    // check it.
    const bool checked = Index == -1 ? Items && caption == text : n == Index;
    TRect b;
    if (SideBySide) {
      const int top = Rect.Top + (Rect.Height() - box) / 2;
      b = TRect{x, top, x + box, top + box};
    } else {
      const int left = caption.empty() ? Rect.Left + (Rect.Width() - box) / 2 : Rect.Left + 2;
      const int top = y + (lineH - box) / 2;
      b = TRect{left, top, left + box, top + box};
    }
    {
      host::TCanvasSaver itemSaver(Canvas);
      DrawRadioItem(Canvas, b, checked, Style, !Disabled, cl->GetColor(), cl->Glyph(2), cl->Glyph(3));
    }
    if (caption.empty() && !SideBySide) {
      y += Upward ? -lineH : lineH;
      continue;
    }
    const int tx = SideBySide ? b.Right + 2 : Rect.Left + captionAt;
    const int ty = SideBySide ? Rect.Top + (Rect.Height() - textH) / 2 : y + (lineH - textH) / 2;
    Canvas->TextRect(Rect, tx, ty, caption);
    if (SideBySide) x = tx + Canvas->TextWidth(caption) + 6;
    else y += Upward ? -lineH : lineH;
  }
}

void TCellKindPainter::PaintButton(TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect r, TRect cell) {
  // The click test finds the button where it was drawn, wherever the text's
  // alignment moved it.
  const unsigned dx = static_cast<unsigned>(std::max(r.Left - cell.Left, 0)) & 0xFFFF;
  const unsigned dy = static_cast<unsigned>(std::max(r.Top - cell.Top, 0)) & 0xFFFF;
  g->CellValue = static_cast<double>(dx | (dy << 16));
  TControlLook* cl = FHost->Look();
  const bool enabled = !FHost->CellReadOnly(aCol, aRow) || cl->GetNoDisabledButtonLook();
  TRect b = r;
  host::UINT state = host::DFCS_BUTTONPUSH | (g->CellBoolean ? host::DFCS_PUSHED : 0) | (cl->GetFlatButton() ? host::DFCS_FLAT : 0);
  if (!enabled) state |= host::DFCS_INACTIVE;
  host::DrawFrameControl(canvas->GetHandle(), &b, host::DFC_BUTTON, state);
  const int shrink = g->CellBoolean ? 3 : 2;
  b = TRect{r.Left + shrink, r.Top + shrink, r.Right - shrink, r.Bottom - shrink};
  if (g->CellType == ctBitButton)
    if (auto* glyph = dynamic_cast<host::TBitmap*>(g->CellContent); glyph && !glyph->Empty()) {
      common::DrawBitmapTransp(canvas, glyph, host::clBtnFace, TRect{b.Left + 1, b.Top + 1, b.Right, b.Bottom});
      b.Left += glyph->GetWidth() + 2;
    }
  canvas->Brush->SetStyle(host::bsClear);
  canvas->Font->SetColor(enabled ? host::clBtnText : host::clGrayText);
  TRect t{b.Left + 1, b.Top, b.Right + 1, b.Bottom};
  const bool multi = g->CellText.find('\r') != AnsiString::npos;
  host::DrawTextA(canvas->GetHandle(), g->CellText.c_str(), static_cast<int>(g->CellText.size()), &t,
                  host::DT_CENTER | host::DT_END_ELLIPSIS | (multi ? host::DT_WORDBREAK : host::DT_VCENTER | host::DT_SINGLELINE));
}

void TCellKindPainter::PaintNode(TCanvas* canvas, TCellGraphic* g, int aRow, TRect r) {
  TCellNode* n = FHost->Node();
  const int indent = n ? n->GetNodeIndent() : 12;
  const int left = r.Left + FHost->NodeIndentOf(aRow) - indent / 2;
  const int top = r.Top + (r.Height() - 8) / 2;
  const bool contracted = g->CellBoolean;
  if (n && n->GetNodeType() == cnGlyph && n->ContractGlyph() && n->ExpandGlyph()) {
    host::TBitmap* b = contracted ? n->ContractGlyph() : n->ExpandGlyph();
    common::DrawBitmapTransp(canvas, b, canvas->Brush->GetColor(),
                             TRect{left, r.Top + (r.Height() - b->GetHeight()) / 2, r.Right, r.Bottom});
    return;
  }
  // The two picture looks; `left` is where the box of the drawn looks starts,
  // four pixels right of the node's own left edge.
  if (n && (n->GetNodeType() == cnXP || n->GetNodeType() == cnLeaf)) {
    const bool xp = n->GetNodeType() == cnXP;
    const int height = xp ? 10 : 12;
    const char* name = xp ? (contracted ? "XPNODEC" : "XPNODEO") : (contracted ? "LGRLEAFCLOSE" : "LGRLEAFOPEN");
    common::DrawBitmapResourceTransp(canvas, canvas->Brush->GetColor(),
                                     TRect{xp ? left : left - 4, r.Top + (r.Height() - height) / 2, r.Right, r.Bottom}, name);
    return;
  }
  const TColor nodeColor = n ? n->NodeColor : host::clBlack;
  canvas->Brush->SetColor(n ? n->Color : host::clSilver);
  TRect box{left, top, left + 9, top + 9};
  if (n && n->GetNodeType() == cn3D) {
    canvas->FillRect(box);
    host::DrawEdge(canvas->GetHandle(), &box, contracted ? host::EDGE_RAISED : host::EDGE_SUNKEN, host::BF_RECT | host::BF_SOFT);
  } else {
    canvas->Pen->SetColor(nodeColor);
    canvas->Rectangle(box);
  }
  canvas->Pen->SetColor(nodeColor);
  canvas->MoveTo(left + 2, top + 4);
  canvas->LineTo(left + 7, top + 4);
  if (contracted) {
    canvas->MoveTo(left + 4, top + 2);
    canvas->LineTo(left + 4, top + 7);
  }
}

void TCellKindPainter::PaintRotated(TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect cell,
                                    const TCellLook& look) {
  const AnsiString text = FHost->CellText(aCol, aRow);
  if (text.empty()) return;
  const int before = canvas->Font->GetOrientation();
  canvas->Font->SetOrientation(0);
  TRect origin = cell;
  CalcTextPos(canvas, origin, g->CellAngle, text, look.HAlign, look.VAlign);
  canvas->Font->SetOrientation(g->CellAngle * 10);
  canvas->Brush->SetStyle(host::bsClear);
  canvas->TextRect(TRect{cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2}, origin.Left, origin.Top, text);
  canvas->Font->SetOrientation(before);
}

void TCellKindPainter::PaintRating(TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect r, TRect cell) {
  const double v = std::round(2.0 * FHost->CellFloat(aCol, aRow)) / 2.0;
  const TColor full = static_cast<TColor>(g->CellIndex), empty = g->CellColor;
  int x = r.Left;
  for (int i = 1; i <= RatingStars(g->CellAngle) && x < cell.Right; ++i, x += 18) {
    common::DrawShape(canvas, x, r.Top, 16, 16, common::csStar, i <= v ? full : empty, i <= v ? full : empty);
    if (i - 1 < v && v < i) common::DrawShape(canvas, x, r.Top, 16, 16, common::csHalfStar, full, full);
  }
}

}  // namespace grid
