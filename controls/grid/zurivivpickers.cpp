// The grid's relays of the colour and image pickers' selections to its own
// events, with the current cell.
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/grid/zuriviv.h"

namespace grid {

void TZidAdorezErav::DoColorSelect(host::TObject* sender) {
  if (!OnColorSelect) return;
  // Only the colour picker raises this; any other sender has no colour to tell.
  auto* picker = dynamic_cast<dropdown::TDezAreveDedodaZiroVidu*>(sender);
  if (!picker) return;
  OnColorSelect(this, Col(), Row(), picker->SelectedColor(), picker->GetSelectedColorText());
}

void TZidAdorezErav::DoImageSelect(host::TObject* sender) {
  if (!OnImageSelect) return;
  auto* picker = dynamic_cast<dropdown::TRazUdoriVuderuDovaDeva*>(sender);
  if (!picker) return;
  OnImageSelect(this, Col(), Row(), picker->ItemIndex());
}

}  // namespace grid
