// The search bar (searchpanel.h) and the grid's side of it: creating it,
// handing it the footer's settings, finding as the user types, the next and
// previous buttons, highlighting and closing, and keeping the last row
// reachable above the bar.
#include <algorithm>

#include "controls/dropdown/dropdownlooks.h"
#include "controls/grid/searchpanel.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

// ---- the edit ----------------------------------------------------------------------------------------------

void TRetEdit::CreateParams(TCreateParams& params) {
  TEdit::CreateParams(params);
  params.Style |= 4;   // multi-line: the edit is sent Enter instead of the form
}

void TRetEdit::WMGetDlgCode(TMessage& m) {
  TEdit::WMGetDlgCode(m);
  // The platform's multi-line edit asks for Enter; without it the form would
  // take Enter for its default button.
  if (GetWindowLong(Handle(), GWL_STYLE) & 4) m.Result |= DLGC_WANTALLKEYS;
}

void TRetEdit::WMKeyDown(TMessage& m) {
  if (m.WParam != VK_RETURN) {
    TEdit::WMKeyDown(m);
    return;
  }
  // Enter never reaches the edit itself.
  if (GetKeyState(VK_CONTROL) < 0) {
    if (OnCtrlReturn) OnCtrlReturn(this);
  } else if (OnReturn) {
    OnReturn(this);
  }
}

void TRetEdit::WMChar(TMessage& m) {
  if (m.WParam != 13 && m.WParam != 10) {
    TEdit::WMChar(m);
    return;
  }
  char key = static_cast<char>(m.WParam);
  if (OnKeyPress) OnKeyPress(this, key);
  m.Result = 0;
}

// ---- glyphs ------------------------------------------------------------------------------------------------

namespace {
// The key colour of a glyph: its top-left pixel is drawn as the button's face.
constexpr TColor kGlyphKey = clFuchsia;

void Fill(TCanvas* c, TColor color, TRect r) {
  c->Brush->SetColor(color);
  c->FillRect(r);
}

// A 12 x 12 arrow pointing down (or up) in ink.
void Arrow(TBitmap* b, bool down, TColor ink) {
  TCanvas* c = b->GetCanvas();
  Fill(c, ink, TRect{5, down ? 1 : 5, 7, down ? 7 : 11});   // the shaft
  for (int i = 0; i < 5; ++i) {
    const int y = down ? 6 + i : 5 - i;
    Fill(c, ink, TRect{1 + i, y, 11 - i, y + 1});
  }
}

void Cross(TBitmap* b, TColor ink) {
  TCanvas* c = b->GetCanvas();
  for (int i = 0; i < 8; ++i) {
    Fill(c, ink, TRect{1 + i, 1 + i, 3 + i, 2 + i});
    Fill(c, ink, TRect{8 - i, 1 + i, 10 - i, 2 + i});
  }
}

void Marker(TBitmap* b, TColor pen, TColor mark) {
  TCanvas* c = b->GetCanvas();
  Fill(c, mark, TRect{0, 8, 12, 12});
  for (int i = 0; i < 6; ++i) Fill(c, pen, TRect{3 + i, 6 - i, 6 + i, 8 - i});
}
}  // namespace

void MakeSearchGlyph(TBitmap* b, const AnsiString& name) {
  const bool close = name.rfind("LGRCLOSE", 0) == 0;
  const int size = close ? 10 : 12;
  const bool disabled = !close && name.size() > 2 && name.back() == 'D' && name != "LGRARDOWN";
  const TColor ink = disabled ? static_cast<TColor>(0x808080) : static_cast<TColor>(0x202020);
  b->SetSize(size, size);
  Fill(b->GetCanvas(), kGlyphKey, TRect{0, 0, size, size});
  if (name == "LGRARDOWN" || name == "LGRARDOWND") Arrow(b, true, ink);
  else if (name == "LGRARUP" || name == "LGRARUPD") Arrow(b, false, ink);
  else if (name == "LGRCLOSE") Cross(b, static_cast<TColor>(0x404040));
  else if (name == "LGRCLOSEH") Cross(b, clRed);
  else if (name == "LGRCLOSED") Cross(b, static_cast<TColor>(0x000080));
  else if (name == "LGRHI") Marker(b, ink, clYellow);
  else if (name == "LGRHID") Marker(b, ink, static_cast<TColor>(0xC0C0C0));
  else b->SetSize(0, 0);
}

// ---- the bar -----------------------------------------------------------------------------------------------

void TSearchPanel::Create() {
  TCustomPanel::Create();
  FGrid = dynamic_cast<TZidAdorezErav*>(Owner());
  if (!FGrid) throw Exception("The search panel belongs to a grid");
  FBevelOuter = bvNone;
  FSearchEdit = New<TRetEdit>(this);
  FForwardButton = New<TZurIvivButton>(this);
  FBackwardButton = New<TZurIvivButton>(this);
  FCloseButton = New<TZurIvivButton>(this);
  FHighlightButton = New<TZurIvivButton>(this);
  FMatchCase = New<TCheckBox>(this);
  for (TControl* c : std::initializer_list<TControl*>{FSearchEdit, FForwardButton, FBackwardButton, FCloseButton,
                                                      FHighlightButton, FMatchCase})
    c->SetParent(this);
}

TSearchPanel::~TSearchPanel() = default;

void TSearchPanel::SetColorTo(TColor c) {
  FColorTo = c;
  Invalidate();
}

int TSearchPanel::PlaceX(int left, int width) const {
  return UseRightToLeftAlignment() ? Width() - width - left : left;
}

void TSearchPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  auto place = [this](TControl* c, int left, int top, int width, int height) {
    c->SetBounds(PlaceX(left, width), top, width, height);
  };
  auto glyph = [](TBitmap* into, const char* name) { MakeSearchGlyph(into, name); };
  auto hint = [](TControl* c, const AnsiString& h) {
    c->Hint = h;
    c->SetShowHint(!h.empty());
  };

  place(FSearchEdit, 25, 6, 110, FSearchEdit->Height());
  FSearchEdit->OnChange = [this](TObject* s) { EditChange(s); };
  FSearchEdit->OnReturn = [this](TObject* s) { EditReturn(s); };
  FSearchEdit->OnCtrlReturn = [this](TObject* s) { EditCtrlReturn(s); };
  FSearchEdit->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { EditKeydown(s, k, sh); };

  struct TCaptioned {
    TZurIvivButton* B;
    int Left;
    const AnsiString& Caption;
    const AnsiString& Hint;
    const char *Glyph, *Disabled;
    TNotifyEvent Click;
  } buttons[] = {
      {FForwardButton, 140, FindNextCaption, HintFindNext, "LGRARDOWN", "LGRARDOWND",
       [this](TObject* s) { ForwardClick(s); }},
      {FBackwardButton, 235, FindPrevCaption, HintFindPrev, "LGRARUP", "LGRARUPD",
       [this](TObject* s) { BackwardClick(s); }},
      {FHighlightButton, 330, HighLightCaption, HintHighlight, "LGRHI", "LGRHID",
       [this](TObject* s) { HighlightClick(s); }},
  };
  for (TCaptioned& b : buttons) {
    place(b.B, b.Left, 5, 90, 23);
    b.B->SetCaption(b.Caption);
    hint(b.B, b.Hint);
    b.B->OnClick = b.Click;
    glyph(b.B->GlyphDisabled(), b.Disabled);
    TBitmap g;
    glyph(&g, b.Glyph);
    b.B->SetGlyph(&g);
    b.B->SetEnabled(false);
    b.B->SetParentFont(true);
  }
  FHighlightButton->Style = tasCheck;
  FHighlightButton->Font()->SetStyle({});

  place(FCloseButton, 5, 7, 14, 14);
  hint(FCloseButton, HintClose);
  glyph(FCloseButton->GlyphHot(), "LGRCLOSEH");
  glyph(FCloseButton->GlyphDown(), "LGRCLOSED");
  {
    TBitmap g;
    glyph(&g, "LGRCLOSE");
    FCloseButton->SetGlyph(&g);
  }
  FCloseButton->OnClick = [this](TObject* s) { ExitClick(s); };
  FCloseButton->SetParentFont(true);

  const int boxLeft = FHighlightButton->Visible() ? 425 : 330;
  FMatchCase->SetBounds(PlaceX(boxLeft, FMatchCase->Width()), 8, FMatchCase->Width(), FMatchCase->Height());
  FMatchCase->SetCaption(MatchCaseCaption);

  if (FGrid->OnCreatedSearchFooter) FGrid->OnCreatedSearchFooter(FGrid);
}

void TSearchPanel::Paint() {
  TCustomPanel::Paint();
  TCanvasSaver saver(Canvas());
  TCanvas* cv = Canvas();
  const TRect r = ClientRect();
  if (FColorTo == clNone) {
    cv->Brush->SetStyle(bsSolid);
    cv->Brush->SetColor(Color());
    cv->FillRect(r);
  } else {
    dropdown::DrawGradient(cv, Color(), FColorTo, 32, r, false);
  }
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(1);
  cv->Pen->SetColor(FGrid->GridLineColor());
  cv->MoveTo(0, 0);
  cv->LineTo(Width(), 0);
}

void TSearchPanel::EditChange(TObject*) {
  const bool any = !FSearchEdit->GetText().empty();
  FForwardButton->SetEnabled(any);
  FBackwardButton->SetEnabled(any);
  FHighlightButton->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::EditReturn(TObject*) { ForwardClick(this); }
void TSearchPanel::EditCtrlReturn(TObject*) { BackwardClick(this); }
void TSearchPanel::ForwardClick(TObject*) { if (OnForwardClick) OnForwardClick(this); }
void TSearchPanel::BackwardClick(TObject*) { if (OnBackwardClick) OnBackwardClick(this); }
void TSearchPanel::HighlightClick(TObject*) { if (OnHighlightClick) OnHighlightClick(this); }
void TSearchPanel::ExitClick(TObject*) { if (OnExitClick) OnExitClick(this); }

// ---- the grid's side ---------------------------------------------------------------------------------------

void TZidAdorezErav::CreateSearchPanel() {
  FSearchPanel = New<TSearchPanel>(this);
  FSearchPanel->SetVisible(false);
  FSearchPanel->SetAlign(alBottom);
  FSearchPanel->SetHeight(0);
  FSearchPanel->SetBorderWidth(0);
  FSearchPanel->OnEditChange = [this](TObject* s) { SearchEditChange(s); };
  FSearchPanel->OnBackwardClick = [this](TObject* s) { SearchBackward(s); };
  FSearchPanel->OnForwardClick = [this](TObject* s) { SearchForward(s); };
  FSearchPanel->OnExitClick = [this](TObject* s) { SearchExit(s); };
  FSearchPanel->OnHighlightClick = [this](TObject* s) { SearchHighLight(s); };
  FSearchPanel->SetParent(this);
}

int TZidAdorezErav::CoveredBottom() const {
  return FSearchPanel && FSearchPanel->Visible() ? FSearchPanel->Height() : 0;
}

void TZidAdorezErav::DoSearchFooterAction(const AnsiString& value, int aCol, int aRow, TSearchAction action) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, value, aCol, aRow, action);
}

bool TZidAdorezErav::SearchHighlighting() const {
  return FSearchPanel && FSearchPanel->HighlightButton()->Down();
}

TFindParameters TZidAdorezErav::SearchFindParams(bool typed) {
  const TSearchFooter* sf = FSearchFooter;
  TFindParameters p = FindSet({fnAutoGoto});
  // Highlighted cells carry their marks as tags.
  if (SearchHighlighting()) p |= FindSet({fnIgnoreHTMLTags});
  if (FSearchPanel->MatchCase()->Checked()) p |= FindSet({fnMatchCase});
  if (sf->SearchActiveColumnOnly) p |= FindSet({fnFindInCurrentCol});
  if (sf->SearchMatchStart) p |= FindSet({fnMatchStart});
  if (typed) {
    if (sf->SearchFixedCells) p |= FindSet({fnIncludeFixed});
    if (sf->SearchHiddenRows) p |= FindSet({fnIncludeHiddenRows});
    if (sf->SearchDirection == sdLeftRight) p |= FindSet({fnDirectionLeftRight});
  }
  if (sf->SearchColumn >= 0 && sf->SearchColumn < ColCount()) {
    FFindPresetCol = sf->SearchColumn;
    p |= FindSet({fnFindInPresetCol});
  }
  return p;
}

void TZidAdorezErav::SearchScrollMargin(int f) {
  const int vr = VisibleRowCount();
  if (Row() > TopRow() + vr - f - 2 && RowCount() > vr + FixedRows() + f) SetTopRow(TopRow() + 2);
}

void TZidAdorezErav::SearchEditChange(TObject*) {
  TRetEdit* edit = FSearchPanel->SearchEdit();
  const AnsiString text = edit->GetText();
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  if (!defaultSearch || !FSearchFooter->AutoSearch) return;
  FFindParams = SearchFindParams(true);
  if (text.empty()) {
    edit->SetColor(clWindow);
    UnHilightInGrid(false);
  } else {
    // A new search from the first cell.
    FFindPos = Find(TPoint{-1, -1}, text, FFindParams);
    DoSearchFooterAction(text, FFindPos.X, FFindPos.Y, saFindFirst);
    edit->SetColor(FFindPos.X < 0 ? clRed : clWindow);
    if (FFindPos.X >= 0) ScrollInView(FFindPos.X, FFindPos.Y);
    UnHilightInGrid(false);
    if (FFindPos.X >= 0 && SearchHighlighting()) HilightInGrid(false, false, text);
  }
  SearchScrollMargin(FFloatingFooter->Visible() ? 1 : 0);
}

void TZidAdorezErav::SearchStep(bool backward) {
  const AnsiString text = FSearchPanel->SearchEdit()->GetText();
  if (!FSearchFooter->AutoSearch) {
    // A changed text starts from the first cell again.
    if (FSearchFooter->FLastSearch != text) FFindPos = TPoint{-1, -1};
    FSearchFooter->FLastSearch = text;
  }
  TFindParameters p = SearchFindParams(false);
  if (backward) p |= FindSet({fnBackward});
  FFindPos = Find(FFindPos, text, p);
  if (!backward) {
    if (FFindPos.X >= 0) ScrollInView(FFindPos.X, FFindPos.Y);
    SearchScrollMargin(0);
  } else {
    SearchScrollMargin(0);
    if (FFindPos.X >= 0) ScrollInView(FFindPos.X, FFindPos.Y);
  }
  DoSearchFooterAction(text, FFindPos.X, FFindPos.Y, backward ? saFindPrevious : saFindNext);
  FSearchPanel->Invalidate();
}

void TZidAdorezErav::SearchForward(TObject*) { SearchStep(false); }
void TZidAdorezErav::SearchBackward(TObject*) { SearchStep(true); }

void TZidAdorezErav::SearchHighLight(TObject*) {
  if (SearchHighlighting()) HilightInGrid(false, false, FSearchPanel->SearchEdit()->GetText());
  else UnHilightInGrid(false);
}

void TZidAdorezErav::SearchExit(TObject*) {
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  FSearchFooter->SetVisible(false);
}

void TZidAdorezErav::SearchChanged(TObject*) {
  TSearchPanel* p = FSearchPanel;
  if (!p || IsDestroying()) return;
  const TSearchFooter* sf = FSearchFooter;
  // 1. A bar going away takes its highlights with it.
  if (SearchHighlighting() && p->Visible() && !sf->GetVisible()) UnHilightInGrid(false);
  // 2. Colours, texts, font.
  p->SetColor(sf->GetColor());
  p->SetColorTo(sf->GetColorTo());
  p->FindNextCaption = sf->GetFindNextCaption();
  p->FindPrevCaption = sf->GetFindPrevCaption();
  p->HighLightCaption = sf->GetHighLightCaption();
  p->MatchCaseCaption = sf->GetMatchCaseCaption();
  p->HintClose = sf->GetHintClose();
  p->HintFindNext = sf->GetHintFindNext();
  p->HintFindPrev = sf->GetHintFindPrev();
  p->HintHighlight = sf->GetHintHighlight();
  p->ForwardButton()->SetCaption(p->FindNextCaption);
  p->BackwardButton()->SetCaption(p->FindPrevCaption);
  p->HighlightButton()->SetCaption(p->HighLightCaption);
  p->MatchCase()->SetCaption(p->MatchCaseCaption);
  p->SetFont(sf->Font());
  // 3. The buttons' look.
  TZurIvivButton* captioned[] = {p->ForwardButton(), p->BackwardButton(), p->HighlightButton()};
  const TControlStyle style = FControlLook->GetControlStyle();
  for (TZurIvivButton* b : captioned) {
    if (style == csFlat) {
      b->SetFlat(true);
    } else if ((style == csWinXP || style == csTheme) && !AutoThemeAdapt()) {
      b->AutoXPStyle = true;
      b->SetFlat(false);
    } else if (style == csClassic) {
      b->AutoXPStyle = false;
      b->SetFlat(false);
    }
    if (AutoThemeAdapt()) {
      b->AutoThemeAdapt = true;
      b->SetFlat(true);
    }
  }
  // 4. Which controls show, and their hints.
  p->HighlightButton()->SetVisible(sf->GetShowHighLight());
  p->CloseButton()->SetVisible(sf->GetShowClose());
  p->MatchCase()->SetVisible(sf->GetShowMatchCase());
  p->BackwardButton()->SetVisible(sf->GetShowFindPrev());
  p->ForwardButton()->SetVisible(sf->GetShowFindNext());
  auto hint = [](TControl* c, const AnsiString& h) {
    c->Hint = h;
    c->SetShowHint(!h.empty());
  };
  hint(p->CloseButton(), p->HintClose);
  hint(p->ForwardButton(), p->HintFindNext);
  hint(p->BackwardButton(), p->HintFindPrev);
  hint(p->HighlightButton(), p->HintHighlight);
  // 5. Places and heights.
  TCheckBox* box = p->MatchCase();
  box->SetBounds(p->PlaceX(sf->GetShowHighLight() ? 425 : 330, box->Width()), box->Top(), box->Width(),
                 box->Visible() ? 17 : 0);
  for (TZurIvivButton* b : captioned) b->SetHeight(b->Visible() ? 23 : 0);
  p->SetHeight(sf->GetVisible() ? 32 : 0);
  p->SetVisible(sf->GetVisible());
  // The rows above the bar are counted again.
  UpdateScrollBars();
  Invalidate();
  // 6.
  if (sf->GetVisible()) ScrollToLastRow();
}

void TZidAdorezErav::FocusSearchEdit() {
  TRetEdit* edit = FSearchPanel->SearchEdit();
  if (edit->CanFocus()) edit->SetFocus();
}

// The bar's buttons answer their accelerators ("Find &next") here, from
// anywhere on the form; the message goes no further, so the buttons never
// see it themselves.
void TZidAdorezErav::CMDialogChar(TMessage& m) {
  m.Result = 0;
  if (!FSearchFooter->GetVisible() || !FSearchPanel) return;
  const WORD ch = static_cast<WORD>(m.WParam);
  auto takes = [ch](TZurIvivButton* b) { return b->Visible() && b->Enabled() && IsAccel(ch, b->Caption()); };
  if (takes(FSearchPanel->ForwardButton())) {
    SearchForward(this);
  } else if (takes(FSearchPanel->BackwardButton())) {
    SearchBackward(this);
  } else if (TZurIvivButton* hi = FSearchPanel->HighlightButton(); takes(hi)) {
    // As a click would: the toggle flips, then the grid follows it.
    hi->SetDown(!hi->Down());
    SearchHighLight(this);
  } else {
    return;
  }
  m.Result = 1;
}

bool TZidAdorezErav::IsScrolledToLastRow() {
  if (!FSearchFooter->GetVisible() || RowCount() == 0) return true;
  if (TopRow() + VisibleRowCount() < RowCount() - 1) return false;
  const TRect last = CellRect(0, RowCount() - 1);
  return last.Bottom > last.Top && last.Bottom < ClientHeight() - FSearchPanel->Height() + 2;
}

void TZidAdorezErav::ScrollToLastRow() {
  if (!FSearchFooter->GetVisible()) return;
  // One row at a time; a top row that no longer moves ends it.
  while (!IsScrolledToLastRow() && TopRow() < RowCount() - 1) {
    const int top = TopRow();
    SetTopRow(top + 1);
    if (TopRow() == top) break;
  }
}

}  // namespace grid
