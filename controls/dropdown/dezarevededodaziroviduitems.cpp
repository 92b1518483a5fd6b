/*
 * Stores a caption, colour and hint for each list entry, and each setter reports a change only for
 * a new value. It also derives the picker's text from the style, the index and the colour.
 */
#include "controls/dropdown/dezarevededodaziroviduitems.h"

namespace dropdown {

using namespace host;

void TColorItem::SetCaption(const AnsiString& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed(false);
}

void TColorItem::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Changed(false);
}

void TColorItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TColorItem*>(source);
  // A source of another type goes to the base Assign.
  if (!s) return TCollectionItem::Assign(source);
  SetCaption(s->FCaption);
  SetColor(s->FColor);
  // The hint is copied directly and reports no change.
  Hint = s->Hint;
}

void AddDefaultColors(TColorItems* colors) {
  static const struct {
    const char* Name;
    TColor Color;
  } kDefaults[] = {
      {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
      {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
      {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
      {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
  };
  // Appends, so entries already in colors stay ahead of these.
  for (const auto& d : kDefaults) {
    TColorItem* item = colors->Add();
    item->SetCaption(d.Name);
    item->SetColor(d.Color);
  }
}

AnsiString SelectedColorText(TColorSelectionStyle style, int itemIndex, const TColorItems* colors,
                             TColor selected, TColorValueText form) {
  // An index out of range falls back to the colour text.
  if (style == csList && itemIndex >= 0 && itemIndex < colors->Count())
    return colors->Items(itemIndex)->GetCaption();
  return ColorValueText(selected, form);
}

}  // namespace dropdown
