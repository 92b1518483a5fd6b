// The grid's drag-and-drop settings: the ones a press and a move read to
// decide whether the grid starts a drag. The drop side is not built.
#pragma once
#include "host/rtl/classes.h"

namespace grid {

class TDragDropSettings : public host::TPersistent {
public:
  void Assign(host::TPersistent* source) override {
    auto* s = dynamic_cast<TDragDropSettings*>(source);
    if (!s) return;
    OleDropSource = s->OleDropSource;
    OleColumnDragDrop = s->OleColumnDragDrop;
    OleRemoveRows = s->OleRemoveRows;
    OleCopyAlways = s->OleCopyAlways;
    ShowCells = s->ShowCells;
  }
  bool OleDropSource = false, OleColumnDragDrop = false, OleRemoveRows = false, OleCopyAlways = false,
       ShowCells = false;
};

}  // namespace grid
