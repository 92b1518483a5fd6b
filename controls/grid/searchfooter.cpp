/*
 * Holds the search bar's settings and owns its font, allocated by the constructor and freed by the
 * destructor; setters raise OnChange, while Assign copies another footer's settings and font
 * without it.
 */
#include "controls/grid/searchfooter.h"

namespace grid {

using namespace host;

TSearchFooter::TSearchFooter() : FFont(new TFont()) {}

TSearchFooter::~TSearchFooter() { delete FFont; }

void TSearchFooter::SetFont(TFont* f) {
  // The font's attributes are copied into the owned object, so f stays the caller's.
  FFont->Assign(f);
  Changed();
}

void TSearchFooter::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TSearchFooter*>(source);
  if (!s) return;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FFindNextCaption = s->FFindNextCaption;
  FFindPrevCaption = s->FFindPrevCaption;
  FHighLightCaption = s->FHighLightCaption;
  FMatchCaseCaption = s->FMatchCaseCaption;
  FHintClose = s->FHintClose;
  FHintFindNext = s->FHintFindNext;
  FHintFindPrev = s->FHintFindPrev;
  FHintHighlight = s->FHintHighlight;
  FShowClose = s->FShowClose;
  FShowFindNext = s->FShowFindNext;
  FShowFindPrev = s->FShowFindPrev;
  FShowHighLight = s->FShowHighLight;
  FShowMatchCase = s->FShowMatchCase;
  SearchActiveColumnOnly = s->SearchActiveColumnOnly;
  SearchMatchStart = s->SearchMatchStart;
  SearchColumn = s->SearchColumn;
  SearchDirection = s->SearchDirection;
  SearchHiddenRows = s->SearchHiddenRows;
  FVisible = s->FVisible;
  // Copied by value, so no two footers share one font.
  FFont->Assign(s->FFont);
}

}  // namespace grid
