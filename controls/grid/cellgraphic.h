// The cell kind object: what a cell shows besides (or instead of) its text.
// It knows nothing of the grid; the grid keeps it in the cell's property
// object and its painter, measuring and file formats read the fields.
#pragma once
#include <functional>

#include "host/forms/Graphics.h"
#include "host/rtl/blockpool.h"
#include "host/rtl/classes.h"

namespace grid {

enum TCellType {
  ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage,
  ctNode, ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment,
  ctButton, ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary,
  ctRangeIndicator, ctXPProgress, ctInterface, ctScrollbar, ctRadioButton, ctBalloon, ctShape,
  ctRating,
};
inline constexpr int CellTypeCount = 31;

enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
enum TStretchMode { noStretch, Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio };
enum TCellShape {
  csRectangle, csCircle, csTriangleLeft, csTriangleRight, csTriangleUp, csTriangleDown, csDiamond,
  csLineVert, csLineHorz, csRoundRect, csEllips, csSquare, csRoundSquare, csStar, csArrowUp,
  csArrowDown, csArrowLeft, csArrowRight, csHalfStar,
};
enum TBalloonIcon { biNone, biInfo, biWarning, biError };

struct TScrollProp {
  int Range = 0;
  int PageSize = 0;
  bool operator==(const TScrollProp&) const = default;
};

// Each kind reads its fields as the table of kinds says; a field that is
// "an object or a colour" is two members here, CellContent for the object
// and CellColor for the colour, so no colour is ever taken for a pointer.
// Pooled: grouping makes one node per group and sub-group.
class TCellGraphic : public host::TPersistent, public host::TPooled<TCellGraphic> {
public:
  using host::TPooled<TCellGraphic>::operator new;
  using host::TPooled<TCellGraphic>::operator delete;
  TCellGraphic() = default;
  ~TCellGraphic() override;
  TCellGraphic(const TCellGraphic&) = delete;
  TCellGraphic& operator=(const TCellGraphic&) = delete;
  // Copies the scalar fields; never the objects (they belong to one cell).
  void Assign(host::TPersistent* source) override;

  void SetBitmap(host::TBitmap* bmp, bool transparent, TCellHAlign h, TCellVAlign v);
  void SetIcon(host::TIcon* icon, TCellHAlign h, TCellVAlign v);
  void SetPicture(host::TPicture* pic, bool transparent, TStretchMode mode, int padding, TCellHAlign h,
                  TCellVAlign v);
  void SetFilePicture(host::TPersistent* pic, bool transparent, TStretchMode mode, int padding,
                      TCellHAlign h, TCellVAlign v);
  void SetImageIdx(int index, TCellHAlign h, TCellVAlign v);
  void SetDataImage(int index, TCellHAlign h, TCellVAlign v);
  // A new, owned list of image indexes made for cell (col, row); dir 0 lays
  // the images side by side. onChange is told of every change of the list.
  void SetMultiImage(int col, int row, int dir, TCellHAlign h, TCellVAlign v,
                     std::function<void(host::TObject* sender, int col, int row)> onChange);
  void SetAngle(short degrees);
  void SetCheckBox(bool value, bool data, TCellHAlign h, TCellVAlign v);
  void SetRadioButton(bool value, TCellHAlign h, TCellVAlign v);
  void SetButton(int bw, int bh, const host::AnsiString& caption, TCellHAlign h, TCellVAlign v);
  void SetBitButton(int bw, int bh, const host::AnsiString& caption, host::TBitmap* glyph,
                    TCellHAlign h, TCellVAlign v);
  // The room a picture takes in a cell of cw x ch (pictures only; other
  // kinds leave size as it is). Own size of a file picture: as recorded.
  void GetPictureSize(int cw, int ch, bool hasText, host::TPoint& size) const;

  // A progress bar (ctProgress) keeps its bar colour in CellColor and the
  // text colour on the bar in CellColor2; with CellBoolean (AddProgressEx)
  // the rest's colour in CellIndex and its text colour in CellAngle, else
  // those two are the first two inverted. Painter and printer read them so.
  TCellType CellType = ctNone;
  host::TObject* CellContent = nullptr;
  host::TObject* CellContent2 = nullptr;
  host::TColor CellColor = 0;    // CellContent read as a colour
  host::TColor CellColor2 = 0;   // CellContent2 read as a colour
  TCellVAlign CellVAlign = vaTop;
  TCellHAlign CellHAlign = haLeft;
  int CellIndex = 0;
  bool CellTransparent = false;
  bool CellCreated = false;
  bool CellBoolean = false;
  int CellAngle = 0;
  double CellValue = 0;
  int CellErrFrom = 0;
  int CellErrLen = 0;
  host::AnsiString CellText;
  int CellTag = 0;

  // Owned objects that another kind left behind would leak when the kind
  // changes in place (SetRotated on a picture cell): frees them now.
  void FreeOwned();
};

// Size of a picture for a stretch mode; own size (w, h), room (rw, rh).
host::TPoint StretchedSize(int w, int h, int rw, int rh, TStretchMode mode);

}  // namespace grid
