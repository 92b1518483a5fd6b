// One picture as the library meets it: bytes loaded into a THTMLPicture,
// measured, every frame walked and stepped, and drawn into a small bitmap.
// `prefix` puts the input behind a format's signature so each target stays
// on its own decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controls/common/picturecontainer.h"

inline void FuzzPicture(const char* prefix, size_t prefixLen, const std::uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(prefix, prefix + prefixLen);
  bytes.insert(bytes.end(), data, data + size);
  host::TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  ms.SetPosition(0);
  common::THTMLPicture p;
  try {
    p.LoadFromStream(ms);
  } catch (const host::Exception&) {
    return;
  }
  p.GetWidth();
  p.GetMaxWidth();
  p.GetMaxHeight();
  int frames = p.GetFrameCount();
  for (int i = 1; i <= frames + 1 && i <= 64; ++i) {
    p.GetFrameTime(i);
    p.SetFrame(i);
  }
  for (int t = 0; t < 16; ++t) p.Step();
  host::TBitmap target;
  target.SetSize(24, 24);
  p.SetStretched(true);
  target.GetCanvas()->StretchDraw(host::Rect(0, 0, 24, 24), &p);
  p.SetStretched(false);
  target.GetCanvas()->Draw(2, 2, &p);
}
