/*
 * Draws the drop-down's multi-column list as a string grid. Initialize copies columns, row count,
 * colours and fonts from a TColGridSource. It then sizes auto-size columns and word-wrapped rows
 * by measuring text, but only while the grid sits on the source's popup form. Row 0 is the header,
 * and data row r shows item r-1 of the source's items. DrawCell paints every cell itself: it first
 * offers the cell to the drop-down, then fills it, draws its lines in FLineWidth, and places the
 * image and text. Keys and clicks set FRowMoved and wheel scrolling clears it. Enter or a mouse-up
 * on a data row fires OnSelect.
 */
#include "controls/dropdown/lorcolgrid.h"

#include <algorithm>

#include "host/forms/Forms.h"

namespace dropdown {

using namespace host;

TLorColGrid::TLorColGrid(TComponent* owner) : TStringGrid(owner) {}

void TLorColGrid::Create() {
  TStringGrid::Create();
  FColumns = new TDropDownColumns(this);
  HeaderColorTo = 0x808080;
  HeaderColor = 0xFFFFFF;
  LineColor = 0x808080;
  SetFixedRows(1);
  SetFixedCols(0);
  FHeaderFont = new TFont();
  HeaderHeight = 25;
  // Rows select whole, range selection and the focus fill are off, and only horizontal lines are
  // on.
  SetOptions((Options() & ~(goRangeSelect | goDrawFocusSelected)) | goRowSelect | goHorzLine);
  SetDefaultDrawing(false);
  SetGridLineWidth(0);
  // The host draws no lines at all; DrawCell draws them in this control's
  // own width and colours.
  FLineWidth = 1;
}

TLorColGrid::~TLorColGrid() {
  delete FColumns;
  delete FHeaderFont;
}

void TLorColGrid::SetGridLineWidth(int v) {
  FLineWidth = v;
  // The width is kept in FLineWidth while the host's own width stays 0, so every call still leaves
  // the host drawing no lines.
  TCustomGrid::SetGridLineWidth(0);
  Invalidate();
}

void TLorColGrid::SelectionChanged() {
  if (OnSelect) OnSelect(this);
}

TRect TLorColGrid::CellRect(int aCol, int aRow) const {
  TRect r = TStringGrid::CellRect(aCol, aRow);
  // Rebuilt from the top-left corner using the column width and row height.
  return Rect(r.Left, r.Top, r.Left + ColWidths(aCol), r.Top + RowHeights(aRow));
}

bool TLorColGrid::HasImages() const {
  if (!FDropDown) return false;
  const TSize s = FDropDown->ColGridImageSize();
  // Images count only when the source gives both a positive width and a positive height.
  return s.cx > 0 && s.cy > 0;
}

bool TLorColGrid::MeasuringAllowed() const {
  // Measuring happens only while the grid's parent is the source's popup form. Elsewhere the
  // widths and heights already given are kept.
  return FDropDown && Parent() && Parent() == FDropDown->ColGridPopupForm();
}

// ---- set-up -----------------------------------------------------------------------------

void TLorColGrid::Initialize(TColGridSource* source) {
  if (!source) return;
  SetLorDropDown(source);
  FColumns->Assign(source->ColGridColumns());
  // Keeps at least one column even when the source defines none.
  SetColCount(std::max(FColumns->Count(), 1));
  // One extra row is added for the header, so 3 items give a RowCount of 4.
  SetRowCount(source->ColGridItems()->Count() + 1);
  // An opening without rows leaves the host grid no row to fix; the header
  // is fixed again as soon as there are rows, or it would scroll and be
  // chosen like a row from then on.
  if (RowCount() > 1 && FixedRows() != 1) SetFixedRows(1);
  for (int i = 0; i < FColumns->Count(); ++i) SetColWidths(i, FColumns->Items(i)->Width);
  LineColor = source->ColGridLineColor();
  FixedLineColor = source->ColGridFixedLineColor();
  HeaderColor = source->ColGridHeaderColor();
  HeaderColorTo = source->ColGridHeaderColorTo();
  HeaderHeight = source->ColGridHeaderHeight();
  FHeaderFont->Assign(source->ColGridHeaderFont());
  SetDefaultRowHeight(source->ColGridRowHeight());
  // Set after the default row height so that the header keeps its own height.
  SetRowHeights(0, HeaderHeight);
  SetOptions(source->ColGridColumnSizing() ? Options() | goColSizing : Options() & ~goColSizing);
  // Auto-sizing comes before wrapping because DoWordWrap measures against the final ColWidths.
  AutoSizeColumns();
  DoWordWrap();
}

int TLorColGrid::GetDesiredWidth() {
  int w = 0;
  for (int i = 0; i < ColCount(); ++i) w += ColWidths(i);
  // Adds the scroll bar width when not every row fits. With 10 rows, 1 fixed and 6 visible, 6+1 is
  // not 10, so the bar is counted.
  if (VisibleRowCount() + FixedRows() != RowCount()) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

void TLorColGrid::CellContents(int aCol, int aRow, AnsiString& text, int& imageIndex) const {
  text = Cells(aCol, aRow);
  imageIndex = -1;
  // Only data rows of known columns read from the item. The header and other cells keep the grid's
  // Cells text and no image.
  if (!FDropDown || aRow <= 0 || !KnownColumn(aCol)) return;
  TDropDownItems* items = FDropDown->ColGridItems();
  // Rows beyond the item list keep their Cells text.
  if (aRow - 1 >= items->Count()) return;
  const TDropDownItem* item = items->Items(aRow - 1);
  // An item with fewer texts than columns leaves the remaining cells with their Cells text.
  if (aCol < item->Text()->Count()) text = item->Text()->Get(aCol);
  if (FColumns->Items(aCol)->ColumnType == ctImage) imageIndex = item->ImageIndex;
}

// ---- sizing -----------------------------------------------------------------------------

void TLorColGrid::AutoSizeColumn(int index) {
  if (!KnownColumn(index) || index < 0 || !FColumns->Items(index)->AutoSize || !MeasuringAllowed()) return;
  TDropDownColumn* col = FColumns->Items(index);
  TCanvas* cv = Canvas();
  TCanvasSaver guard(cv);
  cv->SetFont(col->Font());
  const int imageW = HasImages() ? FDropDown->ColGridImageSize().cx : 0;
  int widest = 0;
  for (int r = 1; r < RowCount(); ++r) {
    AnsiString text;
    int image;
    CellContents(index, r, text, image);
    int w = 0;
    // Example: a 16-pixel image and a 50-pixel caption give 16+4+50+6 = 76.
    if (image >= 0 && imageW > 0) w += imageW + 4;
    if (!text.empty()) {
      // The 1000 by 500 box only bounds the measurement. DT_CALCRECT writes back the size of the
      // text.
      TRect m = Rect(0, 0, 1000, 500);
      DrawTextA(cv->GetHandle(), text.c_str(), static_cast<int>(text.size()), &m, DT_CALCRECT | DT_SINGLELINE);
      w += m.Width() + 6;
    }
    widest = std::max(widest, w);
  }
  // Stored on the column too, so the measured width stays with it. A column whose rows have no
  // text and no image becomes 0 wide.
  col->Width = widest;
  SetColWidths(index, widest);
}

void TLorColGrid::AutoSizeColumns() {
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->AutoSize) AutoSizeColumn(i);
}

void TLorColGrid::DoWordWrap() {
  bool any = false;
  for (int i = 0; i < FColumns->Count(); ++i) any = any || FColumns->Items(i)->Wordwrap;
  // No column marked Wordwrap, or no right to measure, leaves the row heights as they are.
  if (!any || !MeasuringAllowed()) return;
  TCanvas* cv = Canvas();
  TCanvasSaver guard(cv);
  const int imageH = HasImages() ? FDropDown->ColGridImageSize().cy : 0;
  for (int r = 1; r < RowCount(); ++r) {
    // 24 is the smallest data row. Each wrapped column may raise it: three 13-pixel lines need 45.
    int h = 24;
    for (int c = 0; c < FColumns->Count(); ++c) {
      TDropDownColumn* col = FColumns->Items(c);
      if (!col->Wordwrap) continue;
      AnsiString text;
      int image;
      CellContents(c, r, text, image);
      // An image needs its own height plus 6. The text height then competes with that.
      int need = image >= 0 && imageH > 0 ? imageH + 6 : 0;
      cv->SetFont(col->Font());
      TRect m = Rect(0, 0, ColWidths(c), 500);
      DrawTextA(cv->GetHandle(), text.c_str(), static_cast<int>(text.size()), &m, DT_CALCRECT | DT_WORDBREAK);
      need = std::max(need, m.Height() + 6);
      h = std::max(h, need);
    }
    SetRowHeights(r, h);
  }
}

// ---- drawing ----------------------------------------------------------------------------

void TLorColGrid::DrawLines(TCanvas* cv, TRect r, bool header) {
  int d;
  if (header) {
    cv->Pen->SetWidth(1);
    cv->Pen->SetColor(FixedLineColor);
    d = 1;
  } else {
    // A width of 0 draws no lines: the cells meet edge to edge.
    if (FLineWidth <= 0) return;
    cv->Pen->SetWidth(FLineWidth);
    cv->Pen->SetColor(LineColor);
    // The pen is centred on the right and bottom edges: width 1 gives d = 1 and width 3 gives d =
    // 2.
    d = (FLineWidth + 1) / 2;
  }
  // Header lines follow the fixed-line options with a 1-pixel FixedLineColor pen. Body lines
  // follow the normal options.
  const bool horz = Options() & (header ? goFixedHorzLine : goHorzLine);
  const bool vert = Options() & (header ? goFixedVertLine : goVertLine);
  if (horz) {
    cv->MoveTo(r.Left - d + 1, r.Bottom - d);
    cv->LineTo(r.Right - d + 1, r.Bottom - d);
  }
  if (vert) {
    cv->MoveTo(r.Right - d, r.Bottom - d);
    cv->LineTo(r.Right - d, r.Top - d);
  }
}

void TLorColGrid::DrawCell(int aCol, int aRow, TRect, TGridDrawState state) {
  TCanvas* cv = Canvas();
  TCanvasSaver guard(cv);
  TRect r = CellRect(aCol, aRow);
  // The drop-down may draw the whole cell itself. Returning true ends the drawing here.
  if (FDropDown && FDropDown->ColGridDrawItem(aCol, aRow, cv, r)) return;

  // Tells the selection painter whether the cell is the only column, the first, the last or one
  // between.
  common::TGradientPart part = common::gpMiddle;
  if (ColCount() == 1) part = common::gpFull;
  else if (aCol == 0) part = common::gpLeft;
  else if (aCol == ColCount() - 1) part = common::gpRight;

  const bool known = KnownColumn(aCol);
  TDropDownColumn* col = known ? FColumns->Items(aCol) : nullptr;
  const TColor color = col ? col->Color : Color();
  const TAlignment align = col ? col->Alignment : taLeftJustify;
  const bool wrap = col && col->Wordwrap, ellipsis = col && col->Ellipsis;
  AnsiString text;
  int image;
  CellContents(aCol, aRow, text, image);
  // The drop-down may rewrite the text after it has been read.
  if (FDropDown) FDropDown->ColGridGetItemText(aCol, aRow, text);

  const bool header = aRow == 0;
  const bool selected = !header && (state & gdSelected);
  if (!header) {
    // A cell that is not selected is filled and outlined in the column colour.
    if (!selected) {
      cv->Pen->SetWidth(1);
      cv->Pen->SetColor(color);
      cv->Brush->SetColor(color);
      cv->Rectangle(r);
    } else if (FDropDown) {
      FDropDown->ColGridDrawSelectionBackground(cv, r, color, part);
    } else {
      // Without a drop-down, the selection uses the active-caption system colour.
      cv->Brush->SetColor(clActiveCaption);
      cv->FillRect(r);
    }
  } else {
    // The header shows the column's Header text and never an image.
    text = col ? col->Header : AnsiString();
    image = -1;
    // If either header colour is clNone there is no gradient. HeaderColor alone fills the cell,
    // and nothing is filled when it too is clNone.
    if (HeaderColor == clNone || HeaderColorTo == clNone) {
      if (HeaderColor != clNone) {
        cv->Brush->SetColor(HeaderColor);
        cv->FillRect(r);
      }
    } else if (FDropDown) {
      FDropDown->ColGridDrawGradientBackground(cv, HeaderColor, HeaderColorTo, 80, r, gdVertical);
    } else {
      DrawGradient(cv, HeaderColor, HeaderColorTo, 80, r, false);
    }
  }
  DrawLines(cv, r, header);

  // Text and image keep FLineWidth clear of the lines on every side.
  TRect tr = Rect(r.Left + FLineWidth, r.Top + FLineWidth, r.Right - FLineWidth, r.Bottom - FLineWidth);
  if (HasImages() && image >= 0) {
    const TSize is = FDropDown->ColGridImageSize();
    // Centred when the image fits. For example, a 16-high image in a 24-high area starts 4 pixels
    // down. A taller image is top-aligned.
    const int y = is.cy < tr.Height() ? tr.Top + (tr.Height() - is.cy) / 2 : tr.Top;
    FDropDown->ColGridDrawImage(cv, tr.Left + 2, y, image);
    tr.Left += is.cx + 4;
  } else {
    tr.Left += 2;
  }
  // Any image is already drawn, so an empty text ends the cell here.
  if (text.empty()) return;
  cv->Brush->SetStyle(bsClear);
  cv->SetFont(header ? FHeaderFont : col ? col->Font() : FHeaderFont);
  if (selected && FDropDown) cv->Font->SetColor(FDropDown->ColGridSelectionTextColor());
  // DT_VCENTER only centres single-line text, so wrapped text starts at the top. DT_NOPREFIX shows
  // an ampersand as it is.
  UINT flags = (wrap ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE) | DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
  if (align == taCenter) flags |= DT_CENTER;
  else if (align == taRightJustify) flags |= DT_RIGHT;
  if (ellipsis) flags |= DT_END_ELLIPSIS;
  DrawTextA(cv->GetHandle(), text.c_str(), static_cast<int>(text.size()), &tr, flags);
}

// ---- keys and mouse ---------------------------------------------------------------------

void TLorColGrid::WMKeyDown(TMessage& m) {
  // Tab neither moves the focus out of the popup nor walks the cells.
  if (m.WParam == VK_TAB) return;
  TStringGrid::WMKeyDown(m);
}

// Claims the arrow keys and Tab, so the dialog does not act on them. WMKeyDown then drops Tab.
void TLorColGrid::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTTAB; }

void TLorColGrid::KeyDown(WORD& key, TShiftState shift) {
  // Every key counts as a row move. Only the wheel handlers clear it.
  FRowMoved = true;
  // Alt+Up and Alt+Down go to the drop-down instead of moving through the grid.
  if ((shift & ssAlt) && (key == VK_UP || key == VK_DOWN)) {
    if (FDropDown) FDropDown->ColGridAltArrow(key);
    return;
  }
  const WORD typed = key;
  TStringGrid::KeyDown(key, shift);
  // Enter, after the grid has handled it, reports the current row as chosen.
  if (typed == VK_RETURN) SelectionChanged();
}

void TLorColGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  FRowMoved = true;
  TStringGrid::MouseDown(button, shift, x, y);
}

void TLorColGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TStringGrid::MouseUp(button, shift, x, y);
  const TGridCoord cell = MouseCoord(x, y);
  // Only a release over a data row reports a choice, not one over the header or outside the rows.
  if (cell.Y >= 1 && cell.Y < RowCount()) SelectionChanged();
}

bool TLorColGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  // Set only for the length of the base call, so code run from it can tell a wheel scroll apart
  // from a key or a click.
  FWheelScrolling = true;
  FRowMoved = false;
  bool r = TStringGrid::DoMouseWheelDown(shift, mousePos);
  FWheelScrolling = false;
  return r;
}

bool TLorColGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  FWheelScrolling = true;
  FRowMoved = false;
  bool r = TStringGrid::DoMouseWheelUp(shift, mousePos);
  FWheelScrolling = false;
  return r;
}

}  // namespace dropdown
