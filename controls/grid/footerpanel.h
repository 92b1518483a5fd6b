// TFooterPanel, the strip along the grid's bottom edge that shows the
// floating footer: the grid's last row under the columns, the current row's
// cell of one column, or a markup template filled from the current row. It
// follows the grid's column widths and horizontal scroll, and answers hints
// and clicks by the column under the mouse.
//
// The strip lays its columns out as the grid does: the fixed columns, then
// the columns from LeftCol on, each its width wide with its grid line on its
// last pixel, so every column edge of the strip sits under the grid's own.
#pragma once
#include <functional>
#include <vector>

#include "host/forms/ExtCtrls.h"

namespace grid {

class TZidAdorezErav;

// One column's place in the strip: the displayed column and its cell.
struct TFooterColumn {
  int Col = -1;
  host::TRect Rect;
};

// The columns of the strip, fixed first, then from leftCol to colCount - 1
// (those past the right edge too), from x = 0 rightwards.
std::vector<TFooterColumn> FooterColumns(int fixedCols, int leftCol, int colCount, int height,
                                         const std::function<int(int col)>& width);
// The displayed column under x, or -1 past the last column.
int FooterColumnAt(const std::vector<TFooterColumn>& cols, int x);
// r mirrored to a strip clientWidth wide when laid out right to left; r as
// it is otherwise.
host::TRect RTLCoord(bool rightToLeft, host::TRect r, int clientWidth);

using TFooterPaintEvent =
    std::function<void(host::TObject* sender, int aColumn, host::TCanvas* canvas, host::TRect aRect)>;

class TFooterPanel : public host::TCustomPanel {
public:
  explicit TFooterPanel(host::TComponent* owner);
  void Create() override;
  TZidAdorezErav* Grid() const { return FGrid; }
  int HintColumn() const { return FHintCol; }
  // The strip's columns as they are now.
  std::vector<TFooterColumn> Columns() const;
  // The column under a client x of the strip, or -1.
  int ColumnAt(int x) const;

protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void CMHintShow(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  // Each paints its style and answers the right edge of what it painted.
  int PaintLastRow();
  int PaintColPreview();
  int PaintCustomPreview();
  // The preview styles' raised frame over [0, w) with the footer colour
  // inside; answers the area inside the frame.
  host::TRect PaintPreviewFrame(int w);
  // The host lays nothing out right to left.
  bool UseRightToLeftAlignment() const { return false; }

private:
  TZidAdorezErav* FGrid = nullptr;
  int FHintCol = -1;
};

}  // namespace grid
