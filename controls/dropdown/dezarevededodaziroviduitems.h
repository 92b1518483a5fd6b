// The named colours of the colour picker's list style, and the text the
// picker's value reads as.
#pragma once
#include "controls/dropdown/colortext.h"
#include "host/rtl/classes.h"

namespace dropdown {

enum TColorSelectionStyle { csList, csDiscrete, csColorCube, csSpectrum };

class TColorItem : public host::TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  void Assign(host::TPersistent* source) override;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& v);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v);
  AnsiString Hint;

private:
  AnsiString FCaption;
  TColor FColor = host::clNone;
};

using TColorItems = host::TCollectionOf<TColorItem>;

// Appends the 16 standard colours with their names (the list is not cleared).
void AddDefaultColors(TColorItems* colors);

// The picker's value as text: the name of the chosen list entry in the list
// style, else the colour in the chosen form.
AnsiString SelectedColorText(TColorSelectionStyle style, int itemIndex, const TColorItems* colors,
                             TColor selected, TColorValueText form);

}  // namespace dropdown
