// The grid's side of drag and drop: its drop target turns what is dropped
// into cell changes and events, its drop source follows a drag of its own.
#pragma once
#include "controls/grid/lgrdd.h"

namespace grid {

class TZidAdorezErav;

class TGridDropTarget : public TLgrDropTarget {
public:
  explicit TGridDropTarget(TZidAdorezErav* grid) : FOwnerGrid(grid) {}
  void DropText(host::TPoint pt, const AnsiString& text) override;
  void DropStream(host::TPoint pt, host::TMemoryStream& stream) override;
  void DropCol(host::TPoint pt, int col) override;
  void DropRTF(host::TPoint pt, const AnsiString& rtf) override;
  void DropFiles(host::TPoint pt, const std::vector<AnsiString>& files) override;
  void DropURL(host::TPoint pt, const AnsiString& url) override;
  void DragMouseMove(host::TPoint pt, bool& allow, TDropFormats formats) override;
  void DragMouseLeave() override;
  // The grid is going: a drag that still holds its target finds no grid.
  void Detach() { FOwnerGrid = nullptr; }

private:
  TZidAdorezErav* FOwnerGrid;
};

class TGridDropSource : public TLgrDropSource {
public:
  explicit TGridDropSource(TZidAdorezErav* grid) : FOwnerGrid(grid) {}
  void DragDropStop() override {}
  void CurrentEffect(int effect) override {
    if (effect == host::DROPEFFECT_COPY || effect == host::DROPEFFECT_MOVE) FLastEffect = effect;
  }
  // Keeps the floating header of a column drag at the mouse.
  void QueryDrag() override;
  int FLastEffect = host::DROPEFFECT_NONE;

private:
  TZidAdorezErav* FOwnerGrid;
};

}  // namespace grid
