// The wide string list the Unicode editors keep their items in: TWideStrings,
// an abstract list of UTF-16 strings with objects, comma text, names and
// values and its own streaming property "WideStrings"; TAnsiStringsForWideStrings,
// the 8-bit view of such a list; and LocaleCompareWide, the comparison of wide
// texts that ignores letter case. Window-free: a concrete list supplies the
// storage (the Unicode combo box's TComboBoxStrings, lgruni.h).
#pragma once
#include <cstdint>

#include "host/rtl/classes.h"
#include "host/rtl/filer.h"

namespace grid {

using LCID = std::uint32_t;
// The user's locale; comparisons here do not depend on it (see LocaleCompareWide).
LCID GetUserDefaultLCID();

// Below 0, 0 or above 0: the texts compared code point by code point after
// folding letter case (host::WideFoldChar: Latin, Greek, Cyrillic). The
// locale is taken and not used: the same two texts compare the same way on
// every desktop.
int LocaleCompareWide(const host::WideString& a, const host::WideString& b, LCID locale);

// The abstract-method error of the run-time library.
class EAbstractError : public host::Exception {
public:
  using host::Exception::Exception;
};

class TWideStrings;

// The list seen as 8-bit strings: each string converted to Windows-1252
// ("?" for a character it lacks) on the way out, widened on the way in.
class TAnsiStringsForWideStrings : public host::TStrings {
public:
  explicit TAnsiStringsForWideStrings(TWideStrings* wide) : FWideStrings(wide) {}
  int Count() const override;
  host::AnsiString Get(int i) const override;
  host::TObject* GetObject(int i) const override;
  void PutObject(int i, host::TObject* obj) override;
  void Clear() override;
  void Delete(int i) override;
  void Insert(int i, const host::AnsiString& s) override;
private:
  TWideStrings* FWideStrings;
};

class TWideStrings : public host::TPersistent {
public:
  TWideStrings();
  ~TWideStrings() override;

  void Assign(host::TPersistent* source) override;
  void DefineProperties(host::TFiler* filer) override;

  virtual host::WideString Get(int index) const;
  virtual int GetCapacity() const;
  virtual int GetCount() const;
  virtual host::TObject* GetObject(int index) const;
  virtual host::WideString GetTextStr() const;
  virtual void Put(int index, const host::WideString& s);
  virtual void PutObject(int index, host::TObject* obj);
  virtual void SetCapacity(int n);
  virtual void SetTextStr(const host::WideString& value);
  virtual void SetUpdateState(bool updating);
  virtual void SetLanguage(LCID value);
  virtual int Add(const host::WideString& s);
  virtual int AddObject(const host::WideString& s, host::TObject* obj);
  virtual void AddStrings(const host::TStrings& strings);
  virtual void AddStrings(const TWideStrings& strings);
  virtual void Clear();
  virtual void Delete(int index);
  virtual void Exchange(int index1, int index2);
  // A new zero-terminated copy of Text; the caller frees it with WideFreeText.
  virtual char16_t* GetText() const;
  virtual int IndexOf(const host::WideString& s) const;
  virtual void Insert(int index, const host::WideString& s);
  virtual void Move(int curIndex, int newIndex);
  virtual void SetText(const char16_t* text);

  void BeginUpdate();
  void EndUpdate();
  void Append(const host::WideString& s) { Add(s); }
  bool Equals(const TWideStrings& list) const;
  [[noreturn]] void Error(const host::AnsiString& msg, int data) const;
  int IndexOfName(const host::WideString& name) const;
  int IndexOfObject(host::TObject* obj) const;
  void InsertObject(int index, const host::WideString& s, host::TObject* obj);
  host::WideString GetCommaText() const;
  void SetCommaText(const host::WideString& value);
  host::WideString GetName(int index) const;
  host::WideString GetValue(const host::WideString& name) const;
  void SetValue(const host::WideString& name, const host::WideString& value);

  // The properties over the operations.
  host::WideString Strings(int index) const { return Get(index); }
  host::TObject* Objects(int index) const { return GetObject(index); }
  int Count() const { return GetCount(); }
  int Capacity() const { return GetCapacity(); }
  host::WideString Names(int index) const { return GetName(index); }
  host::WideString Values(const host::WideString& name) const { return GetValue(name); }
  host::WideString CommaText() const { return GetCommaText(); }
  host::WideString Text() const { return GetTextStr(); }
  LCID Language() const { return FLanguage; }
  TAnsiStringsForWideStrings* AnsiStrings() const { return FAnsiStrings; }
  void SetAnsiStrings(host::TStrings* value) { FAnsiStrings->Assign(value); }

protected:
  void AssignTo(host::TPersistent* dest) override;
  void ReadData(host::TReader& reader);
  void WriteData(host::TWriter& writer) const;
  int FUpdateCount = 0;
private:
  TAnsiStringsForWideStrings* FAnsiStrings = nullptr;
  LCID FLanguage = 0;
};

// The zero-terminated wide buffers of GetText: the byte size of the text
// sits in the four bytes before it.
char16_t* WideAllocText(size_t units);
void WideFreeText(char16_t* text);
// Wraps s in double quotes with each double quote inside doubled.
host::WideString WideQuoteText(const host::WideString& s);
// Reads a quoted string from text at pos (which holds the opening quote) up
// to its closing quote, a doubled quote standing for one; pos ends after it.
host::WideString WideUnquoteText(const host::WideString& text, size_t& pos);

}  // namespace grid
