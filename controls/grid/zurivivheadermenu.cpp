// The drop-down button of a hovered header: the menu it pops and the header
// highlight that stays with the menu. Fixed cells as buttons.
#include "controls/grid/zuriviv.h"
#include "host/forms/Menus.h"

namespace grid {

using namespace host;

void TZidAdorezErav::SetFixedDropDownMenu(TPopupMenu* v) {
  if (FFixedDropDownMenu == v) return;
  if (FFixedDropDownMenu) FFixedDropDownMenu->RemoveFreeNotification(this);
  FFixedDropDownMenu = v;
  if (v) v->FreeNotification(this);
}

void TZidAdorezErav::ResetFixedCellHighlight() {
  FKeepFixedHighlight = false;
  if (HoverFixedCells == hfNone || (FHoverCell.X == -1 && FHoverCell.Y == -1)) return;
  const TGridCoord old = FHoverCell;
  FHoverCell = TGridCoord{-1, -1};
  RepaintHoverCell(old);
}

// True when the press ends here: a menu was asked for (none may come of
// it). Without a menu and a handler the button is a plain press of the
// header.
bool TZidAdorezErav::PressFixedDropDown(int aCol, int aRow, int x, int y) {
  if (aCol < 0 || aRow < 0 || !HoverFixedCell(aCol, aRow) || !FControlLook->FixedDropDownButton) return false;
  const TRect r = CellRect(aCol, aRow);
  if (x <= r.Right - 16) return false;
  (void)y;
  FFixedDropDownPressed = true;
  if (!FFixedDropDownMenu && !OnFixedDropDownClick) return false;
  bool keep = false;
  FKeepFixedHighlight = true;
  TPopupMenu* menu = FFixedDropDownMenu;
  if (menu) menu->Tag = aCol;
  if (OnFixedDropDownClick) OnFixedDropDownClick(this, aCol, aRow, menu, keep);
  if (!menu) {
    FKeepFixedHighlight = keep;
    return true;
  }
  FMouseDown = false;
  const TGridCoord old = FHoverCell;
  FHoverCell = TGridCoord{aCol, aRow};
  RepaintHoverCell(old);
  RepaintHoverCell(FHoverCell);
  // The menu runs beside the message loop: the header keeps its look until
  // the menu closes, then follows the mouse again unless the handler asked
  // to keep it.
  // A menu still open when the grid goes finds it gone.
  std::weak_ptr<bool> alive = FAliveToken;
  menu->OnClose = [this, alive, menu, keep, before = menu->OnClose](TObject* sender) {
    menu->OnClose = before;
    if (!alive.expired()) {
      const TGridCoord shown = FHoverCell;
      FHoverCell = TGridCoord{-1, -1};
      RepaintHoverCell(shown);
      FKeepFixedHighlight = keep;
    }
    if (before) before(sender);
  };
  const TPoint at = ClientToScreen(TPoint{r.Right - 16, r.Bottom});
  menu->Popup(at.X, at.Y, Handle());
  return true;
}

// A fixed cell held down under FixedAsButtons: the release clicks it as a
// cell button (zurivivevents.cpp).
void TZidAdorezErav::PressFixedAsButton(int aCol, int aRow, int x) {
  const TGridOptions o = Options();
  if (!FixedAsButtons || !(o & goFixedVertLine) || !(o & goFixedHorzLine) || !IsFixedCell(aCol, aRow)) return;
  if (aCol == 0 && IsNode(aRow) && InNodeRect(aRow, x)) return;
  FPressedFixedRect = CellRect(aCol, aRow);
  FPressedCell = TGridCoord{aCol, aRow};
  FFixedCellDown = true;
  RepaintCell(aCol, aRow);
}

void TZidAdorezErav::PaintFixedCellDown(TCanvas* canvas, TRect r) {
  HDC dc = canvas->GetHandle();
  TRect e = r;
  DrawEdge(dc, &e, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
  e = r;
  DrawEdge(dc, &e, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
}

}  // namespace grid
