// The typed input the typed edit (TLorEdit) and the drop-down edit share:
// the character filter of every edit type, the prefix and suffix rules of
// the keys, and the number helpers under them. The rules exist once, here;
// each edit answers the few questions ITypedInput asks (its settings, its
// value, how it writes its window) and says in TTypedRules where it differs.
#pragma once
#include <string_view>

#include "host/forms/StdCtrls.h"

namespace edit {

using host::AnsiString;

enum TLorEditType {
  etString, etNumeric, etFloat, etUppercase, etMixedCase, etLowerCase, etPassword, etMoney, etRange, etHex,
  etAlphaNumeric, etValidChars
};

struct TTypedRules {
  TLorEditType EditType = etString;
  int Precision = 0;
  int LengthLimit = 0;
  bool Signed = false;
  bool CanUndo = true;
  bool ForwardSpecialKeys = true;
  bool ExcelStyleDecimalSeparator = false;
  // Where the drop-down edit differs: its Backspace leaves the modified flag
  // alone, and its mixed case is the foundation's ShiftCase.
  bool BackspaceSetsModified = true;
  bool ShiftCaseMixed = false;
  AnsiString Prefix, Suffix, ValidChars;
};

class ITypedInput {
public:
  virtual host::TCustomEdit& TypedEdit() = 0;
  virtual TTypedRules TypedRules() const = 0;
  // The value between prefix and suffix (GetText).
  virtual AnsiString TypedValue() const = 0;
  // The edit's own SetText (formatting, prefix and suffix).
  virtual void TypedSetText(const AnsiString& value) = 0;
  // The whole window text, written as the filter's rewrites write it.
  virtual void TypedSetWindowText(const AnsiString& text) = 0;
  // The character handed to the host edit as typed.
  virtual void TypedPassChar(host::TMessage& m) = 0;
  virtual void TypedSetModified(bool v) = 0;
  virtual void TypedChange() = 0;
  // The steps after an accepted character.
  virtual void TypedFinishChar() = 0;
  virtual void TypedAutoSeparators() = 0;
  virtual void TypedSetSuppressChange(bool v) = 0;
  // The edit's OnKeyPress, for the Enter the filter reports and swallows.
  virtual void TypedKeyPress(char& key) = 0;
  // The edit's OnClipboardPaste with the value a paste would make.
  virtual bool TypedAllowPaste(const AnsiString& value) = 0;
  // A pasted number shown in the edit's own number format (SetFloat(GetFloat)).
  virtual void TypedReformatNumber() = 0;
  // What follows an accepted paste.
  virtual void TypedPasteDone() = 0;
  virtual void TypedSelectAll() = 0;

protected:
  ~ITypedInput() = default;
};

// Number kinds of a text, as the paste rules and type changes ask them.
enum : int { nkInteger = 0, nkDecimal = 1, nkOther = 2, nkHex = 5 };
int ClassifyNumber(std::string_view s);
// The text without the locale's thousand separators.
AnsiString WithoutThousands(std::string_view s);
// A value in Format's fixed ("f") or grouped ("n") form with the given
// decimals; a non-finite value shows as 0.
AnsiString FormatNumber(const char* kind, int precision, double v);
// The mixed-case form of a text (McDonald, Henry III).
AnsiString MixedCase(std::string_view s);
// More significant digits than a float keeps.
bool TooLongForFloat(std::string_view s);
// The hexadecimal number of a text: other characters count 0, summed in 32 bits.
int HexToInt(std::string_view s);

// WM_CHAR: the character filter of the edit type.
void TypedChar(ITypedInput& e, host::TMessage& m);
// An Escape the edit used for its undo (CMWantSpecialKey): the key is
// cleared and its character dropped, so that it never reaches the filter,
// which would mark the value just restored as modified again.
void TypedEscapeUsedUp(host::TMessage& m);
// WM_KEYDOWN's rules for prefix, suffix, Delete and Backspace, before the
// host edit handles the key; true when they used the key up (zeroed).
bool TypedKeyRules(ITypedInput& e, host::TMessage& m);
// After the host edit handled the key: money regrouped after a Delete, the
// caret kept out of the prefix.
void TypedKeyDone(ITypedInput& e, host::WORD key);

// WM_PASTE: the clipboard's first line, filtered by the edit type.
void TypedPaste(ITypedInput& e);
// The integer digits regrouped (money), the caret kept where it was.
void TypedRegroup(ITypedInput& e, bool autoThousandSeparator, double value);

// The left button pressed at (x, y) inside the selection of the focused
// edit: true when the press is held back (a drag may follow), and the
// release then puts the caret at the character under it.
bool TypedPressInSelection(ITypedInput& e, int x, int y);
int TypedCharFromPos(ITypedInput& e, int x, int y);
// After a release: the selection kept inside the value, off prefix and suffix.
void TypedClampSelection(ITypedInput& e);

int TypedFixedLength(const TTypedRules& r, std::string_view value);
int TypedDecimalPos(ITypedInput& e);
bool TypedAllowMin(const TTypedRules& r, char ch);
void TypedSelectAfterDecimal(ITypedInput& e);

}  // namespace edit
