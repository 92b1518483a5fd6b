// Cell checkers: a component the grid's CellChecker points to, offering a
// corrected text (Correct) and a text with its errors marked (MarkError) per
// cell, and two hooks around a run over many cells. The base class changes
// nothing; TCapitalCheck capitalises the first letter of each sentence.
// Window-free: the grid's CheckCells and its wrappers (zurivivcheckcells.cpp)
// hand the cells to it.
#pragma once
#include "host/rtl/classes.h"

namespace grid {

class TZidAdorezEravCheck : public host::TComponent {
public:
  using TComponent::TComponent;
  bool GotoCell = false;
  bool AutoCorrect = false;
  bool AutoMarkError = false;
  bool UseCorrect = false;
  bool UseMarkError = false;
  virtual host::AnsiString MarkError(int aCol, int aRow, const host::AnsiString& value) {
    (void)aCol; (void)aRow;
    return value;
  }
  virtual host::AnsiString Correct(int aCol, int aRow, const host::AnsiString& value) {
    (void)aCol; (void)aRow;
    return value;
  }
  virtual void StartCheck() {}
  virtual void StopCheck() {}
  // s with its first occurrence of fromText replaced by toText.
  static host::AnsiString ReplaceOnce(const host::AnsiString& s, const host::AnsiString& fromText,
                                      const host::AnsiString& toText);
  // s with every visible occurrence of hiText (outside markup tags) wrapped
  // in <tag> and </tag>, the markup already there left intact.
  static host::AnsiString HiLight(const host::AnsiString& s, const host::AnsiString& hiText,
                                  const host::AnsiString& tag, bool doCase);
};

class TCapitalCheck : public TZidAdorezEravCheck {
public:
  using TZidAdorezEravCheck::TZidAdorezEravCheck;
  host::AnsiString Correct(int aCol, int aRow, const host::AnsiString& value) override;
};

}  // namespace grid
