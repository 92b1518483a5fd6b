// The property object a cell gets when it first needs one (looks, spans of
// a merged area, the node level, the cell's kind and user object); part of
// the basegrid unit (basegrid.cpp), declared apart from the grid class so
// that window-free parts (the row plan, the cell store) can read it.
#pragma once
#include "controls/grid/gridtypes.h"
#include "host/forms/Graphics.h"
#include "host/rtl/blockpool.h"
#include "host/rtl/classes.h"

namespace host {
class TControl;
}

namespace grid {

class TBaseGrid;

// Pooled: a grouped grid of a million rows has one per row.
class TCellProperties : public host::TPersistent, public host::TPooled<TCellProperties> {
public:
  using host::TPooled<TCellProperties>::operator new;
  using host::TPooled<TCellProperties>::operator delete;
  TCellProperties(TBaseGrid* grid, int col, int row);
  void Assign(host::TPersistent* source) override;
  TPoint GetBaseCell() const;

  TColor GetBrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor c);
  TColor GetBrushColorTo() const { return FBrushColorTo; }
  void SetBrushColorTo(TColor c);
  TVAlignment GetVAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment v);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  host::TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(host::TAlignment a) { FAlignment = a; }

  TBaseGrid* FGrid;
  int OwnerCol, OwnerRow;
  host::TObject* CellObject = nullptr;      // not owned
  host::TObject* FCellGraphic = nullptr;
  host::TBrushStyle BrushStyle = host::bsSolid;
  int FontSize = 0;
  TColor FontColor = host::clNone;
  host::TFontStyles FontStyle = 0;
  AnsiString FontName;
  int CellSpanX = -1, CellSpanY = -1;
  int BorderWidth = 0;
  TColor BorderColor = 0;
  int FPaintStamp = 0;
  bool IsBaseCell = true;
  TColumnCalcType FFooterCalc = acNONE;
  int NodeLevel = 0;
  TEditorType Editor = edNormal;
  bool ReadOnly = false;
  TCellGradientDirection GradientDirection = GradientVertical;
  host::TControl* Control = nullptr;

private:
  TColor FBrushColor = host::clNone;
  TColor FBrushColorTo = host::clNone;
  TVAlignment FVAlignment = vtaTop;
  bool FWordWrap = true;
  host::TAlignment FAlignment = host::taLeftJustify;
};

// Frees a cell graphic together with its property object. The cell kinds
// (a later layer) register how; until then no graphic is ever set.
using TCellGraphicFree = void (*)(host::TObject* graphic);

}  // namespace grid
