// Placement of cell graphics and the grid's own check boxes; see
// cellgraphics.h.
#include "controls/grid/cellgraphics.h"

#include <algorithm>

#include "controls/common/celldraw.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

TRect PlaceCellGraphic(TRect r, const TGraphicDetails& d, TAlignment textAlign, int te, TPoint xy,
                       TVAlignment cellVAlign, TVAlignment gridVAlign) {
  if (d.Place != gpNoInset) r = TRect{r.Left + xy.X - 1, r.Top + xy.Y - 1, r.Right - xy.X + 1, r.Bottom - xy.Y + 1};
  if (te > 0) te += 2;
  const int gw = d.Width, gh = d.Height, rw = r.Width(), rh = r.Height();
  TRect g{r.Left + 1, r.Top + 1, r.Left + 1 + gw, r.Top + 1 + gh};
  auto startAt = [&](int x) {
    g.Left = x < r.Left ? r.Left + 1 : x;
    g.Right = g.Left + gw;
  };
  switch (d.HAlign) {
    case haLeft: break;
    case haRight: startAt(r.Right - 1 - gw); break;
    case haCenter: if (gw < rw) startAt(r.Left + (rw - gw) / 2); break;
    case haFull: g.Left = r.Left; g.Right = r.Right; break;
    case haBeforeText:
      if (textAlign == taRightJustify) startAt(r.Right - te - gw);
      else if (textAlign == taCenter) startAt(r.Left + (rw - te - gw) / 2);
      break;
    case haAfterText:
      if (textAlign == taLeftJustify) startAt(r.Left + te);
      else if (textAlign == taRightJustify) startAt(r.Right - 1 - gw);
      else startAt(r.Left + te + (rw - te - gw) / 2);
      break;
  }
  TCellVAlign va = d.VAlign;
  const bool check = d.Place == gpCheck || d.Place == gpDataCheck;
  if (check && cellVAlign != gridVAlign) va = cellVAlign == vtaTop ? vaTop : cellVAlign == vtaCenter ? vaCenter : vaBottom;
  switch (va) {
    case vaTop:
    case vaAboveText: break;
    case vaBottom: g.Top = r.Bottom - 1 - gh; break;
    case vaCenter: if (gh < rh) g.Top = r.Top + (rh - gh) / 2; break;
    case vaUnderText: g.Top = r.Bottom - gh; break;
    case vaFull: g.Top = r.Top; g.Bottom = r.Bottom; break;
  }
  if (va != vaFull) g.Bottom = g.Top + gh;
  if (check) {
    const bool data = d.Place == gpDataCheck;
    int left = r.Left + 1;
    if (textAlign == taRightJustify) left = (data ? r.Right : r.Right - te) - gw;
    else if (textAlign == taCenter) left = (te == 0 || data) ? r.Left + (rw - gw) / 2 : r.Left + (rw - te) / 2 - gw;
    g.Left = std::max(left, r.Left + 1);
    g.Right = g.Left + gw;
  }
  return g;
}

host::AnsiString ControlBitmapName(bool radio, TControlStyle style, bool checked, bool enabled) {
  const int n = (style == csWinXP ? 5 : 1) + (enabled ? 0 : 2) + (checked ? 0 : 1);
  return host::AnsiString(radio ? "LGRRAD0" : "LGRCHK0") + char('0' + n);
}

void DrawCheck(TCanvas* cv, TRect r, bool checked, TControlStyle style, bool enabled, int checkSize, TColor tick,
               TBitmap* checkedGlyph, TBitmap* uncheckedGlyph) {
  if (style == csTheme) style = csClassic;
  const TRect box{r.Left, r.Top, r.Left + checkSize, r.Top + checkSize};
  switch (style) {
    case csClassic:
    case csFlat: {
      const int x = r.Left + std::max((r.Width() - checkSize) / 2, 0);
      const int y = r.Top + std::max((r.Height() - checkSize) / 2, 0);
      TRect c{x, y, x + checkSize, y + checkSize};
      UINT st = DFCS_BUTTONCHECK | (style == csFlat ? DFCS_FLAT : 0) | (checked ? DFCS_CHECKED : 0) |
                (enabled ? 0 : DFCS_INACTIVE);
      DrawFrameControl(cv->GetHandle(), &c, DFC_BUTTON, st);
      break;
    }
    case csWinXP:
    case csQOR: common::DrawBitmapResourceTransp(cv, cv->Brush->GetColor(), r, ControlBitmapName(false, style, checked, enabled)); break;
    case csCalvorn: {
      TCanvasSaver saver(cv);
      TRect b{box.Left, box.Top - 1, box.Right, box.Bottom - 1};
      cv->Brush->SetColor(enabled ? clBtnFace : clBtnShadow);
      cv->Pen->SetColor(clBtnFace);
      cv->Rectangle(b);
      cv->Pen->SetColor(clBtnHighlight);
      cv->MoveTo(b.Left, b.Bottom - 1);
      cv->LineTo(b.Left, b.Top);
      cv->LineTo(b.Right - 1, b.Top);
      cv->Pen->SetColor(clBtnShadow);
      cv->LineTo(b.Right - 1, b.Bottom - 1);
      cv->LineTo(b.Left, b.Bottom - 1);
      if (checked) {
        cv->Pen->SetColor(enabled ? tick : clGray);
        const int my = (b.Top + b.Bottom) / 2;
        for (int dx : {2, 3}) {
          cv->MoveTo(b.Left + dx, my);
          cv->LineTo(b.Left + dx + 3, b.Bottom - 3);
          cv->LineTo(b.Right - 3 + dx - 2, b.Top + 2);
        }
      }
      break;
    }
    case csGlyph: {
      TBitmap* g = checked ? checkedGlyph : uncheckedGlyph;
      if (g && !g->Empty()) common::DrawBitmapTransp(cv, g, cv->Brush->GetColor(), r);
      break;
    }
    default: break;
  }
}

}  // namespace grid
