// The grid in drag and drop: the drag it starts from its cells or a header
// cell, what its drop target does with text, cells, a column, rich text,
// files and links dropped on it, and the settings that turn both on.
#include <cctype>

#include "controls/grid/zuriviv.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

// ---- settings ---------------------------------------------------------------------------------------

void TDragDropSettings::SetOleDropRTF(bool v) {
  FOleDropRTF = v;
  SetRTFAware(v);
}

void TDragDropSettings::SetOleDropTarget(bool v) {
  FOleDropTarget = v;
  if (FOwner && !(FOwner->ComponentState & csDesigning)) FOwner->OleRegisterTarget(v);
}

void TDragDropSettings::SetOleAcceptText(bool v) {
  FOleAcceptText = v;
  if (FOwner) FOwner->OleTakeAcceptFlags();
}

void TDragDropSettings::SetOleAcceptFiles(bool v) {
  FOleAcceptFiles = v;
  if (FOwner) FOwner->OleTakeAcceptFlags();
}

void TDragDropSettings::SetOleAcceptURLs(bool v) {
  FOleAcceptURLs = v;
  if (FOwner) FOwner->OleTakeAcceptFlags();
}

void TZidAdorezErav::OleTakeAcceptFlags() {
  if (!FOleTarget) return;
  FOleTarget->FTextAccepted = FDragDropSettings->OleAcceptText();
  FOleTarget->FFilesAccepted = FDragDropSettings->OleAcceptFiles();
  FOleTarget->FURLsAccepted = FDragDropSettings->OleAcceptURLs();
}

void TZidAdorezErav::OleRegisterTarget(bool on) {
  if (on) {
    if (FOleTargetRegistered) RevokeDragDrop(Handle());
    FOleTarget = new TGridDropTarget(this);
    OleTakeAcceptFlags();
    if (!OleInitialized()) OleInitialize(nullptr);
    FOleTargetRegistered = RegisterDragDrop(Handle(), FOleTarget.Get()) == S_OK;
  } else if (FOleTargetRegistered) {
    RevokeDragDrop(Handle());
    FOleTargetRegistered = false;
  }
}

// ---- the drag ----------------------------------------------------------------------------------------

void TZidAdorezErav::OleDragRun(int aRow, int realCol, int x, int y) {
  if (!OleInitialized()) OleInitialize(nullptr);
  TComPtr<TGridDropSource> source = new TGridDropSource(this);
  int effect = DROPEFFECT_NONE;
  const int ok = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  if (aRow < FixedRows() && FDragDropSettings->OleColumnDragDrop) {
    OleShowColumnButton(realCol, aRow, ClientToScreen(TPoint{x, y}));
    const HRESULT r = StartColDoDragDrop(source.Get(), realCol, ok, effect);
    if (r != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, effect);
    OleHidePopupButton();
    OleHideArrows({arrUp, arrDown});
    return;
  }
  FOleDragRect = Selection();
  std::unique_ptr<TMemoryStream> stream;
  if (FNavigation->AllowFmtClipboard) {
    stream = std::make_unique<TMemoryStream>();
    const TGridRect s = FOleDragRect;
    SaveBlockToBinStream(TRect{s.Left, s.Top, s.Right, s.Bottom}, *stream);
  }
  const HRESULT r =
      StartTextDoDragDrop(source.Get(), SelectedText(), GetCellEx(realCol, aRow), stream.get(), ok, effect);
  if (r == DRAGDROP_S_CANCEL) return;
  if (effect == DROPEFFECT_MOVE) {
    if (FDragDropSettings->OleRemoveRows && (Options() & goRowSelect)) {
      if (FMouseActions->GetDisjunctRowSelect()) RemoveSelectedRows();
      else RemoveRowsInternal(FOleDragRect.Top, FOleDragRect.Bottom - FOleDragRect.Top + 1);
    } else if (!FDragDropSettings->OleCopyAlways) {
      if (FMouseActions->GetDisjunctRowSelect()) ClearSelection();
      else ClearRect(FOleDragRect.Left, FOleDragRect.Top, FOleDragRect.Right, FOleDragRect.Bottom);
    }
  }
  if (OnOleDragStop) OnOleDragStop(this, effect);
}

void TGridDropSource::QueryDrag() { FOwnerGrid->OleFollowCursor(); }

// ---- the drop target ---------------------------------------------------------------------------------

void TZidAdorezErav::OleCellAt(TPoint pt, int& aCol, int& aRow) {
  aCol = aRow = -1;
  ScreenToCell(pt, aCol, aRow);
  if (aCol < 0 || aRow < 0 || aCol >= ColCount() || aRow >= RowCount()) aCol = aRow = -1;
}

bool TZidAdorezErav::OleTextTaken() const {
  return (Options() & goEditing) || FNavigation->AllowClipboardAlways || FMouseActions->RangeSelectAndEdit;
}

void TZidAdorezErav::OleFirePasted(TGridRect r) {
  if (OnOleDropped) OnOleDropped(this, r);
}

void TGridDropTarget::DragMouseMove(TPoint pt, bool& allow, TDropFormats formats) {
  allow = false;
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  int aCol = -1, aRow = -1;
  g.OleCellAt(pt, aCol, aRow);
  TPoint client = pt;
  ScreenToClient(g.Handle(), &client);
  const bool column = formats & DropFormat(dfCol);
  allow = aCol >= 0 && aRow >= 0;
  if (allow && !column) {
    if (aRow == 0 && g.TopRow() > g.FixedRows()) g.SetTopRow(g.TopRow() - 1);
    else if (client.Y < 8 && g.FixedRows() == 0 && g.TopRow() > 0) g.SetTopRow(g.TopRow() - 1);
    else if (aRow == g.TopRow() + g.VisibleRowCount() && aRow < g.RowCount() - 1) g.SetTopRow(g.TopRow() + 1);
    // At most one step sideways for each tick of the grid's timer.
    if (g.FTimerTicks % 2 == 0) {
      ++g.FTimerTicks;
      if (aCol == 0 && g.LeftCol() > g.FixedCols()) g.SetLeftCol(g.LeftCol() - 1);
      else if (aCol == g.VisibleColCount() + g.LeftCol() && aCol < g.ColCount() - 1) g.SetLeftCol(g.LeftCol() + 1);
    }
  }
  if (column) {
    allow = allow && aRow < g.FixedRows() && aCol >= g.FixedCols();
  } else if (allow && aRow < g.FixedRows()) {
    allow = g.RowCount() == 1 && g.FixedRowAlways;
  }
  // Text that the paste would not write is refused here, so that the
  // source of a move does not take its cells away for nothing.
  const TDropFormats other = DropFormat(dfGridCells) | DropFormat(dfCol) | DropFormat(dfFile) | DropFormat(dfURL);
  const bool pastedText = (formats & DropFormat(dfText)) && !(formats & other) &&
                          !((formats & DropFormat(dfRTF)) && RTFAware());
  if (pastedText && !g.OleTextTaken()) allow = false;
  allow = allow || (formats & DropFormat(dfFile)) || (formats & DropFormat(dfGridCells));
  if (g.OnOleDragOver) g.OnOleDragOver(&g, aRow, aCol, allow);
  allow = allow && ((aCol >= 0 && aRow >= 0) || (formats & DropFormat(dfFile)));
  g.OleShowDragMarkers(aCol, aRow, allow, column);
}

void TGridDropTarget::DragMouseLeave() {
  if (FOwnerGrid) FOwnerGrid->OleHideArrows({arrDown, arrUp, arrLeft});
}

void TGridDropTarget::DropText(TPoint pt, const AnsiString& text) {
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  int aCol = -1, aRow = -1;
  g.OleCellAt(pt, aCol, aRow);
  bool allow = true;
  const TPoint size = g.PasteSize(text);
  const int cols = size.X, rows = size.Y;
  const bool rowSelect = g.Options() & goRowSelect;
  if (rowSelect) aCol = g.DragDropSettings()->OleEntireRows ? 0 : g.FixedCols();
  if (g.OnOleDrop) g.OnOleDrop(&g, aRow, aCol, text, allow);
  if (!allow || aCol < 0 || aRow < 0) {
    g.OleDropEnded();
    g.OleFirePasted(g.Selection());
    return;
  }
  if (aRow == 0 && g.FixedRowAlways && g.RowCount() == 1) aRow = 1;
  if (g.DragDropSettings()->OleInsertRows) {
    int top = g.TopRow();
    if (top > g.FixedRows()) ++top;
    g.InsertRows(aRow, rows + 1);
    if (top > 0) g.SetTopRow(top);
    // The rows this grid's own drag takes away afterwards moved down with
    // the rows put in above them (the row-selection flags follow their rows
    // in InsertRows). Rows written over move nothing, so nothing shifts:
    // shifting then would take away rows that were never dragged.
    if (g.DragDropSettings()->OleRemoveRows && g.FOleDragRect.Top >= aRow) {
      g.FOleDragRect.Top += rows + 1;
      g.FOleDragRect.Bottom += rows + 1;
    }
  }
  int pastedCols = 0, pastedRows = 0;
  g.PasteText(aCol, aRow, text, pastedCols, pastedRows);
  aCol = std::max(aCol, g.FixedCols());
  const int right = rowSelect ? aCol + cols - g.FixedCols() : aCol + cols - 1;
  // The new selection stays inside the grid, whatever the text's extent.
  const TGridRect r{aCol, aRow, std::max(aCol, std::min(right, g.ColCount() - 1)),
                    std::min(aRow + rows, g.RowCount() - 1)};
  g.SetSelectionEx(r);
  g.OleDropEnded();
  g.OleFirePasted(r);
}

void TGridDropTarget::DropStream(TPoint pt, TMemoryStream& stream) {
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  int aCol = -1, aRow = -1;
  g.OleCellAt(pt, aCol, aRow);
  if (aCol >= 0 && aRow >= 0) {
    stream.SetPosition(0);
    // Read as a block whatever the sender marked it: a drop places cells
    // and never resizes or clears the grid. A stream that does not read
    // changes nothing.
    try {
      g.LoadBlockFromBinStream(TPoint{aCol, aRow}, stream);
    } catch (const std::exception&) {
    }
  }
  g.OleDropEnded();
  g.OleFirePasted(g.Selection());
}

void TGridDropTarget::DropCol(TPoint pt, int col) {
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  int aCol = -1, aRow = -1;
  g.OleCellAt(pt, aCol, aRow);
  g.OleHideArrows({arrDown, arrUp});
  g.OleHidePopupButton();
  if (g.OnOleDropCol) g.OnOleDropCol(&g, aRow, aCol, col);
}

void TGridDropTarget::DropRTF(TPoint pt, const AnsiString& rtf) {
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  int aCol = -1, aRow = -1;
  g.OleCellAt(pt, aCol, aRow);
  bool allow = true;
  if (g.OnOleDrop) g.OnOleDrop(&g, aRow, aCol, rtf, allow);
  if (allow && aCol >= 0 && aRow >= 0) g.SetCellEx(g.RemapCol(aCol), aRow, rtf);
  g.OleHideArrows({arrLeft, arrDown});
}

void TGridDropTarget::DropURL(TPoint pt, const AnsiString& url) {
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  int aCol = -1, aRow = -1;
  g.OleCellAt(pt, aCol, aRow);
  bool allow = true;
  if (g.OnOleDropURL) g.OnOleDropURL(&g, aRow, aCol, url, allow);
  if (allow && aCol >= 0 && aRow >= 0) g.SetCellEx(g.RemapCol(aCol), aRow, url);
  g.OleHideArrows({arrLeft, arrDown});
}

void TGridDropTarget::DropFiles(TPoint pt, const std::vector<AnsiString>& files) {
  if (!FOwnerGrid) return;
  TZidAdorezErav& g = *FOwnerGrid;
  g.OleHideArrows({arrLeft, arrDown});
  if (files.size() != 1) return;
  const AnsiString& name = files.front();
  bool allow = true;
  if (g.OnOleDropFile) {
    int aCol = -1, aRow = -1;
    g.OleCellAt(pt, aCol, aRow);
    g.OnOleDropFile(&g, aRow, aCol, name, allow);
  }
  if (!allow) return;
  AnsiString upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto load = [&](const char* ext, auto&& how) {
    if (upper.find(ext) == AnsiString::npos) return;
    bool ok = true;
    if (g.OnOleDrop) g.OnOleDrop(&g, -1, -1, name, ok);
    if (!ok) return;
    // A file that cannot be read leaves the grid as it was; the drag of
    // another program is no place for an error to end up.
    try {
      how();
    } catch (const std::exception&) {
    }
  };
  load(".CSV", [&] { g.LoadFromCSV(name, -1); });
  load(".XLS", [&] { g.LoadFromXLS(name); });
}

}  // namespace grid
