#include "controls/grid/zurivivoptions.h"

namespace grid {

using namespace host;

// ---- TColumnSize -------------------------------------------------------------------

void TColumnSize::SetStretch(bool v) {
  FStretch = v;
  if (OnChange) OnChange(this);
}

void TColumnSize::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TColumnSize*>(source);
  if (!s) return;
  Save = s->Save;
  Key = s->Key;
  Section = s->Section;
  Location = s->Location;
  FStretch = s->FStretch;
  StretchColumn = s->StretchColumn;
  SynchWithGrid = s->SynchWithGrid;
  SynchNormalCellsOnly = s->SynchNormalCellsOnly;
  Rows = s->Rows;
}

// ---- TNavigation -------------------------------------------------------------------

void TNavigation::SetAdvanceDirection(TAdvanceDirection v) {
  if (v == FAdvanceDirection) return;
  FAdvanceDirection = v;
  if (OnChange) OnChange(this);
}

void TNavigation::SetAdvanceInsert(bool v) {
  if (v == FAdvanceInsert) return;
  FAdvanceInsert = v;
  if (OnChange) OnChange(this);
}

void TNavigation::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TNavigation*>(source);
  if (!s) return;
  static_cast<TNavigationData&>(*this) = *s;
  // The two notifying properties are copied without their notice.
  FAdvanceDirection = s->FAdvanceDirection;
  FAdvanceInsert = s->FAdvanceInsert;
}

// ---- TMouseActions -----------------------------------------------------------------

TMouseActions::TMouseActions(TComponent* owner) : FOwner(owner) {}

void TMouseActions::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TMouseActions*>(source);
  if (!s) return;
  static_cast<TMouseActionsData&>(*this) = *s;
  FHotmailRowSelect = s->FHotmailRowSelect;
  FEditOnDblClickOnly = s->FEditOnDblClickOnly;
  FDisjunctRowSelect = s->FDisjunctRowSelect;
  FDisjunctColSelect = s->FDisjunctColSelect;
  FDisjunctCellSelect = s->FDisjunctCellSelect;
  FWheelAction = s->FWheelAction;
}

void TMouseActions::SetHotmailRowSelect(bool v) {
  FHotmailRowSelect = v;
  if (OnChange) OnChange(this);
}

void TMouseActions::SetEditOnDblClickOnly(bool v) {
  FEditOnDblClickOnly = v;
  if (v && OnEditOnDblClickOnly) OnEditOnDblClickOnly(this);
}

namespace {
bool Designing(TComponent* c) { return c && (c->ComponentState & csDesigning); }
}  // namespace

void TMouseActions::SetDisjunctRowSelect(bool v) {
  FDisjunctRowSelect = v;
  if (v && Designing(FOwner)) FDisjunctColSelect = FDisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctColSelect(bool v) {
  FDisjunctColSelect = v;
  if (v && Designing(FOwner)) FDisjunctRowSelect = FDisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctCellSelect(bool v) {
  FDisjunctCellSelect = v;
  if (v && Designing(FOwner)) FDisjunctRowSelect = FDisjunctColSelect = false;
}

void TMouseActions::SetWheelAction(TWheelAction v) {
  if (v == FWheelAction) return;
  FWheelAction = v;
  if (OnChange) OnChange(this);
}

// ---- TCellNode -----------------------------------------------------------------------

TCellNode::TCellNode() : FExpandGlyph(new TBitmap()), FContractGlyph(new TBitmap()) {}

TCellNode::~TCellNode() {
  delete FExpandGlyph;
  delete FContractGlyph;
}

void TCellNode::Repaint() {
  if (OnChange) OnChange(this);
}

void TCellNode::SetNodeType(TNodeType v) { if (v != FNodeType) { FNodeType = v; Repaint(); } }
void TCellNode::SetNodeIndent(int v) { if (v != FNodeIndent) { FNodeIndent = v; Repaint(); } }
void TCellNode::SetShowTree(bool v) { if (v != FShowTree) { FShowTree = v; Repaint(); } }
void TCellNode::SetShowTreeFull(bool v) { if (v != FShowTreeFull) { FShowTreeFull = v; Repaint(); } }
void TCellNode::SetTreeColor(TColor v) { if (v != FTreeColor) { FTreeColor = v; Repaint(); } }
void TCellNode::SetExpandGlyph(TBitmap* b) { FExpandGlyph->Assign(b); }
void TCellNode::SetContractGlyph(TBitmap* b) { FContractGlyph->Assign(b); }

void TCellNode::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TCellNode*>(source);
  if (!s) return;
  Color = s->Color;
  NodeColor = s->NodeColor;
  FNodeType = s->FNodeType;
  FNodeIndent = s->FNodeIndent;
  FShowTree = s->FShowTree;
  FShowTreeFull = s->FShowTreeFull;
  FTreeColor = s->FTreeColor;
  ExpandOne = s->ExpandOne;
  FExpandGlyph->Assign(s->FExpandGlyph);
  FContractGlyph->Assign(s->FContractGlyph);
}

// ---- THTMLSettings -----------------------------------------------------------------

void THTMLSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<THTMLSettings*>(source);
  if (!s) return;
  static_cast<THTMLSettingsData&>(*this) = *s;
  FColWidths->Assign(s->FColWidths);
}

// ---- TPrintSettings ----------------------------------------------------------------

TPrintSettings::TPrintSettings()
    : FFont(new TFont()), FFixedFont(new TFont()), FHeaderFont(new TFont()),
      FFooterFont(new TFont()), FTitleLines(new TStringList()) {}

TPrintSettings::~TPrintSettings() {
  delete FFont;
  delete FFixedFont;
  delete FHeaderFont;
  delete FFooterFont;
  delete FTitleLines;
}

void TPrintSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TPrintSettings*>(source);
  if (!s) throw EConvertError("Invalid class typecast");
  static_cast<TPrintSettingsData&>(*this) = *s;
  FFont->Assign(s->FFont);
  FFixedFont->Assign(s->FFixedFont);
  FHeaderFont->Assign(s->FHeaderFont);
  FFooterFont->Assign(s->FFooterFont);
  FTitleLines->Assign(s->FTitleLines);
}

// ---- TBackGround --------------------------------------------------------------------

TBackGround::TBackGround() : FBitmap(new TBitmap()) {}
TBackGround::~TBackGround() { delete FBitmap; }
void TBackGround::Changed() { if (OnChange) OnChange(this); }
void TBackGround::SetTop(int v) { FTop = v; Changed(); }
void TBackGround::SetLeft(int v) { FLeft = v; Changed(); }
void TBackGround::SetDisplay(TBackGroundDisplay v) { FDisplay = v; Changed(); }
void TBackGround::SetCells(TBackGroundCells v) { FCells = v; Changed(); }
void TBackGround::SetBitmap(TBitmap* b) { FBitmap->Assign(b); Changed(); }
void TBackGround::SetColor(TColor c) { FColor = c; Changed(); }
void TBackGround::SetColorTo(TColor c) { FColorTo = c; Changed(); }
bool TBackGround::HasPicture() const { return FBitmap->GetWidth() > 0 && FBitmap->GetHeight() > 0; }

// ---- TBands -----------------------------------------------------------------------------

// Colours and lengths of inactive bands show nowhere.
void TBands::Changed() { if (FActive && OnChange) OnChange(this); }

void TBands::SetActive(bool v) {
  FActive = v;
  if (OnChange) OnChange(this);
}
void TBands::SetPrimaryColor(TColor c) { FPrimaryColor = c; Changed(); }
void TBands::SetSecondaryColor(TColor c) { FSecondaryColor = c; Changed(); }
void TBands::SetPrimaryLength(int v) {
  FPrimaryLength = v;
  FTotalLength = FPrimaryLength + FSecondaryLength;
  Changed();
}
void TBands::SetSecondaryLength(int v) {
  FSecondaryLength = v;
  FTotalLength = FPrimaryLength + FSecondaryLength;
  Changed();
}

void TBands::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TBands*>(source);
  if (!s) return;
  FActive = s->FActive;
  FPrimaryColor = s->FPrimaryColor;
  FPrimaryLength = s->FPrimaryLength;
  FSecondaryColor = s->FSecondaryColor;
  FSecondaryLength = s->FSecondaryLength;
  FTotalLength = FPrimaryLength + FSecondaryLength;
  Print = s->Print;
}

// ---- TControlLook -------------------------------------------------------------------------

TControlLook::TControlLook(TPersistent* owner)
    : FHeader(new dropdown::THeaderAppearance(owner)), FFooter(new dropdown::TFooterAppearance(owner)) {
  for (auto& g : FGlyphs) g = new TBitmap();
  for (auto& c : FFixed) c = clNone;
}

TControlLook::~TControlLook() {
  for (auto* g : FGlyphs) delete g;
  delete FHeader;
  delete FFooter;
}

void TControlLook::Changed() { if (OnChange) OnChange(this); }

void TControlLook::SetGlyph(int i, TBitmap* b) {
  FGlyphs[i]->Assign(b);
  Changed();
}

void TControlLook::SetFixedGradient(TFixedGradientRole role, TColor c) {
  FFixed[role] = c;
  if (c != clNone && OnFixedGradientChange) OnFixedGradientChange(this, role, c);
}

void TControlLook::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TControlLook*>(source);
  if (!s) return;
  FCheckSize = s->FCheckSize;
  FRadioSize = s->FRadioSize;
  FControlStyle = s->FControlStyle;
  FColor = s->FColor;
  FCommentColor = s->FCommentColor;
  FFlatButton = s->FFlatButton;
  FNoDisabledCheckRadioLook = s->FNoDisabledCheckRadioLook;
  FNoDisabledButtonLook = s->FNoDisabledButtonLook;
  FProgressBorderColor = s->FProgressBorderColor;
  FProgressMarginX = s->FProgressMarginX;
  FProgressMarginY = s->FProgressMarginY;
  FProgressXP = s->FProgressXP;
  FDropDownAlwaysVisible = s->FDropDownAlwaysVisible;
  FSpinButtonsAlwaysVisible = s->FSpinButtonsAlwaysVisible;
  CheckAlwaysActive = s->CheckAlwaysActive;
  RadioAlwaysActive = s->RadioAlwaysActive;
  FixedDropDownButton = s->FixedDropDownButton;
  for (int i = 0; i < 4; ++i) FGlyphs[i]->Assign(s->FGlyphs[i]);
  for (int i = 0; i < fgCount; ++i) FFixed[i] = s->FFixed[i];
  FHeader->Assign(s->FHeader);
  FFooter->Assign(s->FFooter);
}

// ---- small ones --------------------------------------------------------------------------------

void TGrouping::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TGrouping*>(source)) static_cast<TGroupingData&>(*this) = *s;
}

void TShowModified::SetColor(TColor c) {
  FColor = c;
  if (OnChange) OnChange(this);
}

void TShowModified::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TShowModified*>(source);
  if (!s) return;
  Enabled = s->Enabled;
  FColor = s->FColor;
}

void TDragScrollDelays::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TDragScrollDelays*>(source)) {
    InitialDelay = s->InitialDelay;
    RepeatDelay = s->RepeatDelay;
  }
}

void TDragScrollMargins::Assign(TPersistent* source) {
  if (auto* s = dynamic_cast<TDragScrollMargins*>(source)) {
    TopMargin = s->TopMargin;
    BottomMargin = s->BottomMargin;
    LeftMargin = s->LeftMargin;
    RightMargin = s->RightMargin;
  }
}

TDragScrollOptions::~TDragScrollOptions() {
  delete FDelays;
  delete FMargins;
}

void TDragScrollOptions::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TDragScrollOptions*>(source);
  if (!s) return;
  Active = s->Active;
  FDelays->Assign(s->FDelays);
  FMargins->Assign(s->FMargins);
}

// ---- TGridProgressAppearance -------------------------------------------------------------------

TGridProgressAppearance::TGridProgressAppearance() {
  const TColor colors[pcColorCount] = {clRed,    clBlue,   clNone,   clWindowText, clLime,
                                       0xE1FFE1, clYellow, 0xCAFFFF, 0x53A9FF,     0xA8D3FF,
                                       clRed,    0xCACAFF, clBlack};
  for (int i = 0; i < pcColorCount; ++i) FColors[i] = colors[i];
  FInts[piLevel1Perc] = 70;
  FInts[piLevel2Perc] = 90;
  FInts[piSteps] = 11;
  FBools[pbShowBorder] = false;
  FBools[pbStacked] = false;
  FBools[pbShowPercentage] = true;
  FBools[pbCompletionSmooth] = true;
  FBools[pbShowGradient] = true;
}

void TGridProgressAppearance::SetColor(TColorRole r, TColor c) {
  if (FColors[r] == c) return;
  FColors[r] = c;
  Changed();
}

void TGridProgressAppearance::SetInt(TIntRole r, int v) {
  if (FInts[r] == v) return;
  FInts[r] = v;
  Changed();
}

void TGridProgressAppearance::SetBool(TBoolRole r, bool v) {
  if (FBools[r] == v) return;
  FBools[r] = v;
  Changed();
}

void TGridProgressAppearance::SetStyle(TProgressStyle s) {
  if (FStyle == s) return;
  FStyle = s;
  Changed();
}

void TGridProgressAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TGridProgressAppearance*>(source);
  if (!s) return;
  for (int i = 0; i < pcColorCount; ++i) FColors[i] = s->FColors[i];
  for (int i = 0; i < piIntCount; ++i) FInts[i] = s->FInts[i];
  for (int i = 0; i < pbBoolCount; ++i) FBools[i] = s->FBools[i];
  FStyle = s->FStyle;
  Changed();
}

}  // namespace grid
