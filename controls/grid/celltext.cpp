// What a cell's text shows as; see celltext.h.
#include "controls/grid/celltext.h"

#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"

namespace grid {

using namespace host;

AnsiString ShownText(AnsiString s) {
  // A text starting with the two-character "|\" marker is decoded as wide text and converted to
  // ANSI; every other text is returned unchanged.
  if (s.size() >= 2 && s[0] == '|' && s[1] == '\\') return WideToAnsi(common::DecodeWideStr(s));
  return s;
}

bool IsMarkup(const AnsiString& s, bool enableHtml) { return common::TextType(s, enableHtml) == common::ttHTML; }

// Draw false puts the renderer into measure-only mode. The mouse point and buttonDown let it draw
// a form button as pressed.
TSize Markup(TCanvas* canvas, const AnsiString& s, TRect r, bool wrap, bool draw, bool selected, TColor linkColor,
             const TMarkupPictures& pictures, TPoint mouse, bool buttonDown) {
  AnsiString anchor, stripped, focused, title, ident, value, kind;
  int x = 0, y = 0, count = 0, number = -1;
  TRect anchorRect{}, controlRect{};
  dropdown::TImageListPictures images(pictures.Images);
  // The image list is passed only when pictures.Images is set. Every output except the extent x, y
  // is discarded.
  common::HTMLDrawEx(canvas, s, r, pictures.Images ? &images : nullptr, mouse.X, mouse.Y, -1, -1, 2, false, !draw, false, selected, true, false, wrap,
                     buttonDown, 1.0, linkColor, clNone, clNone, clGray, anchor, stripped, focused, title, x, y, count,
                     number, anchorRect, controlRect, ident, value, kind, pictures.Urls, pictures.Named, nullptr,
                     pictures.Icons);
  return TSize{x + 1, y};  // the renderer starts one pixel in
}

}  // namespace grid
