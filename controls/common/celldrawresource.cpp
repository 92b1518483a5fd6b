// Drawing the program's own bitmap resources.
#include "controls/common/celldraw.h"
#include "host/rtl/resources.h"

namespace common {

// Copies the resource bytes into a memory stream and loads the bitmap from it. It returns false
// when no bitmap resource has that name, leaving the bitmap untouched.
bool LoadBitmapResource(host::TBitmap& bitmap, const host::AnsiString& resourceName) {
  const std::vector<unsigned char>* data = host::FindResourceData(resourceName, host::RT_BITMAP);
  if (!data) return false;
  host::TMemoryStream s;
  s.WriteBuffer(data->data(), static_cast<std::int32_t>(data->size()));
  // Writing leaves the stream at its end, and loading must start at the first byte.
  s.SetPosition(0);
  bitmap.LoadFromStream(s);
  return true;
}

void DrawBitmapResourceTransp(TCanvas* canvas, TColor bkColor, TRect r, const host::AnsiString& resourceName) {
  host::TBitmap b;
  if (!LoadBitmapResource(b, resourceName)) throw host::EResNotFound("Resource " + resourceName + " not found");
  DrawBitmapTransp(canvas, &b, bkColor, r);
}

}  // namespace common
