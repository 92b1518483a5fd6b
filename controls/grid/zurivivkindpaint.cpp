// The grid's own painter of its cell kinds, answering what the painter asks
// of a grid from this grid's cells and settings.
#include "controls/grid/cellkindpainter.h"
#include "controls/grid/zuriviv.h"

namespace grid {

namespace {

// Adapter that answers each question the cell-kind painter asks by forwarding it to the grid it
// was built with. It holds the grid by a plain pointer and does not own it.
class TGridKindHost : public ICellKindHost {
public:
  explicit TGridKindHost(TZidAdorezErav* grid) : FGrid(grid) {}
  TPoint GraphicSize(int aCol, int aRow) override { return FGrid->GetCellGraphicSize(aCol, aRow); }
  AnsiString CellText(int aCol, int aRow) override { return FGrid->GetCellEx(aCol, aRow); }
  AnsiString CheckTrueText(int aCol, int aRow) override { return FGrid->CheckTrueText(aCol, aRow); }
  double CellFloat(int aCol, int aRow) override { return FGrid->GetFloats(aCol, aRow); }
  int CellInt(int aCol, int aRow) override { return FGrid->GetInts(aCol, aRow); }
  bool CellReadOnly(int aCol, int aRow) override { return FGrid->GetReadOnly(aCol, aRow); }
  TControlLook* Look() override { return FGrid->ControlLook(); }
  TCellNode* Node() override { return FGrid->CellNode(); }
  TGridProgressAppearance* Progress() override { return FGrid->ProgressAppearance(); }
  int NodeIndentOf(int aRow) override { return FGrid->NodeIndent(aRow); }
  int RowHeightOf(int aRow) override { return FGrid->RowHeights(aRow); }
  TPoint TextOffset() override { return FGrid->XYOffset; }
  // Without an image list the count is 0 and the size is {0, 0}, so the painter can ask either one
  // without checking for a list first.
  int ImageCount() override { return FGrid->GridImages() ? FGrid->GridImages()->Count() : 0; }
  TPoint ImageSize() override {
    auto* l = FGrid->GridImages();
    return l ? TPoint{l->Width(), l->Height()} : TPoint{0, 0};
  }
  // Drawing is skipped when the grid has no image list.
  void DrawImage(host::TCanvas* canvas, int x, int y, int index) override {
    if (auto* l = FGrid->GridImages()) l->Draw(canvas, x, y, index);
  }
  TColor SelectionTextColor() override { return FGrid->SelectionTextColor; }

private:
  TZidAdorezErav* FGrid;
};

// The painter owns its host so the grid keeps a single pointer.
class TGridKindPainter : public TCellKindPainter {
public:
  // The host is a member, so the address handed to the base stays valid for the painter's whole
  // life and is freed together with it.
  explicit TGridKindPainter(TZidAdorezErav* grid) : TCellKindPainter(&FGridHost), FGridHost(grid) {}

private:
  TGridKindHost FGridHost;
};

}  // namespace

// The painter is built on the first call and the same object is returned on every later call until
// FreeKindPainter releases it.
ICellGraphicPainter* TZidAdorezErav::CellGraphicPainter() {
  if (!FKindPainter) FKindPainter = new TGridKindPainter(this);
  return FKindPainter;
}

// Deleting the painter also ends its member host. Resetting the pointer lets a later
// CellGraphicPainter call build a new painter, and a second FreeKindPainter call deletes nullptr,
// which does nothing.
void TZidAdorezErav::FreeKindPainter() {
  delete FKindPainter;
  FKindPainter = nullptr;
}

}  // namespace grid
