/*
 * Keeps one cell's kind and the fields that kind reads, with setters that switch the kind and fill
 * those fields. FreeOwned deletes whatever objects the current kind owns, so it must run while
 * CellType still names the old kind, before a setter replaces CellContent, as SetMultiImage does.
 * StretchedSize turns a picture's own size and the room it gets into the size drawn for each
 * stretch mode. GetPictureSize feeds it the picture's size and the cell minus the padding kept in
 * CellIndex.
 */
#include "controls/grid/cellgraphic.h"

#include <algorithm>
#include <cmath>

#include "controls/grid/vizovalists.h"

namespace grid {

using namespace host;

TCellGraphic::~TCellGraphic() { FreeOwned(); }

void TCellGraphic::FreeOwned() {
  // Ownership depends on the kind: bitmap, radio, picture, file picture and bit button free
  // CellContent, and icon frees CellContent2, only when CellCreated is set. Images and balloon
  // always free CellContent.
  switch (CellType) {
    case ctBitmap: case ctRadio: case ctPicture: case ctFilePicture: case ctBitButton:
      if (CellCreated) {
        delete CellContent;
        CellContent = nullptr;
      }
      break;
    case ctIcon:
      if (CellCreated) {
        delete CellContent2;
        CellContent2 = nullptr;
      }
      break;
    case ctImages: case ctBalloon:
      delete CellContent;
      CellContent = nullptr;
      break;
    default:
      break;
  }
  CellCreated = false;
}

void TCellGraphic::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TCellGraphic*>(source);
  if (!s) return;
  CellType = s->CellType;
  CellVAlign = s->CellVAlign;
  CellHAlign = s->CellHAlign;
  CellIndex = s->CellIndex;
  CellTransparent = s->CellTransparent;
  CellValue = s->CellValue;
  CellAngle = s->CellAngle;
  CellBoolean = s->CellBoolean;
  CellErrFrom = s->CellErrFrom;
  CellErrLen = s->CellErrLen;
  CellText = s->CellText;
  CellCreated = s->CellCreated;
  CellColor = s->CellColor;
  CellColor2 = s->CellColor2;
}

void TCellGraphic::SetBitmap(TBitmap* bmp, bool transparent, TCellHAlign h, TCellVAlign v) {
  CellType = ctBitmap;
  CellContent = bmp;
  CellTransparent = transparent;
  CellHAlign = h;
  CellVAlign = v;
}

void TCellGraphic::SetIcon(TIcon* icon, TCellHAlign h, TCellVAlign v) {
  CellType = ctIcon;
  CellContent2 = icon;
  CellHAlign = h;
  CellVAlign = v;
}

void TCellGraphic::SetPicture(TPicture* pic, bool transparent, TStretchMode mode, int padding, TCellHAlign h,
                              TCellVAlign v) {
  CellType = ctPicture;
  CellContent = pic;
  CellTransparent = transparent;
  // A picture keeps its stretch mode in CellAngle and its padding in CellIndex; GetPictureSize
  // reads both back.
  CellAngle = mode;
  CellIndex = padding;
  CellHAlign = h;
  CellVAlign = v;
}

void TCellGraphic::SetFilePicture(TPersistent* pic, bool transparent, TStretchMode mode, int padding,
                                  TCellHAlign h, TCellVAlign v) {
  // Shares SetPicture's field filling, then sets the file kind and its content object.
  SetPicture(nullptr, transparent, mode, padding, h, v);
  CellType = ctFilePicture;
  CellContent = pic;
}

void TCellGraphic::SetImageIdx(int index, TCellHAlign h, TCellVAlign v) {
  CellType = ctImageList;
  CellIndex = index;
  CellHAlign = h;
  CellVAlign = v;
}

void TCellGraphic::SetDataImage(int index, TCellHAlign h, TCellVAlign v) {
  SetImageIdx(index, h, v);
  CellType = ctDataImage;
}

void TCellGraphic::SetMultiImage(int col, int row, int dir, TCellHAlign h, TCellVAlign v,
                                 std::function<void(TObject* sender, int col, int row)> onChange) {
  // A list this object already owned would be lost when CellContent is
  // overwritten.
  FreeOwned();
  auto* list = new TIntList(col, row);
  list->OnChange = std::move(onChange);
  CellType = ctImages;
  CellContent = list;
  // CellBoolean is true only for dir 0, the side-by-side layout.
  CellBoolean = dir == 0;
  CellCreated = true;
  CellHAlign = h;
  CellVAlign = v;
}

void TCellGraphic::SetAngle(short degrees) {
  // Folds the angle into 0..360: -90 becomes 270, 450 becomes 90, and 360 stays 360.
  int a = degrees;
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  CellType = ctRotated;
  CellAngle = a;
}

void TCellGraphic::SetCheckBox(bool value, bool data, TCellHAlign h, TCellVAlign v) {
  CellType = data ? ctDataCheckBox : ctCheckBox;
  CellBoolean = value;
  CellHAlign = h;
  CellVAlign = v;
  CellTransparent = true;
}

void TCellGraphic::SetRadioButton(bool value, TCellHAlign h, TCellVAlign v) {
  CellType = ctRadioButton;
  CellBoolean = value;
  CellHAlign = h;
  CellVAlign = v;
  CellTransparent = true;
}

void TCellGraphic::SetButton(int bw, int bh, const AnsiString& caption, TCellHAlign h, TCellVAlign v) {
  CellType = ctButton;
  CellHAlign = h;
  CellVAlign = v;
  // Width goes in the low 16 bits and height in the high ones: 80 x 24 gives 80 | (24 << 16) =
  // 1572944.
  CellIndex = static_cast<int>((static_cast<unsigned>(bw) & 0xFFFF) | (static_cast<unsigned>(bh) << 16));
  CellBoolean = false;
  CellText = caption;
}

void TCellGraphic::SetBitButton(int bw, int bh, const AnsiString& caption, TBitmap* glyph, TCellHAlign h,
                                TCellVAlign v) {
  SetButton(bw, bh, caption, h, v);
  CellType = ctBitButton;
  CellContent = glyph;
}

TPoint StretchedSize(int w, int h, int rw, int rh, TStretchMode mode) {
  // Halves round to even, as the platform's Round does.
  auto rnd = [](double x) { return static_cast<int>(std::nearbyint(x)); };
  // fx and fy are the scale factors per axis, with 1 for a zero-sized side. The smaller factor
  // wins: 200x100 into 100x100 gives fx 0.5 and fy 1, so the result is (100, 50). When capped,
  // neither factor exceeds 1, so the picture is never enlarged.
  auto aspect = [&](bool capped) {
    double fx = w < 1 ? 1.0 : static_cast<double>(rw) / w;
    double fy = h < 1 ? 1.0 : static_cast<double>(rh) / h;
    if (capped) {
      fx = std::min(fx, 1.0);
      fy = std::min(fy, 1.0);
    }
    if (fx >= fy) return Point(rnd(w * fy), rh);
    return Point(rw, rnd(h * fx));
  };
  // Both Shrink modes keep the picture's own size while it fits in both directions.
  bool fits = rw >= w && rh >= h;
  switch (mode) {
    case noStretch: return Point(w, h);
    case Stretch: return Point(rw, rh);
    case StretchWithAspectRatio: return aspect(false);
    case Shrink: return fits ? Point(w, h) : Point(rw, rh);
    case ShrinkWithAspectRatio: return fits ? Point(w, h) : aspect(true);
  }
  // A mode outside the enumeration falls back to the picture's own size.
  return Point(w, h);
}

void TCellGraphic::GetPictureSize(int cw, int ch, bool hasText, TPoint& size) const {
  (void)hasText;
  int w = 0, h = 0;
  if (CellType == ctPicture) {
    auto* p = dynamic_cast<TPicture*>(CellContent);
    if (p) {
      w = p->GetWidth();
      h = p->GetHeight();
    }
  } else if (CellType == ctFilePicture) {
    if (auto* p = dynamic_cast<TFilePicture*>(CellContent)) {
      w = p->Width();
      h = p->Height();
    }
  } else {
    // Any kind other than the two picture kinds leaves size untouched.
    return;
  }
  // Padding comes off each axis once: a 100x60 cell with padding 4 gives 96x56 of room.
  size = StretchedSize(w, h, cw - CellIndex, ch - CellIndex, static_cast<TStretchMode>(CellAngle));
}

}  // namespace grid
