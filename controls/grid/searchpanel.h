// The grid's search bar: TSearchPanel along the grid's bottom edge with its
// search edit (TRetEdit), the find-next, find-previous, highlight and close
// buttons and the match-case check box. The bar only relays what the user
// does to its events; the grid answers them (zurivivsearch.cpp).
#pragma once
#include "controls/grid/gridtypes.h"
#include "controls/grid/vizovabutton.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"

namespace grid {



class TZidAdorezErav;

// The search edit: Enter is find next and Ctrl+Enter find previous, and
// neither puts a line break into the text.
class TRetEdit : public host::TEdit {
public:
  explicit TRetEdit(host::TComponent* owner) : host::TEdit(owner) {}
  host::TNotifyEvent OnReturn;
  host::TNotifyEvent OnCtrlReturn;

protected:
  void CreateParams(host::TCreateParams& params) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMChar(host::TMessage& m) override;
  void WMGetDlgCode(host::TMessage& m) override;
};

// The bitmaps behind the bar's glyph names ("LGRARDOWN", "LGRARUP",
// "LGRCLOSE", "LGRHI" and their hot, down and disabled forms), drawn here:
// the library has no resource bitmaps. An unknown name leaves b empty.
void MakeSearchGlyph(host::TBitmap* b, const AnsiString& name);

class TSearchPanel : public host::TCustomPanel {
public:
  explicit TSearchPanel(host::TComponent* owner) : host::TCustomPanel(owner) {}
  void Create() override;
  ~TSearchPanel() override;

  host::TColor ColorTo() const { return FColorTo; }
  void SetColorTo(host::TColor c);
  host::TNotifyEvent OnForwardClick, OnBackwardClick, OnEditChange, OnHighlightClick, OnExitClick;

  TRetEdit* SearchEdit() const { return FSearchEdit; }
  TZurIvivButton* ForwardButton() const { return FForwardButton; }
  TZurIvivButton* BackwardButton() const { return FBackwardButton; }
  TZurIvivButton* CloseButton() const { return FCloseButton; }
  TZurIvivButton* HighlightButton() const { return FHighlightButton; }
  host::TCheckBox* MatchCase() const { return FMatchCase; }

  // The copies of the footer's texts that SearchChanged hands over.
  AnsiString FindNextCaption, FindPrevCaption, HighLightCaption, MatchCaseCaption;
  AnsiString HintClose, HintFindNext, HintFindPrev, HintHighlight;

  void EditChange(host::TObject* sender);
  void EditReturn(host::TObject* sender);
  void EditCtrlReturn(host::TObject* sender);
  void EditKeydown(host::TObject*, host::WORD&, host::TShiftState) {}
  void ForwardClick(host::TObject* sender);
  void BackwardClick(host::TObject* sender);
  void HighlightClick(host::TObject* sender);
  void ExitClick(host::TObject* sender);

  // x of a control laid out from the left edge, mirrored for a right-to-left bar.
  int PlaceX(int left, int width) const;
  // The host lays nothing out right to left.
  bool UseRightToLeftAlignment() const { return false; }

protected:
  void CreateWnd() override;
  void Paint() override;

private:
  TZidAdorezErav* FGrid = nullptr;
  host::TColor FColorTo = host::clNone;
  TRetEdit* FSearchEdit = nullptr;
  TZurIvivButton *FForwardButton = nullptr, *FBackwardButton = nullptr, *FCloseButton = nullptr,
                 *FHighlightButton = nullptr;
  host::TCheckBox* FMatchCase = nullptr;
};

}  // namespace grid
