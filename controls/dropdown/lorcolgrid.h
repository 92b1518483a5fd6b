// The table inside the multi-column drop-down's popup: a host string grid
// that draws every cell itself from the drop-down's columns and items (a
// header row on a gradient, column colours and fonts, the chosen row in the
// drop-down's selection look, images, word-wrapped or ellipsis text and its
// own grid lines), sizes its columns and rows to their contents and reports
// a chosen row through OnSelect.
#pragma once
#include "controls/common/celldraw.h"
#include "controls/dropdown/dropdownlooks.h"
#include "controls/dropdown/ruzudodedivivivizovadaitems.h"
#include "host/forms/Grids.h"

namespace dropdown {

using host::TCanvas;
using host::TRect;

using TGetCellTextEvent = std::function<void(host::TObject* Sender, int Column, int Row, AnsiString& Text)>;
using TDrawCellEvent =
    std::function<void(host::TObject* Sender, int Column, int Row, TCanvas* ACanvas, TRect ARect)>;
using TGetCellPropEvent = std::function<void(host::TObject* Sender, int Column, int Row, host::TFont* Font,
                                             TColor& AColor, TColor& AColorTo)>;

// What the grid takes from the drop-down it is bound to. The drop-down
// implements it; the grid knows no more of the drop-down than this, so it
// can be set up and drawn without one.
class TColGridSource {
public:
  virtual ~TColGridSource() = default;
  virtual TDropDownColumns* ColGridColumns() = 0;
  virtual TDropDownItems* ColGridItems() = 0;
  virtual TColor ColGridLineColor() = 0;
  virtual TColor ColGridFixedLineColor() = 0;
  virtual TColor ColGridHeaderColor() = 0;
  virtual TColor ColGridHeaderColorTo() = 0;
  virtual int ColGridHeaderHeight() = 0;
  virtual host::TFont* ColGridHeaderFont() = 0;
  virtual int ColGridRowHeight() = 0;
  virtual bool ColGridColumnSizing() = 0;
  virtual TColor ColGridSelectionTextColor() = 0;
  // The image list's image size, (0, 0) without one, and one of its images.
  virtual host::TSize ColGridImageSize() = 0;
  virtual void ColGridDrawImage(TCanvas* canvas, int x, int y, int index) = 0;
  // The user's drawing of a cell; false when there is none (the grid draws).
  virtual bool ColGridDrawItem(int aCol, int aRow, TCanvas* canvas, TRect r) = 0;
  // The user's change of a cell's text.
  virtual void ColGridGetItemText(int aCol, int aRow, AnsiString& text) = 0;
  virtual void ColGridDrawSelectionBackground(TCanvas* canvas, TRect r, TColor color,
                                              common::TGradientPart part) = 0;
  virtual void ColGridDrawGradientBackground(TCanvas* canvas, TColor from, TColor to, int steps, TRect r,
                                             TGradientDirection dir) = 0;
  // The popup form the grid sits on when it measures its cells.
  virtual host::TWinControl* ColGridPopupForm() = 0;
  // Alt+Up and Alt+Down typed in the grid, for the drop-down to close on.
  virtual void ColGridAltArrow(host::WORD key) = 0;
};

class TLorColGrid : public host::TStringGrid {
public:
  explicit TLorColGrid(host::TComponent* owner);
  void Create() override;
  ~TLorColGrid() override;

  void SetLorDropDown(TColGridSource* source) { FDropDown = source; }
  TColGridSource* LorDropDown() const { return FDropDown; }
  // Takes the drop-down's columns, rows and looks; at every opening.
  void Initialize(TColGridSource* source);
  int GetDesiredWidth();
  void AutoSizeColumn(int index);
  void AutoSizeColumns();
  void DoWordWrap();
  TRect CellRect(int aCol, int aRow) const;

  TDropDownColumns* Columns() const { return FColumns; }
  void SetColumns(TDropDownColumns* v) { FColumns->Assign(v); }
  host::TFont* HeaderFont() const { return FHeaderFont; }
  void SetHeaderFont(host::TFont* f) { FHeaderFont->Assign(f); }
  // This control's own grid lines; the host grid's are kept at width 0.
  int GridLineWidth() const { return FLineWidth; }
  void SetGridLineWidth(int v);

  TColor HeaderColor = 0xFFFFFF, HeaderColorTo = 0x808080;
  TColor LineColor = 0x808080;
  TColor FixedLineColor = 0;
  int HeaderHeight = 25;
  host::TNotifyEvent OnSelect;
  // Kept for forms that set them; the cells ask the drop-down's own events.
  TGetCellTextEvent OnGetCellText;
  TGetCellPropEvent OnGetCellProp;

  // True while the wheel moves the grid; true since a key or mouse press
  // moved the row (a wheel turn clears it).
  bool WheelScrolling() const { return FWheelScrolling; }
  bool RowMovedByUser() const { return FRowMoved; }
  // A new opening starts unmoved: a row moved in an earlier one must not
  // be taken when this one closes.
  void ClearRowMoved() { FRowMoved = false; }

  // A cell's text and image index as the grid shows them.
  void CellContents(int aCol, int aRow, AnsiString& text, int& imageIndex) const;

protected:
  virtual void SelectionChanged();
  void DrawCell(int aCol, int aRow, TRect rect, host::TGridDrawState state) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMGetDlgCode(host::TMessage& m) override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  bool DoMouseWheelDown(host::TShiftState shift, host::TPoint mousePos) override;
  bool DoMouseWheelUp(host::TShiftState shift, host::TPoint mousePos) override;

private:
  bool KnownColumn(int aCol) const { return FColumns->Count() > 0 && aCol < FColumns->Count(); }
  bool HasImages() const;
  bool MeasuringAllowed() const;
  void DrawLines(TCanvas* canvas, TRect r, bool header);
  TColGridSource* FDropDown = nullptr;
  TDropDownColumns* FColumns = nullptr;
  host::TFont* FHeaderFont = nullptr;
  int FLineWidth = 1;
  bool FWheelScrolling = false;
  bool FRowMoved = false;
};

}  // namespace dropdown
