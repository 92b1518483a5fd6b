// The floating footer's strip (footerpanel.h) and the grid's side of it:
// creating it, keeping its height and visibility with the footer settings,
// and repainting it with the grid.
#include <algorithm>

#include "controls/grid/footerpanel.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

// ---- layout ----------------------------------------------------------------------------------------------

std::vector<TFooterColumn> FooterColumns(int fixedCols, int leftCol, int colCount, int height,
                                         const std::function<int(int col)>& width) {
  std::vector<TFooterColumn> out;
  int x = 0;
  auto add = [&](int c) {
    const int w = std::max(width(c), 0);
    TFooterColumn fc;
    fc.Col = c;
    fc.Rect = TRect{x, 0, x + w, height};
    out.push_back(fc);
    x = fc.Rect.Right;
  };
  for (int c = 0; c < std::min(fixedCols, colCount); ++c) add(c);
  for (int c = std::max(leftCol, fixedCols); c < colCount; ++c) add(c);
  return out;
}

int FooterColumnAt(const std::vector<TFooterColumn>& cols, int x) {
  for (const TFooterColumn& c : cols)
    if (x < c.Rect.Right) return x >= c.Rect.Left ? c.Col : -1;
  return -1;
}

TRect RTLCoord(bool rightToLeft, TRect r, int clientWidth) {
  if (!rightToLeft) return r;
  return TRect{clientWidth - r.Right, r.Top, clientWidth - r.Left, r.Bottom};
}

// ---- the strip -------------------------------------------------------------------------------------------

TFooterPanel::TFooterPanel(TComponent* owner) : TCustomPanel(owner) {}

void TFooterPanel::Create() {
  TCustomPanel::Create();
  FGrid = dynamic_cast<TZidAdorezErav*>(Owner());
  if (!FGrid) throw Exception("The footer panel belongs to a grid");
  FBevelOuter = bvNone;
}

std::vector<TFooterColumn> TFooterPanel::Columns() const {
  TZidAdorezErav* g = FGrid;
  return FooterColumns(g->FixedCols(), g->LeftCol(), g->ColCount(), ClientHeight(),
                       [g](int c) { return g->ColWidths(c); });
}

int TFooterPanel::ColumnAt(int x) const {
  // Mirrored layouts count from the right edge.
  if (UseRightToLeftAlignment()) x = ClientWidth() - 1 - x;
  return FooterColumnAt(Columns(), x);
}

void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  TFloatingFooter* ff = FGrid->FloatingFooter();
  SetHeight(ff->Visible() ? ff->Height() : 0);
  if (FGrid->OnCreatedFloatingFooter) FGrid->OnCreatedFloatingFooter(FGrid);
}

void TFooterPanel::Paint() {
  TCanvasSaver saver(Canvas());
  int right = 0;
  switch (FGrid->FloatingFooter()->FooterStyle()) {
    case fsFixedLastRow: right = PaintLastRow(); break;
    case fsColumnPreview: right = PaintColPreview(); break;
    case fsCustomPreview: right = PaintCustomPreview(); break;
  }
  const TColor border = FGrid->FloatingFooter()->BorderColor();
  if (border != clNone) {
    TCanvas* cv = Canvas();
    cv->Pen->SetStyle(psSolid);
    cv->Pen->SetWidth(1);
    cv->Pen->SetColor(border);
    TRect line = RTLCoord(UseRightToLeftAlignment(), TRect{0, 0, right, 1}, ClientWidth());
    cv->MoveTo(line.Left, 0);
    cv->LineTo(line.Right, 0);
  }
}

namespace {
// Sets a grid state for the time a strip paints and gives it back after.
template <class T>
struct TSetFor {
  T& Ref;
  T Old;
  TSetFor(T& ref, T v) : Ref(ref), Old(ref) { Ref = v; }
  ~TSetFor() { Ref = Old; }
};

bool GradientLook(TGridLook l) { return l == glSoft || l == glQOR || l == glXP || l == glVista; }
}  // namespace

int TFooterPanel::PaintLastRow() {
  TZidAdorezErav* g = FGrid;
  TCanvas* cv = Canvas();
  const bool rtl = UseRightToLeftAlignment();
  const int cw = ClientWidth(), ch = ClientHeight();
  const auto cols = Columns();
  const int w = cols.empty() ? 0 : cols.back().Rect.Right;
  auto place = [&](TRect r) { return RTLCoord(rtl, r, cw); };
  // 1. The area under the columns, the rest in the grid's colour.
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(1);
  cv->Brush->SetStyle(bsSolid);
  cv->Brush->SetColor(g->FloatingFooter()->Color());
  cv->FillRect(place(TRect{0, 0, w, ch}));
  cv->Brush->SetColor(g->Color());
  if (w < cw) cv->FillRect(place(TRect{w, 0, cw, ch}));

  // 2. Grid lines.
  const TGridOptions o = g->Options();
  const TGridLook look = g->Look();
  const bool edged = GradientLook(look) && !g->Flat;
  auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
    cv->Pen->SetColor(c);
    if (rtl) {
      x1 = cw - 1 - x1;
      x2 = cw - 1 - x2;
    }
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  };
  for (const TFooterColumn& fc : cols) {
    const TRect& p = fc.Rect;
    if (p.Left >= cw) break;   // the rest lies past the strip's edge
    const bool fixed = fc.Col < g->FixedCols();
    if ((o & goFixedVertLine) && edged) line(clWhite, p.Left, ch - 1, p.Left, -1);
    if (o & goFixedHorzLine) line(g->GridLineColor(), p.Left, 0, p.Right, 0);
    if (o & goFixedVertLine)
      line(fixed || look == glVista ? g->GridLineColor() : static_cast<TColor>(0x808080), p.Right - 1, 0,
           p.Right - 1, ch);
  }

  // 3. The cells of the last row.
  const int f = g->RowCount() - 1;
  if (f < 0) return w;
  TSetFor<bool> painting(g->FFooterPainting, true);
  const int top = edged && (o & goFixedHorzLine) ? 1 : 0;
  for (const TFooterColumn& fc : cols) {
    if (fc.Rect.Left >= cw) break;
    const int c = fc.Col;
    const int real = g->RemapCol(c);
    if (!g->IsBaseCell(real, f)) continue;
    TRect r{fc.Rect.Left, top, fc.Rect.Right, ch};
    if (c < g->FixedCols() && g->IsMergedCell(real, f)) {
      // A merged fixed cell spans the widths of the columns it covers.
      const TCellProperties* p = g->Props(real, f);
      const int span = p ? p->CellSpanX : 0;
      for (const TFooterColumn& next : cols)
        if (next.Col > c && next.Col <= c + span) r.Right = next.Rect.Right;
    }
    r = place(r);
    if (c >= g->FixedCols()) {
      if (g->OnGetCellColor) {
        TBrush brush;
        TFont font;
        font.Assign(g->Font());
        brush.SetColor(clNone);
        g->OnGetCellColor(g, f, real, gdFixed, &brush, &font);
        if (brush.GetColor() != clNone) {
          cv->Brush->SetColor(brush.GetColor());
          cv->FillRect(r);
        }
      }
      const TColor own = g->GetColors(real, f);
      if (own != clNone) {
        cv->Brush->SetColor(own);
        cv->FillRect(r);
      }
      if (g->OnFooterPaint) {
        g->OnFooterPaint(this, c, cv, r);
        continue;
      }
    }
    TCanvasSaver cell(cv);
    g->DrawGridCell(cv, c, f, r, gdFixed);
  }
  // 4.
  return w;
}

TRect TFooterPanel::PaintPreviewFrame(int w) {
  TCanvas* cv = Canvas();
  const int ch = ClientHeight();
  const TRect area = RTLCoord(UseRightToLeftAlignment(), TRect{0, 0, w, ch}, ClientWidth());
  cv->Brush->SetStyle(bsSolid);
  cv->Brush->SetColor(FGrid->FloatingFooter()->Color());
  cv->FillRect(area);
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(1);
  auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
    cv->Pen->SetColor(c);
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  };
  // Raised: light from the top left.
  line(static_cast<TColor>(0x808080), area.Left, area.Bottom - 1, area.Right - 1, area.Bottom - 1);
  line(static_cast<TColor>(0x808080), area.Right - 1, area.Bottom - 1, area.Right - 1, area.Top - 1);
  line(clWhite, area.Left, area.Top, area.Right - 1, area.Top);
  line(clWhite, area.Left, area.Top, area.Left, area.Bottom - 1);
  return TRect{area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1};
}

int TFooterPanel::PaintColPreview() {
  TZidAdorezErav* g = FGrid;
  TCanvas* cv = Canvas();
  const auto cols = Columns();
  const int w = cols.empty() ? 0 : cols.back().Rect.Right;
  const TRect inside = PaintPreviewFrame(w);
  {
    TSetFor<TColor> text(g->SelectionTextColor, clBlack);
    TSetFor<bool> painting(g->FFooterPainting, true);
    const int col = g->FloatingFooter()->Column();
    if (g->OnFooterPaint) {
      g->OnFooterPaint(this, col, cv, inside);
    } else if (col >= 0 && col < g->ColCount() && g->Row() >= 0 && g->Row() < g->RowCount()) {
      // The column is the user's setting: one the grid no longer has shows
      // nothing rather than reading past the row.
      TCanvasSaver cell(cv);
      g->DrawGridCell(cv, col, g->Row(), inside, 0);
    }
  }
  const int cw = ClientWidth();
  cv->Brush->SetColor(g->Color());
  if (w < cw) cv->FillRect(RTLCoord(UseRightToLeftAlignment(), TRect{w, 0, cw, ClientHeight()}, cw));
  return w;
}

int TFooterPanel::PaintCustomPreview() {
  TZidAdorezErav* g = FGrid;
  TCanvas* cv = Canvas();
  const auto cols = Columns();
  const int w = cols.empty() ? 0 : cols.back().Rect.Right;
  TRect inside = PaintPreviewFrame(w);
  {
    TSetFor<TColor> text(g->SelectionTextColor, clBlack);
    TCanvasSaver saver(cv);
    cv->Font->Assign(g->Font());
    cv->Brush->SetStyle(bsClear);
    const AnsiString& tmpl = g->FloatingFooter()->CustomTemplate();
    if (g->ComponentState & csDesigning) {
      DrawTextA(cv->GetHandle(), tmpl.data(), static_cast<int>(tmpl.size()), &inside, DT_LEFT | DT_TOP);
    } else {
      const int row = g->Row();
      AnsiString s = HTMLColReplace(tmpl, g->TotalColCount(), [g, row](int c) { return g->GetCellEx(c, row); });
      inside.Top += 2;
      IntersectClipRect(cv->GetHandle(), inside.Left, inside.Top, inside.Right, inside.Bottom);
      Markup(cv, s, inside, false, true, false, g->URLColor, g->MarkupPictures());
    }
  }
  const int cw = ClientWidth();
  cv->Brush->SetStyle(bsSolid);
  cv->Brush->SetColor(g->Color());
  if (w < cw) cv->FillRect(RTLCoord(UseRightToLeftAlignment(), TRect{w, 0, cw, ClientHeight()}, cw));
  return w;
}

// ---- hints and clicks --------------------------------------------------------------------------------------

void TFooterPanel::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  const bool show = FGrid->FloatingFooter()->ShowHint();
  int col = -1;
  if (info) {
    const TPoint p = ScreenToClient(info->CursorPos);
    col = ColumnAt(p.X);
    if (FGrid->OnGridHint && col >= 0) FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, col, info->HintStr);
  }
  FHintCol = show ? col : -1;
  m.Result = show ? 0 : 1;
}

void TFooterPanel::MouseMove(TShiftState shift, int x, int y) {
  TCustomPanel::MouseMove(shift, x, y);
  if (!FGrid->FloatingFooter()->ShowHint() || FHintCol == -1) return;
  const int col = ColumnAt(x);
  if (col != FHintCol) {
    Application->CancelHint();
    FHintCol = col;
  }
}

void TFooterPanel::CMMouseLeave(TMessage& m) {
  TCustomPanel::CMMouseLeave(m);
  FHintCol = -1;
}

void TFooterPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanel::MouseUp(button, shift, x, y);
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, ColumnAt(x));
}

// ---- the grid's side ---------------------------------------------------------------------------------------

void TZidAdorezErav::CreateFooterPanel() {
  FFooterPanel = New<TFooterPanel>(this);
  FFooterPanel->SetVisible(false);
  FFooterPanel->SetAlign(alBottom);
  FFooterPanel->SetHeight(0);
  FFooterPanel->SetBorderWidth(0);
  // Its hints are the footer's (ShowHint), not the grid's.
  FFooterPanel->SetParentShowHint(false);
  FFooterPanel->SetParent(this);
}

void TZidAdorezErav::FooterPanelSync() {
  if (!FFooterPanel || IsDestroying()) return;
  const bool visible = FFloatingFooter->Visible();
  FFooterPanel->SetShowHint(FFloatingFooter->ShowHint());
  FFooterPanel->SetHeight(visible ? std::max(FFloatingFooter->Height() - 1, 0) : 0);
  FFooterPanel->SetVisible(visible);
  FFooterPanel->Invalidate();
}

void TZidAdorezErav::UpdateFooter() {
  if (FFooterPanel) FFooterPanel->Invalidate();
}

void TZidAdorezErav::Invalidate() {
  TBaseGrid::Invalidate();
  if (!IsLoading() && FFloatingFooter && FFloatingFooter->Visible()) UpdateFooter();
}

}  // namespace grid
