// The painter of the cell kinds: sizes and draws a TCellGraphic in its placed
// rectangle. It knows no grid class: what it needs of the grid (cell values,
// read-only state, the control look, images, node indents) it asks through
// ICellKindHost, so a test can paint every kind without a window.
#pragma once
#include "controls/grid/cellgraphics.h"

namespace grid {

class TControlLook;
class TCellNode;
class TGridProgressAppearance;

// The most stars a rating draws: a count read from a stored file or set by
// code must not make painting loop or the width overflow.
inline constexpr int MaxRatingStars = 100;

class ICellKindHost {
public:
  virtual ~ICellKindHost() = default;
  // The graphic's own size as the cell kinds measure it.
  virtual TPoint GraphicSize(int aCol, int aRow) = 0;
  virtual AnsiString CellText(int aCol, int aRow) = 0;
  virtual AnsiString CheckTrueText(int aCol, int aRow) = 0;
  virtual double CellFloat(int aCol, int aRow) = 0;
  virtual int CellInt(int aCol, int aRow) = 0;
  virtual bool CellReadOnly(int aCol, int aRow) = 0;
  virtual TControlLook* Look() = 0;
  virtual TCellNode* Node() { return nullptr; }
  // The gauges' colours and levels; none: the gauge's own defaults.
  virtual TGridProgressAppearance* Progress() { return nullptr; }
  virtual int NodeIndentOf(int aRow) { (void)aRow; return 0; }
  virtual int RowHeightOf(int aRow) = 0;
  virtual TPoint TextOffset() { return TPoint{2, 2}; }
  // The grid's images; none unless the host has an image list.
  virtual int ImageCount() { return 0; }
  virtual TPoint ImageSize() { return TPoint{0, 0}; }
  virtual void DrawImage(host::TCanvas* canvas, int x, int y, int index) { (void)canvas; (void)x; (void)y; (void)index; }
  // The text colour of a selected cell; clNone keeps the cell's own.
  virtual TColor SelectionTextColor() { return host::clNone; }
};

// One radio button in style: the framed classic and flat ones, the diamond,
// the round 16-pixel looks drawn here, the user's glyphs; the themed style
// has no theme here and draws classic. r is the box's square.
void DrawRadioItem(host::TCanvas* canvas, TRect r, bool checked, TControlStyle style, bool enabled, TColor tickColor,
                   host::TBitmap* onGlyph = nullptr, host::TBitmap* offGlyph = nullptr);

class TCellKindPainter : public ICellGraphicPainter {
public:
  explicit TCellKindPainter(ICellKindHost* host) : FHost(host) {}
  bool GetDetails(host::TObject* graphic, int aCol, int aRow, TGraphicDetails& d) override;
  void Paint(host::TCanvas* canvas, host::TObject* graphic, int aCol, int aRow, TRect g, TRect cell,
             const TCellLook& look) override;

  // The image a data-driven image cell shows, or -1 when the cell's value
  // plus the offset names no image of a list of count.
  static int DataImageIndex(long long value, long long offset, int count);
  // The percentage of an XP progress value between minV and maxV; 0 when the
  // range is empty.
  static int GaugePercent(int value, int minV, int maxV);
  static int ClampPercent(double x);
  static int RatingStars(int count) { return count < 0 ? 0 : count > MaxRatingStars ? MaxRatingStars : count; }

  // A group of Count radio buttons in Rect, item Index checked (with -1, the
  // item whose caption is the cell's text). Side by side they run left to
  // right, each box followed by its caption; stacked, one line each, down
  // (up with Upward). Scale multiplies the framed boxes (the printer's
  // factor); Selected draws the captions in the selection's text colour.
  void DrawRadio(host::TCanvas* Canvas, TRect Rect, int Count, int Index, bool SideBySide, bool Disabled,
                 host::TStrings* Items, bool Selected, int ACol, int ARow, TControlStyle Style, double Scale,
                 bool Upward);

private:
  void PaintNode(host::TCanvas* canvas, TCellGraphic* g, int aRow, TRect r);
  void PaintButton(host::TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect r, TRect cell);
  void PaintImages(host::TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect r);
  void PaintRotated(host::TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect cell, const TCellLook& look);
  void PaintRating(host::TCanvas* canvas, TCellGraphic* g, int aCol, int aRow, TRect r, TRect cell);
  ICellKindHost* FHost;
};

}  // namespace grid
