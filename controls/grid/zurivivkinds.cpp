// Cell kinds: attaching, finding and removing a cell's kind object, the
// adders and getters of every kind but the check boxes, radio controls,
// buttons and nodes, and the room each kind asks for on screen and paper.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cmath>

#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- the core -------------------------------------------------------------------------------------

TCellGraphic* TZidAdorezErav::CreateCellGraphic(int aCol, int aRow) {
  // The cell's own object goes, also in column 0 under the row check box,
  // where asking GetCellGraphic would answer the shared object instead and
  // the own one would be dropped without being freed.
  if (auto* old = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(aCol, aRow))) {
    // The cell is cleared before the delete, so it never points at a freed object.
    SetGraphicObjectEx(aCol, aRow, nullptr);
    delete old;
  }
  auto* g = new TCellGraphic();
  SetGraphicObjectEx(aCol, aRow, g);   // keeps an empty text empty
  // When hidden columns make RemapColInv(aCol) differ from aCol, that column's cell is repainted
  // as well.
  if (NumHiddenColumns() > 0 && RemapColInv(aCol) != aCol) RepaintCell(RemapColInv(aCol), aRow);
  return g;
}

// A cell holding an object that is not a TCellGraphic answers nullptr, even in column 0, because
// that check comes first. Negative indices skip the lookup.
TCellGraphic* TZidAdorezErav::GetCellGraphic(int aCol, int aRow) {
  TObject* o = aCol >= 0 && aRow >= 0 ? GetGraphicObjectEx(aCol, aRow) : nullptr;
  TCellGraphic* candidate = nullptr;
  if (o) {
    candidate = dynamic_cast<TCellGraphic*>(o);
    if (!candidate) return nullptr;
  }
  // With row selection by check box, column 0 answers the one shared object, which is refreshed on
  // every call from the row's selection and the flat style. Any object of the cell's own stays
  // hidden behind it.
  if (aCol == 0 && FMouseActions->GetHotmailRowSelect()) {
    FRowCheckGraphic->CellType = ctRowCheckBox;
    FRowCheckGraphic->CellTransparent = FControlLook->GetControlStyle() == csFlat;
    FRowCheckGraphic->CellBoolean = GetRowSelect(aRow);
    return FRowCheckGraphic;
  }
  return candidate;
}

// The cell's own object is read directly, not through GetCellGraphic. Cells with no graphic, or
// with another kind of object, report ctEmpty.
TCellType TZidAdorezErav::GetCellType(int aCol, int aRow) {
  if (aCol < 0 || aRow < 0) return ctEmpty;
  if (aCol == 0 && FMouseActions->GetHotmailRowSelect()) return ctRowCheckBox;
  auto* g = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(aCol, aRow));
  return g ? g->CellType : ctEmpty;
}

// Returns true whenever GetCellGraphic found something, including the shared row check box, even
// if no own object existed to free. The shared object itself is never deleted here.
bool TZidAdorezErav::FreeCellGraphic(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return false;
  // Only the shared row check box belongs to no cell; a virtual check box
  // that came from stored data is the cell's own and is freed with it, and
  // so is a cell's own object hidden behind the shared one.
  if (aCol >= 0 && aRow >= 0)
    if (auto* own = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(aCol, aRow))) {
      SetGraphicObjectEx(aCol, aRow, nullptr);
      delete own;
    }
  (void)g;
  return true;
}

// A kind that does not match leaves the cell as it is and returns false.
bool TZidAdorezErav::RemoveCellGraphic(int aCol, int aRow, TCellType cellType) {
  if (GetCellType(aCol, aRow) != cellType) return false;
  return FreeCellGraphic(aCol, aRow);
}

// Returns nullptr unless the kind is ctImages and the content really is a TIntList.
TIntList* TZidAdorezErav::GetCellImages(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  return g && g->CellType == ctImages ? dynamic_cast<TIntList*>(g->CellContent) : nullptr;
}

// Returns -1 when there is no graphic or when the kind carries no image.
int TZidAdorezErav::GetCellImageIdx(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return -1;
  switch (g->CellType) {
    case ctImageList: return g->CellIndex;
    // The same object gives the same number; the number is only compared.
    case ctBitmap: return static_cast<int>(reinterpret_cast<std::uintptr_t>(g->CellContent) & 0x7FFFFFFF);
    // Icons keep their object in CellContent2, not CellContent.
    case ctIcon: return static_cast<int>(reinterpret_cast<std::uintptr_t>(g->CellContent2) & 0x7FFFFFFF);
    default: return -1;
  }
}

// ---- sizes ----------------------------------------------------------------------------------------

TPoint TZidAdorezErav::GetCellGraphicSize(int aCol, int aRow) {
  // The room the graphic asks for beside its text; (0, 0) when the cell has no graphic.
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return Point(0, 0);
  const AnsiString text = GetCellEx(aCol, aRow);
  // A width counts only when the graphic sits before or after the text, or when the cell has no
  // text. A height counts only when it sits above or under the text, or when there is no text. For
  // example, a 32x24 bitmap with haBeforeText and vaTop in a cell reading "abc" gives (32, 0);
  // with an empty cell it gives (32, 24).
  const bool side = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText || text.empty();
  const bool stack = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText || text.empty();
  TPoint sz = Point(0, 0);
  bool buttonCaption = false;
  auto ghHeight = [&] { return Canvas()->TextHeight("gh"); };
  switch (g->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellContent)) sz = Point(side ? b->GetWidth() : 0, stack ? b->GetHeight() : 0);
      break;
    case ctIcon:
      // An icon's height always counts; only its width depends on side.
      if (auto* i = dynamic_cast<TIcon*>(g->CellContent2)) sz = Point(side ? i->GetWidth() : 0, i->GetHeight());
      break;
    // Every check box kind is a square of the look's check size.
    case ctCheckBox: case ctDataCheckBox: case ctVirtCheckBox: case ctRowCheckBox:
      sz = Point(FControlLook->GetCheckSize(), FControlLook->GetCheckSize());
      break;
    case ctRadioButton:
      sz = Point(FControlLook->GetRadioSize(), FControlLook->GetRadioSize());
      break;
    case ctRadio:
      if (auto* items = dynamic_cast<TStrings*>(g->CellContent)) {
        // CellBoolean lays the items out in one line, each item's width plus 12. Items 30 and 40
        // wide give X = 94, and Y is one line of "gh".
        if (g->CellBoolean) {
          for (int i = 0; i < items->Count(); ++i) sz.X += Canvas()->TextWidth(items->Get(i)) + 12;
          sz.Y = ghHeight();
        } else {
          // In the stacked layout the width is the widest item plus 12, never under 12. Each item
          // takes at least 16 pixels of height, so 3 items with a text height of 13 give Y = 48.
          sz.X = 12;
          for (int i = 0; i < items->Count(); ++i) sz.X = std::max(sz.X, Canvas()->TextWidth(items->Get(i)) + 12);
          sz.Y = std::max(16, ghHeight()) * items->Count();
        }
      }
      break;
    case ctPicture: case ctFilePicture: {
      TPoint cs = CellSize(aCol, aRow);
      // The picture object works out its own size within the cell's size, told whether the cell
      // has text.
      g->GetPictureSize(cs.X, cs.Y, !text.empty(), sz);
      break;
    }
    case ctButton: case ctBitButton: {
      // CellIndex packs the button width in its low 16 bits and the height in its high 16 bits.
      // For example, 24*65536+80 gives (80, 24).
      unsigned packed = static_cast<unsigned>(g->CellIndex);
      sz = Point(static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16));
      if (!text.empty()) {
        // Next to text, a button keeps room on only one axis: width when the text sits above or
        // under it, otherwise height. haCenter drops the width, and haFull sets it to the caption
        // width plus 4.
        if (g->CellHAlign == haCenter) sz.X = 0;
        if (g->CellHAlign == haFull) sz.X = Canvas()->TextWidth(g->CellText) + 4;
        if (g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText) sz.X = 0;
        else sz.Y = 0;
      } else if (g->CellHAlign == haFull) {
        // The grid's font is set on the canvas first, so the caption is measured in that font.
        Canvas()->Font->Assign(Font());
        sz.X = Canvas()->TextWidth(g->CellText) + 4;
        // A non-empty caption keeps its measured width from being replaced by the full cell width
        // below, unless vaFull also applies.
        buttonCaption = !g->CellText.empty();
      }
      break;
    }
    case ctProgressPie: sz = Point(20, 20); break;
    case ctImageList: case ctDataImage:
      // Both kinds take the grid image list's size, filtered by side and stack; (0, 0) when there
      // is no list.
      if (FGridImages) sz = Point(side ? FGridImages->Width() : 0, stack ? FGridImages->Height() : 0);
      break;
    case ctImages:
      // CellBoolean puts the n images side by side, otherwise they are stacked. Three 16x16 images
      // side by side give (48, 16).
      if (auto* list = dynamic_cast<TIntList*>(g->CellContent); list && FGridImages) {
        const int n = list->Count();
        sz = g->CellBoolean ? Point(n * FGridImages->Width(), FGridImages->Height())
                            : Point(FGridImages->Width(), n * FGridImages->Height());
      }
      break;
    default: break;
  }
  // Full alignments stretch to the rectangle of the cell at RemapColInv(aCol).
  if (g->CellVAlign == vaFull || (g->CellHAlign == haFull && !buttonCaption)) {
    TRect r = CellRect(RemapColInv(aCol), aRow);
    if (g->CellVAlign == vaFull) sz.Y = r.Height();
    if (g->CellHAlign == haFull) sz.X = r.Width();
    if (buttonCaption && g->CellVAlign == vaFull) sz.X = r.Width();
  }
  return sz;
}

// Paper sizes differ from screen sizes: bitmaps and icons always count both axes, and pictures are
// fitted into the given cw x ch rather than the on-screen cell.
TPoint TZidAdorezErav::GetPrintGraphicSize(int aCol, int aRow, int cw, int ch, double scale) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return Point(0, 0);
  switch (g->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellContent)) return Point(b->GetWidth(), b->GetHeight());
      return Point(0, 0);
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(g->CellContent2)) return Point(i->GetWidth(), i->GetHeight());
      return Point(0, 0);
    case ctCheckBox: case ctDataCheckBox: case ctVirtCheckBox: case ctRowCheckBox: case ctRadioButton:
    case ctImages: case ctProgressPie: {
      TCellHAlign h = g->CellHAlign;
      TCellVAlign v = g->CellVAlign;
      // No stretching to the cell on paper.
      if (h == haFull) g->CellHAlign = haLeft;
      if (v == vaFull) g->CellVAlign = vaTop;
      TPoint sz = GetCellGraphicSize(aCol, aRow);
      g->CellHAlign = h;
      g->CellVAlign = v;
      return sz;
    }
    // Same layout as on screen, except the stacked rows use the bare text height with no 16-pixel
    // floor.
    case ctRadio: {
      auto* items = dynamic_cast<TStrings*>(g->CellContent);
      if (!items) return Point(0, 0);
      int gh = Canvas()->TextHeight("gh");
      TPoint sz = Point(0, 0);
      if (g->CellBoolean) {
        for (int i = 0; i < items->Count(); ++i) sz.X += Canvas()->TextWidth(items->Get(i)) + 12;
        sz.Y = gh;
      } else {
        sz.X = 12;
        for (int i = 0; i < items->Count(); ++i) sz.X = std::max(sz.X, Canvas()->TextWidth(items->Get(i)) + 12);
        sz.Y = gh * items->Count();
      }
      return sz;
    }
    case ctImageList:
      if (!FGridImages) return Point(0, 0);
      // The width is the screen width, after side, stack and full alignment; the height is always
      // the full image height.
      return Point(GetCellGraphicSize(aCol, aRow).X, FGridImages->Height());
    case ctDataImage:
      return FGridImages ? Point(FGridImages->Width(), FGridImages->Height()) : Point(0, 0);
    case ctNode: return Point(20, 20);
    case ctPicture: case ctFilePicture: {
      TPoint sz = Point(0, 0);
      // The picture is sized without regard to text. A positive scale then divides both axes,
      // rounded to nearest: 120x60 at scale 2 gives 60x30.
      g->GetPictureSize(cw, ch, false, sz);
      if (scale <= 0) return sz;
      return Point(static_cast<int>(std::nearbyint(sz.X / scale)), static_cast<int>(std::nearbyint(sz.Y / scale)));
    }
    case ctProgress: case ctXPProgress: {
      int d = RemapColInv(aCol);
      // A progress bar fills the column width and the row height. A column or row out of range
      // gives 0 on that axis.
      return Point(d >= 0 && d < ColCount() ? ColWidths(d) : 0, aRow < RowCount() ? RowHeights(aRow) : 0);
    }
    case ctButton: case ctBitButton: {
      unsigned packed = static_cast<unsigned>(g->CellIndex);
      return Point(static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16));
    }
    case ctShape: {
      // A shape is a square whose side is the row height less twice the vertical offset; a
      // 22-pixel row with offset 2 gives 18x18.
      int side = (aRow < RowCount() ? RowHeights(aRow) : 0) - 2 * XYOffset.Y;
      return Point(side, side);
    }
    default: return Point(0, 0);
  }
}

// ---- pictures --------------------------------------------------------------------------------------

void TZidAdorezErav::AddBitmap(int aCol, int aRow, TBitmap* bmp, bool transparent, TCellHAlign h, TCellVAlign v) {
  // The Add* adders take the caller's object and repaint. The Create* adders make the object
  // themselves, mark it with CellCreated and do not repaint.
  CreateCellGraphic(aCol, aRow)->SetBitmap(bmp, transparent, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

TBitmap* TZidAdorezErav::CreateBitmap(int aCol, int aRow, bool transparent, TCellHAlign h, TCellVAlign v) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  auto* b = new TBitmap();
  g->SetBitmap(b, transparent, h, v);
  g->CellCreated = true;
  return b;
}

// Returns nullptr unless the kind is ctBitmap; the other getters below follow the same rule.
TBitmap* TZidAdorezErav::GetBitmap(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  return g && g->CellType == ctBitmap ? dynamic_cast<TBitmap*>(g->CellContent) : nullptr;
}

void TZidAdorezErav::AddIcon(int aCol, int aRow, TIcon* icon, TCellHAlign h, TCellVAlign v) {
  CreateCellGraphic(aCol, aRow)->SetIcon(icon, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

TIcon* TZidAdorezErav::CreateIcon(int aCol, int aRow, TCellHAlign h, TCellVAlign v) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  auto* i = new TIcon();
  g->SetIcon(i, h, v);
  g->CellCreated = true;
  return i;
}

void TZidAdorezErav::AddPicture(int aCol, int aRow, TPicture* pic, bool transparent, TStretchMode mode, int padding,
                                TCellHAlign h, TCellVAlign v) {
  CreateCellGraphic(aCol, aRow)->SetPicture(pic, transparent, mode, padding, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

TPicture* TZidAdorezErav::CreatePicture(int aCol, int aRow, bool transparent, TStretchMode mode, int padding,
                                        TCellHAlign h, TCellVAlign v) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  auto* p = new TPicture();
  g->SetPicture(p, transparent, mode, padding, h, v);
  g->CellCreated = true;
  return p;
}

TPicture* TZidAdorezErav::GetPicture(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  return g && g->CellType == ctPicture ? dynamic_cast<TPicture*>(g->CellContent) : nullptr;
}

void TZidAdorezErav::AddFilePicture(int aCol, int aRow, TFilePicture* pic, bool transparent, TStretchMode mode,
                                    int padding, TCellHAlign h, TCellVAlign v) {
  CreateCellGraphic(aCol, aRow)->SetFilePicture(pic, transparent, mode, padding, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

TFilePicture* TZidAdorezErav::CreateFilePicture(int aCol, int aRow, bool transparent, TStretchMode mode,
                                                int padding, TCellHAlign h, TCellVAlign v) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  auto* p = new TFilePicture();
  g->SetFilePicture(p, transparent, mode, padding, h, v);
  g->CellCreated = true;
  return p;
}

TFilePicture* TZidAdorezErav::GetFilePicture(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  return g && g->CellType == ctFilePicture ? dynamic_cast<TFilePicture*>(g->CellContent) : nullptr;
}

// ---- rotation, progress, comments --------------------------------------------------------------------

void TZidAdorezErav::AddRotated(int aCol, int aRow, short angle, const AnsiString& text) {
  // No repaint is called here; the text is set through SetCellEx after the angle.
  CreateCellGraphic(aCol, aRow)->SetAngle(angle);
  SetCellEx(aCol, aRow, text);
}

void TZidAdorezErav::SetRotated(int aCol, int aRow, short angle) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  // An existing own object is reused in place. The shared row check box is never turned into a
  // rotated cell; the cell gets an object of its own instead.
  if (!g || g == FRowCheckGraphic) g = CreateCellGraphic(aCol, aRow);
  // The kind changes in place: what the former kind owned would no longer be
  // freed by anyone, so it goes now.
  g->FreeOwned();
  g->SetAngle(angle);
  RepaintCell(RemapColInv(aCol), aRow);
}

// angle is left untouched when the answer is false.
bool TZidAdorezErav::IsRotated(int aCol, int aRow, int& angle) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctRotated) return false;
  angle = g->CellAngle;
  return true;
}

// CellErrFrom and CellErrLen hold the value range, 0 to 100 here, and CellColor2 holds the font
// color. With AutoNumAlign the cell is also right-justified.
void TZidAdorezErav::AddProgress(int aCol, int aRow, TColor color, TColor fontColor) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctProgress;
  g->CellHAlign = haLeft;
  g->CellVAlign = vaTop;
  g->CellColor = color;
  g->CellColor2 = fontColor;
  g->CellErrFrom = 0;
  g->CellErrLen = 100;
  g->CellBoolean = false;
  g->CellText.clear();
  if (AutoNumAlign) SetAlignments(aCol, aRow, taRightJustify);
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::AddProgressEx(int aCol, int aRow, TColor c1, TColor c2, TColor c3, TColor c4) {
  // A plain bar is built first, with c1 and c3, and the lookup below then finds that new object.
  // c2 goes into CellIndex, c4 into CellAngle, and CellBoolean marks the extra colors.
  AddProgress(aCol, aRow, c1, c3);
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  g->CellIndex = static_cast<int>(c2);
  g->CellAngle = static_cast<int>(c4);
  g->CellBoolean = true;
}

void TZidAdorezErav::AddProgressFormatted(int aCol, int aRow, TColor c1, TColor c2, TColor c3, TColor c4,
                                          const AnsiString& format, int min, int max) {
  AddProgressEx(aCol, aRow, c1, c2, c3, c4);
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  // min and max replace the 0 to 100 range, and the format is kept in CellText.
  g->CellErrFrom = min;
  g->CellErrLen = max;
  g->CellText = format;
}

// The pie's value lives in CellAngle, and the pie sits before the text.
void TZidAdorezErav::AddProgressPie(int aCol, int aRow, TColor color, int value) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctProgressPie;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = vaTop;
  g->CellColor = color;
  g->CellAngle = value;
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::SetProgressPie(int aCol, int aRow, int value) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  // Cells of any other kind are left alone.
  if (!g || g->CellType != ctProgressPie) return;
  g->CellAngle = value;
  RepaintCell(RemapColInv(aCol), aRow);
}

// The range min to max is kept in CellErrFrom and CellErrLen.
void TZidAdorezErav::AddLorProgress(int aCol, int aRow, int min, int max) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctXPProgress;
  g->CellHAlign = haLeft;
  g->CellVAlign = vaTop;
  g->CellErrFrom = min;
  g->CellErrLen = max;
  g->CellBoolean = false;
  g->CellText.clear();
  RepaintCell(RemapColInv(aCol), aRow);
}

// The range goes into CellIndex, the negative and positive colors into CellColor and CellColor2,
// and showValue into CellBoolean.
void TZidAdorezErav::AddRangeIndicator(int aCol, int aRow, int range, TColor negColor, TColor posColor,
                                       bool showValue) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctRangeIndicator;
  g->CellHAlign = haLeft;
  g->CellVAlign = vaTop;
  g->CellIndex = range;
  g->CellColor = negColor;
  g->CellColor2 = posColor;
  g->CellBoolean = showValue;
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::AddComment(int aCol, int aRow, const AnsiString& comment) {
  // A plain comment is a red color comment.
  AddColorComment(aCol, aRow, comment, clRed);
}

void TZidAdorezErav::AddColorComment(int aCol, int aRow, const AnsiString& comment, TColor color) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctComment;
  g->CellHAlign = haLeft;
  g->CellVAlign = vaTop;
  g->CellText = comment;
  g->CellIndex = static_cast<int>(color);
  RepaintCell(RemapColInv(aCol), aRow);
}

// A comment is added only where the cell has no graphic, and updated only where it already is a
// comment. Any other kind, including the shared row check box in column 0, is left as it is.
void TZidAdorezErav::SetComment(int aCol, int aRow, const AnsiString& comment) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) {
    AddComment(aCol, aRow, comment);
  } else if (g->CellType == ctComment) {
    g->CellText = comment;
    RepaintCell(RemapColInv(aCol), aRow);
  }
}

bool TZidAdorezErav::IsComment(int aCol, int aRow, AnsiString& comment) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctComment) return false;
  comment = g->CellText;
  return true;
}

// The string stays empty when the cell holds no comment, because IsComment does not write it then.
AnsiString TZidAdorezErav::GetComment(int aCol, int aRow) {
  AnsiString s;
  IsComment(aCol, aRow, s);
  return s;
}

// Every row and every column up to TotalColCount is visited, but only cells that have Props are
// passed on.
void TZidAdorezErav::RemoveAllComments() {
  if (!HasCellProps()) return;
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < TotalColCount(); ++c)
      if (Props(c, r)) RemoveComment(c, r);
}

// ---- shapes, ratings, scroll bars, balloons, markers -----------------------------------------------

void TZidAdorezErav::AddShape(int aCol, int aRow, TCellShape shape, TColor fillColor, TColor penColor,
                              TCellHAlign h, TCellVAlign v) {
  // The shape goes into CellAngle and the fill color into CellIndex, which SetShapeColor and
  // GetShapeColor read. The pen color goes into CellColor.
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctShape;
  g->CellAngle = shape;
  g->CellIndex = static_cast<int>(fillColor);
  g->CellColor = penColor;
  g->CellHAlign = h;
  g->CellVAlign = v;
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::SetShapeColor(int aCol, int aRow, TColor color) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctShape) return;
  g->CellIndex = static_cast<int>(color);
  RepaintCell(RemapColInv(aCol), aRow);
}

TColor TZidAdorezErav::GetShapeColor(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  // clNone means the cell is not a shape.
  return g && g->CellType == ctShape ? static_cast<TColor>(g->CellIndex) : clNone;
}

// The scale goes into CellAngle, the on color into CellIndex and the off color into CellColor.
void TZidAdorezErav::AddRating(int aCol, int aRow, int scale, TColor onColor, TColor offColor) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctRating;
  g->CellAngle = scale;
  g->CellIndex = static_cast<int>(onColor);
  g->CellColor = offColor;
  RepaintCell(RemapColInv(aCol), aRow);
}

bool TZidAdorezErav::HasRating(int aCol, int aRow) {
  // The kind is read at the cell BaseCell reports, not at the cell asked about.
  TPoint b = BaseCell(aCol, aRow);
  return GetCellType(b.X, b.Y) == ctRating;
}

bool TZidAdorezErav::HasDataImage(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  return GetCellType(b.X, b.Y) == ctDataImage;
}

// The range starts at 0 in CellAngle and the page size at 100 in CellErrFrom. The position lives
// in CellIndex, and an auto range is worked out at once through CellTextChange.
void TZidAdorezErav::AddScrollBar(int aCol, int aRow, bool autoRange) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctScrollbar;
  g->CellAngle = 0;
  g->CellErrFrom = 100;
  g->CellBoolean = autoRange;
  if (autoRange) CellTextChange(aCol, aRow);
  RepaintCell(RemapColInv(aCol), aRow);
}

bool TZidAdorezErav::HasScrollBar(int aCol, int aRow) { return GetCellType(aCol, aRow) == ctScrollbar; }

bool TZidAdorezErav::HasAutoRangeScrollBar(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  return g && g->CellType == ctScrollbar && g->CellBoolean;
}

void TZidAdorezErav::SetScrollPosition(int aCol, int aRow, int pos) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctScrollbar) return;
  g->CellIndex = pos;
  RepaintCell(RemapColInv(aCol), aRow);
}

int TZidAdorezErav::GetScrollPosition(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  // -1 means the cell is no scroll bar.
  return g && g->CellType == ctScrollbar ? g->CellIndex : -1;
}

// Range goes into CellAngle and PageSize into CellErrFrom, with no repaint.
void TZidAdorezErav::SetScrollProp(int aCol, int aRow, TScrollProp prop) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctScrollbar) return;
  g->CellAngle = prop.Range;
  g->CellErrFrom = prop.PageSize;
}

TScrollProp TZidAdorezErav::GetScrollProp(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  // {-1, -1} means the cell is no scroll bar.
  if (!g || g->CellType != ctScrollbar) return TScrollProp{-1, -1};
  return TScrollProp{g->CellAngle, g->CellErrFrom};
}

void TZidAdorezErav::AddBalloon(int aCol, int aRow, const AnsiString& title, const AnsiString& text,
                                TBalloonIcon icon) {
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctBalloon;
  g->CellIndex = icon;
  auto* lines = new TStringList();
  lines->Add(title);
  lines->Add(text);
  g->CellContent = lines;
}

bool TZidAdorezErav::HasBalloon(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  return GetCellType(b.X, b.Y) == ctBalloon;
}

bool TZidAdorezErav::IsBalloon(int aCol, int aRow, AnsiString& title, AnsiString& text, TBalloonIcon& icon) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctBalloon) return false;
  auto* lines = dynamic_cast<TStrings*>(g->CellContent);
  // A missing line reads as an empty string.
  title = lines && lines->Count() > 0 ? lines->Get(0) : AnsiString();
  text = lines && lines->Count() > 1 ? lines->Get(1) : AnsiString();
  icon = static_cast<TBalloonIcon>(g->CellIndex);
  return true;
}

// A marker is just CellErrFrom and CellErrLen, written onto whatever kind the cell already has.
// Only a cell with no own graphic, or the shared row check box, gets a new ctEmpty object to carry
// it.
void TZidAdorezErav::AddMarker(int aCol, int aRow, int from, int len) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g == FRowCheckGraphic) {
    g = CreateCellGraphic(aCol, aRow);
    g->CellType = ctEmpty;
  }
  g->CellErrFrom = from;
  g->CellErrLen = len;
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::RemoveMarker(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g == FRowCheckGraphic) return;
  // An object that exists only for the marker is freed; any other kind only has its marker zeroed.
  if (g->CellType == ctEmpty) {
    FreeCellGraphic(aCol, aRow);
  } else {
    g->CellErrFrom = 0;
    g->CellErrLen = 0;
  }
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::RemoveAllMarkers() {
  // Same walk as RemoveAllComments: every row and column, but only cells that have Props.
  if (!HasCellProps()) return;
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < TotalColCount(); ++c)
      if (Props(c, r)) RemoveMarker(c, r);
}

void TZidAdorezErav::GetMarker(int aCol, int aRow, int& from, int& len) {
  // Both stay 0 when the cell has no graphic.
  from = len = 0;
  if (TCellGraphic* g = GetCellGraphic(aCol, aRow)) {
    from = g->CellErrFrom;
    len = g->CellErrLen;
  }
}

}  // namespace grid
