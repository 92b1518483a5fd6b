// What a cell's text shows as, for every part that measures or paints it
// (the cell painter, the grid's measuring, the footer strip): the plain text
// of a wide cell, whether a text is markup, and markup drawn or measured with
// the pictures it names. Knows no grid.
#pragma once
#include "controls/common/htmlengine.h"
#include "controls/grid/gridtypes.h"
#include "host/forms/ImgList.h"

namespace grid {

// The text a plain cell shows (measured and painted alike): wide text in the
// ANSI code page, anything else as it stands.
AnsiString ShownText(AnsiString s);
// What the grid classes as markup is laid out by the markup renderer; a text
// such as "5 < 6" is no markup and is drawn as it stands.
bool IsMarkup(const AnsiString& s, bool enableHtml);
// Where the pictures that markup names come from: addresses, names and
// shell icons (SSYS:/LSYS:), and the image list (IDX:); null draws none of
// that kind.
struct TMarkupPictures {
  common::IHTMLPictureProvider* Urls = nullptr;
  common::IHTMLPictureProvider* Named = nullptr;
  common::IHTMLPictureProvider* Icons = nullptr;
  host::TCustomImageList* Images = nullptr;
};
// Draws, or only measures (draw false), markup in r with the canvas's font;
// a form button under mouse is drawn pressed while buttonDown.
host::TSize Markup(host::TCanvas* canvas, const AnsiString& s, host::TRect r, bool wrap, bool draw, bool selected,
                   host::TColor linkColor, const TMarkupPictures& pictures = {}, host::TPoint mouse = {-1, -1},
                   bool buttonDown = false);

}  // namespace grid
