#include "controls/grid/sortsettings.h"

#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

TSortSettings::TSortSettings(TZidAdorezErav* grid)
    : FGrid(grid), FUpGlyph(new TBitmap()), FDownGlyph(new TBitmap()), FIndexUpGlyph(new TBitmap()),
      FIndexDownGlyph(new TBitmap()) {}

TSortSettings::~TSortSettings() {
  delete FUpGlyph;
  delete FDownGlyph;
  delete FIndexUpGlyph;
  delete FIndexDownGlyph;
}

void TSortSettings::SetShow(bool v) {
  FShow = v;
  if (FGrid) FGrid->Invalidate();
}

void TSortSettings::SetRow(int v) {
  if (FGrid && v >= FGrid->FixedRows())
    throw Exception("Sort row should be smaller than number of fixed rows");
  FRow = v;
}

void TSortSettings::SetHeaderLook(TColor& field, TColor c) {
  if (c == field) return;
  field = c;
  if (FGrid && FGrid->FixedRows() > 0) FGrid->RepaintRow(FGrid->FixedRows() - 1);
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
