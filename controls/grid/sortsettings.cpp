#include "controls/grid/sortsettings.h"

namespace grid {

using namespace host;

TSortSettings::TSortSettings()
    : FUpGlyph(new TBitmap()), FDownGlyph(new TBitmap()), FIndexUpGlyph(new TBitmap()),
      FIndexDownGlyph(new TBitmap()) {}

TSortSettings::~TSortSettings() {
  delete FUpGlyph;
  delete FDownGlyph;
  delete FIndexUpGlyph;
  delete FIndexDownGlyph;
}

void TSortSettings::SetShow(bool v) {
  FShow = v;
  if (OnChange) OnChange(this);
}

void TSortSettings::SetRow(int v) {
  if (OnRowChanging) OnRowChanging(this, v);
  FRow = v;
}

void TSortSettings::SetHeaderLook(TColor& field, TColor c) {
  if (c == field) return;
  field = c;
  if (OnHeaderChange) OnHeaderChange(this);
}

void TSortSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TSortSettings*>(source);
  if (!s) return;
  static_cast<TSortSettingsData&>(*this) = *s;
  FShow = s->FShow;
  FRow = s->FRow;
  FUpGlyph->Assign(s->FUpGlyph);
  FDownGlyph->Assign(s->FDownGlyph);
  FIndexUpGlyph->Assign(s->FIndexUpGlyph);
  FIndexDownGlyph->Assign(s->FIndexDownGlyph);
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderMirrorColor = s->FHeaderMirrorColor;
  FHeaderMirrorColorTo = s->FHeaderMirrorColorTo;
}

}  // namespace grid
