// What the grid shows while something is dragged: arrows beside the place
// a drop would land (left of the cell for text and cells, above and below
// the header for a column) and, on the source side of a column drag, a
// floating copy of the header cell that follows the mouse. All are popup
// windows of their own, so hiding them leaves the grid's picture as it was.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

TArrowWindow* TZidAdorezErav::OleArrow(TArrowDirection dir) {
  TArrowWindow*& a = FArrows[dir];
  if (!a) {
    a = New<TArrowWindow>(this, dir);
    // Never the window under the mouse for a drop or a click.
    a->SetEnabled(false);
    a->SetColor(FArrowColor);
  }
  return a;
}

host::TColor TZidAdorezErav::GetArrowColor() const {
  return FArrows[0] ? FArrows[0]->Color() : FArrowColor;
}

void TZidAdorezErav::SetArrowColor(host::TColor c) {
  FArrowColor = c;
  for (TArrowWindow* a : FArrows)
    if (a) a->SetColor(c);
}

void TZidAdorezErav::OleShowArrow(TArrowDirection dir, TPoint screenAt) {
  TArrowWindow* a = OleArrow(dir);
  a->SetBounds(screenAt.X, screenAt.Y, a->Width(), a->Height());
  a->HandleNeeded();
  a->SetVisible(true);
}

void TZidAdorezErav::OleHideArrows(std::initializer_list<TArrowDirection> dirs) {
  for (TArrowDirection d : dirs)
    if (FArrows[d]) FArrows[d]->SetVisible(false);
}

// A column lands between headers: arrows above and below the header under
// the mouse. Anything else lands at a cell: an arrow pointing at its left
// edge (at the row's first normal column when whole rows are dropped).
void TZidAdorezErav::OleShowDragMarkers(int aCol, int aRow, bool allow, bool column) {
  const bool cell = aCol >= 0 && aRow >= 0;
  if (allow && column && cell) {
    const TRect r = CellRect(aCol, aRow);
    OleShowArrow(arrDown, ClientToScreen(TPoint{r.Left, r.Top - 8}));
    OleShowArrow(arrUp, ClientToScreen(TPoint{r.Left, r.Bottom}));
    return;
  }
  if (allow && !column && cell) {
    if (aRow == 0 && FixedRowAlways) aRow = 1;
    const int c = FDragDropSettings->OleEntireRows ? FixedCols() : aCol;
    const TRect r = CellRect(c, aRow);
    OleShowArrow(arrLeft, ClientToScreen(TPoint{r.Left - 10, r.Top}));
    OleHideArrows({arrDown, arrUp});
    return;
  }
  OleHideArrows({arrLeft, arrDown, arrUp});
}

TPopupButton* TZidAdorezErav::PopupButton() {
  if (!FPopupButton) {
    FPopupButton = New<TPopupButton>(this);
    FPopupButton->SetParent(this);
    FPopupButton->SetEnabled(false);
    FPopupButton->SetVisible(false);
  }
  return FPopupButton;
}

// The floating header looks like the grid's headers: their gradient in the
// gradient looks, plain otherwise, with the grid's images for markup.
void TZidAdorezErav::PopupButtonHeaderLook() {
  TPopupButton* b = PopupButton();
  const bool twoColours = FLook == glQOR || FLook == glXP;
  const bool fourColours = FLook == glVista;
  b->GradFrom = twoColours || fourColours ? FGrad[fgFrom] : clNone;
  b->GradTo = twoColours || fourColours ? FGrad[fgTo] : clNone;
  b->GradMirrorFrom = fourColours ? FGrad[fgMirrorFrom] : clNone;
  b->GradMirrorTo = fourColours ? FGrad[fgMirrorTo] : clNone;
  b->Images = FGridImages;
}

// The header cell being dragged as a column, at the point the drag began;
// OleFollowCursor moves it with the mouse.
void TZidAdorezErav::OleShowColumnButton(int realCol, int aRow, TPoint screenAt) {
  TPopupButton* b = PopupButton();
  b->Caption = GetCellEx(realCol, aRow);
  PopupButtonHeaderLook();
  b->SetBounds(screenAt.X, screenAt.Y, ColWidths(realCol), RowHeights(0));
  b->HandleNeeded();
  b->SetVisible(true);
  SetWindowPos(b->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  b->Invalidate();
}

// The button's lower left corner sits at the cursor, so the window under
// the mouse stays the one a drop would go to.
void TZidAdorezErav::OleFollowCursor() {
  if (!FPopupButton || !FPopupButton->Visible()) return;
  TPoint p{};
  GetCursorPos(&p);
  FPopupButton->SetBounds(p.X, p.Y - FPopupButton->Height(), FPopupButton->Width(), FPopupButton->Height());
}

void TZidAdorezErav::OleHidePopupButton() {
  if (FPopupButton) FPopupButton->SetVisible(false);
}

}  // namespace grid
