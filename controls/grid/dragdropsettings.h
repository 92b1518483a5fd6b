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
    FOleAcceptText = s->FOleAcceptText;
    OleEntireRows = s->OleEntireRows;
    OleDropSource = s->OleDropSource;
    OleRemoveRows = s->OleRemoveRows;
    FOleAcceptFiles = s->FOleAcceptFiles;
    FOleAcceptURLs = s->FOleAcceptURLs;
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
  // What the grid's drop target takes; a change reaches a target that is
  // already registered.
  bool OleAcceptText() const { return FOleAcceptText; }
  void SetOleAcceptText(bool v);
  bool OleAcceptFiles() const { return FOleAcceptFiles; }
  void SetOleAcceptFiles(bool v);
  bool OleAcceptURLs() const { return FOleAcceptURLs; }
  void SetOleAcceptURLs(bool v);
  bool OleEntireRows = false, OleDropSource = false, OleRemoveRows = false, OleInsertRows = false,
       OleCopyAlways = false, OleColumnDragDrop = false;

private:
  TZidAdorezErav* FOwner;
  bool FOleDropRTF = false, FOleDropTarget = false;
  bool FOleAcceptText = true, FOleAcceptFiles = true, FOleAcceptURLs = true;
};

}  // namespace grid
