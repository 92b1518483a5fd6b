// LorInputQuery: a modal input dialog around a typed edit, laid out in
// dialog units from the average character size of its font.
#pragma once
#include "controls/edit/loredit.h"

namespace edit {

struct TQueryParams {
  int Precision = 0;     // its low 16 bits become the edit's Precision
  bool Flat = false;
  int LengthLimit = 0;   // its low 16 bits become the edit's LengthLimit
  AnsiString Prefix;
  AnsiString Suffix;
};

// Shows the dialog with Value in the edit; true when it closed with OK, and
// then Value holds the edit's value. Params may be null.
bool LorInputQuery(TLorEditType editType, const TQueryParams* params, const AnsiString& caption,
                   const AnsiString& prompt, AnsiString& value);

}  // namespace edit
