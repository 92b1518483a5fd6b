// The program's own cursors; see programcursors.h.
#include "host/forms/programcursors.h"

#include <cairo.h>

#include <string>

#include "host/gdi/imagecodecs.h"
#include "host/rtl/resources.h"
#include "host/win/cursorimage.h"

namespace host {

namespace {

struct TProgramCursor {
  TCursor Cursor;
  const char* Resource;   // null: the picture numbered as the cursor
  int HotX, HotY;
};

// The pictures are 32 x 32; the drag cursors point with their arrow's tip,
// the split, cell and panning cursors at their middle, the zone arrows with
// their tips (right for whole rows, down for whole columns, the corner for
// everything).
constexpr TProgramCursor ProgramCursors[] = {
    {crDrag, "DRAGCURSOR", 0, 0},        {crNoDrop, "NODROPCURSOR", 0, 0},
    {crMultiDrag, "MULTIDRAGCURSOR", 0, 0}, {crHSplit, "HSPLITCURSOR", 15, 15},
    {crVSplit, "VSPLITCURSOR", 15, 15},
    {8000, nullptr, 15, 15}, {8001, nullptr, 15, 15}, {8002, nullptr, 15, 15}, {8003, nullptr, 15, 15},
    {8004, nullptr, 15, 15}, {8005, nullptr, 15, 15}, {8006, nullptr, 15, 15}, {8007, nullptr, 15, 15},
    {8008, nullptr, 15, 15}, {8010, nullptr, 27, 15}, {8011, nullptr, 15, 27}, {8012, nullptr, 27, 27},
    {8014, nullptr, 15, 15},
};

// A picture of the resource table as a cursor; magenta is its see-through
// colour (not the corner's, which the pointer's tip takes).
HCURSOR LoadProgramCursor(const TProgramCursor& c) {
  const std::vector<unsigned char>* data =
      c.Resource ? FindResourceData(c.Resource, RT_BITMAP) : FindResourceData(int(c.Cursor), RT_BITMAP);
  if (!data) return nullptr;
  std::string error;
  cairo_surface_t* s = DecodeBmp(data->data(), data->size(), false, error);
  if (!s) return nullptr;
  cairo_surface_flush(s);
  TCursorImage image;
  image.Width = cairo_image_surface_get_width(s);
  image.Height = cairo_image_surface_get_height(s);
  image.HotX = c.HotX;
  image.HotY = c.HotY;
  const unsigned char* bits = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  constexpr std::uint32_t key = 0xFF00FF;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(bits + y * stride)[x] & 0xFFFFFF;
      image.Pixels.push_back(p == key ? 0 : 0xFF000000u | p);
    }
  cairo_surface_destroy(s);
  return CreateImageCursor(std::move(image));
}

}  // namespace

HCURSOR ProgramCursor(TCursor cursor) {
  // Each picture becomes a cursor once, on first use; the cursor is kept for
  // the program's life, as the window system keeps its stock cursors.
  static HCURSOR loaded[std::size(ProgramCursors)] = {};
  static bool tried[std::size(ProgramCursors)] = {};
  for (size_t i = 0; i < std::size(ProgramCursors); ++i)
    if (ProgramCursors[i].Cursor == cursor) {
      if (!tried[i]) {
        tried[i] = true;
        loaded[i] = LoadProgramCursor(ProgramCursors[i]);
      }
      return loaded[i];
    }
  return nullptr;
}

}  // namespace host
