// The grid's drag-and-drop settings: whether it starts drags, what a drag of
// its own does to the source cells, and what it takes when something is
// dropped on it.
#pragma once
#include "host/rtl/classes.h"

namespace grid {

class TZidAdorezErav;

class TDragDropSettings : public host::TPersistent {
public:
  explicit TDragDropSettings(TZidAdorezErav* owner = nullptr) : FOwner(owner) {}
  // Copies the fields as they stand: no registration, no change of the
  // process-wide rich-text flag.
  void Assign(host::TPersistent* source) override {
    auto* s = dynamic_cast<TDragDropSettings*>(source);
    if (!s) return;
    FOleDropRTF = s->FOleDropRTF;
    OleAcceptText = s->OleAcceptText;
    OleEntireRows = s->OleEntireRows;
    OleDropSource = s->OleDropSource;
    OleRemoveRows = s->OleRemoveRows;
    OleAcceptFiles = s->OleAcceptFiles;
    OleAcceptURLs = s->OleAcceptURLs;
    FOleDropTarget = s->FOleDropTarget;
    OleInsertRows = s->OleInsertRows;
    OleCopyAlways = s->OleCopyAlways;
    OleColumnDragDrop = s->OleColumnDragDrop;
  }
  bool OleDropRTF() const { return FOleDropRTF; }
  void SetOleDropRTF(bool v);   // also the process-wide rich-text flag
  bool OleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(bool v);   // registers or revokes the grid
  // Stays false whatever is set.
  bool ShowCells() const { return false; }
  void SetShowCells(bool) {}
  bool OleAcceptText = true, OleEntireRows = false, OleDropSource = false, OleRemoveRows = false,
       OleAcceptFiles = true, OleAcceptURLs = true, OleInsertRows = false, OleCopyAlways = false,
       OleColumnDragDrop = false;

private:
  TZidAdorezErav* FOwner;
  bool FOleDropRTF = false, FOleDropTarget = false;
};

}  // namespace grid
