// The kinds that show images of the grid's image list: one image by index,
// an image whose index is the cell's value, and a list of images.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::SetImages(TCustomImageList* images) {
  if (images == FGridImages) return;
  // The list is not owned; without the notice a freed list would be drawn
  // from at the next paint.
  if (FGridImages) FGridImages->RemoveFreeNotification(this);
  FGridImages = images;
  if (images) images->FreeNotification(this);
}

void TZidAdorezErav::AddImageIdx(int aCol, int aRow, int index, TCellHAlign h, TCellVAlign v) {
  if (!FGridImages) return;
  CreateCellGraphic(aCol, aRow)->SetImageIdx(index, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

bool TZidAdorezErav::GetImageIdx(int aCol, int aRow, int& index) {
  if (!FGridImages) return false;
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctImageList) return false;
  index = g->CellIndex;
  return true;
}

void TZidAdorezErav::SetImageIdx(int aCol, int aRow, int index) {
  if (!FGridImages) return;
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (g && g->CellType == ctImageList) g->CellIndex = index;
}

void TZidAdorezErav::AddDataImage(int aCol, int aRow, int index, TCellHAlign h, TCellVAlign v) {
  if (!FGridImages) return;
  CreateCellGraphic(aCol, aRow)->SetDataImage(index, h, v);
  SetInts(aCol, aRow, index);
}

void TZidAdorezErav::AddMultiImage(int aCol, int aRow, int dir, TCellHAlign h, TCellVAlign v) {
  if (!FGridImages) return;
  CreateCellGraphic(aCol, aRow)->SetMultiImage(aCol, aRow, dir, h, v, [this](TObject* sender, int c, int r) {
    MultiImageChanged(sender, c, r);
  });
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::MultiImageChanged(TObject* sender, int aCol, int aRow) {
  (void)sender;
  RepaintCell(RemapColInv(aCol), aRow);
}

}  // namespace grid
