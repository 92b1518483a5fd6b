// The pictures' loads from the program's data resources.
#include "controls/common/gdipicture.h"
#include "controls/common/picturecontainer.h"
#include "host/rtl/resources.h"

namespace common {

namespace {

// Copies a found resource's bytes into a memory stream and loads the picture from it; a null
// pointer, meaning no such resource, leaves the picture as it was.
template <class TPictureClass>
void LoadResource(TPictureClass& picture, const std::vector<unsigned char>* data) {
  if (!data) return;
  host::TMemoryStream s;
  s.WriteBuffer(data->data(), static_cast<std::int32_t>(data->size()));
  // Rewinding after the write is needed, or the load would start at the stream's end and find
  // nothing.
  s.SetPosition(0);
  picture.LoadFromStream(s);
}

}  // namespace

void THTMLPicture::LoadFromResourceName(std::string_view name) {
  LoadResource(*this, host::FindResourceData(name, host::RT_RCDATA));
}

void THTMLPicture::LoadFromResourceID(int id) { LoadResource(*this, host::FindResourceData(id, host::RT_RCDATA)); }

void TGDIPPicture::LoadFromResourceName(std::string_view name) {
  LoadResource(*this, host::FindResourceData(name, host::RT_RCDATA));
}

void TGDIPPicture::LoadFromResourceID(int id) { LoadResource(*this, host::FindResourceData(id, host::RT_RCDATA)); }

}  // namespace common
