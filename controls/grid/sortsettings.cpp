/*
 * Holds a grid's sort state and the look of its sorted header, and turns that state into and out
 * of a one-line text form. Setters tell the owner through events: OnChange for the indicator,
 * OnHeaderChange for header colours and for Remove, OnRowChanging before the row moves, and OnSort
 * once a text form is loaded. The index list is only borrowed through Indexes, so each use of it
 * checks for null.
 */
#include "controls/grid/sortsettings.h"

#include "host/rtl/sysutils.h"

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
  // The owner hears of the row before it is stored, so a raise from OnRowChanging leaves FRow as
  // it was.
  if (OnRowChanging) OnRowChanging(this, v);
  FRow = v;
}

void TSortSettings::SetHeaderLook(TColor& field, TColor c) {
  // An unchanged colour sends no notice and causes no repaint.
  if (c == field) return;
  field = c;
  if (OnHeaderChange) OnHeaderChange(this);
}

void TSortSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TSortSettings*>(source);
  if (!s) return;
  // Copies every field of the shared data part at once; the glyphs below are assigned into this
  // object's own bitmaps.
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

AnsiString TSortSettings::SaveToString() const {
  if (IndexShow) return "i;" + (Indexes ? Indexes->SaveToString() : AnsiString());
  // A descending sort on column 3 gives "d3", an ascending one "u3".
  return (Direction == sdDescending ? "d" : "u") + IntToStr(Column);
}

void TSortSettings::LoadFromString(const AnsiString& value) {
  if (value.empty()) return;
  SetShow(true);
  // A one-character value raises only after the indicator has been switched on.
  if (value.size() < 2) throw Exception("Invalid sort settings specifier");
  if (value.find("i;") != AnsiString::npos) {
    IndexShow = true;
    if (Indexes) Indexes->LoadFromString(std::string_view(value).substr(2));
    if (OnSort) OnSort(this, true);
    return;
  }
  IndexShow = false;
  Direction = value.find('u') != AnsiString::npos ? sdAscending : sdDescending;
  int col = 0, code = 0;
  // The digits after the first character give the column, so "d12" gives 12; if they do not parse,
  // Column stays as it was and no sort is asked for.
  Val(std::string_view(value).substr(1), col, code);
  if (code != 0) return;
  Column = col;
  if (OnSort) OnSort(this, false);
}

void TSortSettings::Remove() {
  Column = -1;
  if (Indexes) Indexes->Clear();
  if (OnHeaderChange) OnHeaderChange(this);
}

}  // namespace grid
