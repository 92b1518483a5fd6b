// The settings of the grid's search bar: its texts, colours and font, which
// of its controls it shows, and where and how a search looks. A change of
// anything the bar shows is reported through OnChange; the search options
// are read when a search runs.
#pragma once
#include "controls/grid/gridtypes.h"
#include "host/rtl/classes.h"

namespace grid {

using host::TNotifyEvent;

enum TSearchDirection { sdTopBottom, sdLeftRight };
enum TSearchAction { saFindFirst, saFindPrevious, saFindNext };

class TSearchFooter : public host::TPersistent {
public:
  TSearchFooter();
  ~TSearchFooter() override;
  // Takes only another TSearchFooter, without a change notice.
  void Assign(host::TPersistent* source) override;

  // Notice only on a real change.
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool v) { SetOnChange(FVisible, v); }
  bool GetShowFindNext() const { return FShowFindNext; }
  void SetShowFindNext(bool v) { SetOnChange(FShowFindNext, v); }
  bool GetShowFindPrev() const { return FShowFindPrev; }
  void SetShowFindPrev(bool v) { SetOnChange(FShowFindPrev, v); }
  bool GetShowHighLight() const { return FShowHighLight; }
  void SetShowHighLight(bool v) { SetOnChange(FShowHighLight, v); }
  bool GetShowMatchCase() const { return FShowMatchCase; }
  void SetShowMatchCase(bool v) { SetOnChange(FShowMatchCase, v); }

  // Notice on every set.
  bool GetShowClose() const { return FShowClose; }
  void SetShowClose(bool v) { FShowClose = v; Changed(); }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor c) { FColor = c; Changed(); }
  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor c) { FColorTo = c; Changed(); }
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f);
  bool GetAutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool v) { FAutoThemeAdapt = v; Changed(); }
  const AnsiString& GetFindNextCaption() const { return FFindNextCaption; }
  void SetFindNextCaption(const AnsiString& s) { FFindNextCaption = s; Changed(); }
  const AnsiString& GetFindPrevCaption() const { return FFindPrevCaption; }
  void SetFindPrevCaption(const AnsiString& s) { FFindPrevCaption = s; Changed(); }
  const AnsiString& GetHighLightCaption() const { return FHighLightCaption; }
  void SetHighLightCaption(const AnsiString& s) { FHighLightCaption = s; Changed(); }
  const AnsiString& GetMatchCaseCaption() const { return FMatchCaseCaption; }
  void SetMatchCaseCaption(const AnsiString& s) { FMatchCaseCaption = s; Changed(); }
  const AnsiString& GetHintClose() const { return FHintClose; }
  void SetHintClose(const AnsiString& s) { FHintClose = s; Changed(); }
  const AnsiString& GetHintFindNext() const { return FHintFindNext; }
  void SetHintFindNext(const AnsiString& s) { FHintFindNext = s; Changed(); }
  const AnsiString& GetHintFindPrev() const { return FHintFindPrev; }
  void SetHintFindPrev(const AnsiString& s) { FHintFindPrev = s; Changed(); }
  const AnsiString& GetHintHighlight() const { return FHintHighlight; }
  void SetHintHighlight(const AnsiString& s) { FHintHighlight = s; Changed(); }

  // Read when a search runs; AutoSearch and SearchFixedCells are not
  // handed on by Assign.
  bool AutoSearch = true;
  int SearchColumn = -1;               // 0 or more: only this column
  bool SearchActiveColumnOnly = false;
  bool SearchMatchStart = false;
  bool SearchFixedCells = false;
  bool SearchHiddenRows = false;
  TSearchDirection SearchDirection = sdTopBottom;
  // The text of the last find next or previous while AutoSearch is off: a
  // different text starts from the first cell.
  AnsiString FLastSearch;

  TNotifyEvent OnChange;

private:
  void Changed() { if (OnChange) OnChange(this); }
  void SetOnChange(bool& field, bool v) {
    if (v == field) return;
    field = v;
    Changed();
  }
  bool FVisible = false;
  bool FShowClose = true, FShowFindNext = true, FShowFindPrev = true, FShowHighLight = true,
       FShowMatchCase = true;
  bool FAutoThemeAdapt = false;
  TColor FColor = host::clWhite, FColorTo = host::clBtnFace;
  host::TFont* FFont;
  AnsiString FFindNextCaption = "Find &next", FFindPrevCaption = "Find &previous",
             FHighLightCaption = "Highlight", FMatchCaseCaption = "Match case";
  AnsiString FHintClose = "Close", FHintFindNext = "Find next occurence",
             FHintFindPrev = "Find previous occurence", FHintHighlight = "Highlight occurences";
};

}  // namespace grid
