/*
 * Implements TWideStrings, an abstract list of UTF-16 strings with an object per item, where
 * derived classes supply Get, GetCount, Clear, Delete and Insert, and every other operation is
 * built from those. BeginUpdate and EndUpdate nest through a counter, so SetUpdateState runs only
 * when the first bracket opens and the last one closes. TAnsiStringsForWideStrings is an 8-bit
 * view that forwards each call to its wide list, converting the strings on each access. Line text,
 * comma text, name=value lookup and stream reading and writing are all done over the five basic
 * operations.
 */
#include "controls/grid/lgrunistrings.h"

#include <cstring>

using namespace host;

namespace grid {

// The desktop's user interface is Dutch.
LCID GetUserDefaultLCID() { return 0x0413; }

int LocaleCompareWide(const WideString& a, const WideString& b, LCID locale) {
  (void)locale;
  // The locale is ignored; every comparison is WideCompareText, which ignores letter case.
  return WideCompareText(a, b);
}

namespace {
// Declared noreturn, so the abstract methods need no return value.
[[noreturn]] void Abstract() { throw EAbstractError("Abstract Error"); }
// LF, VT, FF and CR, and the Unicode line and paragraph separators.
bool Terminator(char16_t c) { return (c >= 10 && c <= 13) || c == 0x2028 || c == 0x2029; }
// NUL is not blank; every other control character and the space are.
bool Blank(char16_t c) { return c >= 1 && c <= 32; }

// Brackets a list's changes; the list's EndUpdate runs when an exception passes.
class TWideUpdate {
public:
  // Brackets the list's changes for the lifetime of the scope.
  explicit TWideUpdate(TWideStrings& s) : FList(s) { FList.BeginUpdate(); }
  ~TWideUpdate() { FList.EndUpdate(); }
  TWideUpdate(const TWideUpdate&) = delete;
  TWideUpdate& operator=(const TWideUpdate&) = delete;
private:
  TWideStrings& FList;
};

class TAnsiUpdate {
public:
  explicit TAnsiUpdate(TStrings& s) : FList(s) { FList.BeginUpdate(); }
  ~TAnsiUpdate() { FList.EndUpdate(); }
  TAnsiUpdate(const TAnsiUpdate&) = delete;
  TAnsiUpdate& operator=(const TAnsiUpdate&) = delete;
private:
  TStrings& FList;
};
}  // namespace

// ---- TAnsiStringsForWideStrings ----------------------------------------------------------

int TAnsiStringsForWideStrings::Count() const { return FWideStrings->GetCount(); }
// Converted on every read; nothing is cached.
AnsiString TAnsiStringsForWideStrings::Get(int i) const { return WideToAnsi(FWideStrings->Get(i)); }
TObject* TAnsiStringsForWideStrings::GetObject(int i) const { return FWideStrings->GetObject(i); }
void TAnsiStringsForWideStrings::PutObject(int i, TObject* obj) { FWideStrings->PutObject(i, obj); }
void TAnsiStringsForWideStrings::Clear() { FWideStrings->Clear(); }
void TAnsiStringsForWideStrings::Delete(int i) { FWideStrings->Delete(i); }
void TAnsiStringsForWideStrings::Insert(int i, const AnsiString& s) { FWideStrings->Insert(i, AnsiToWide(s)); }

// ---- TWideStrings ----------------------------------------------------------------------------

TWideStrings::TWideStrings() : FAnsiStrings(new TAnsiStringsForWideStrings(this)), FLanguage(GetUserDefaultLCID()) {}

TWideStrings::~TWideStrings() { delete FAnsiStrings; }

WideString TWideStrings::Get(int index) const { (void)index; Abstract(); }
int TWideStrings::GetCount() const { Abstract(); }
void TWideStrings::Clear() { Abstract(); }
void TWideStrings::Delete(int index) { (void)index; Abstract(); }
void TWideStrings::Insert(int index, const WideString& s) { (void)index; (void)s; Abstract(); }

// No storage of its own, so the capacity is the count and SetCapacity does nothing.
int TWideStrings::GetCapacity() const { return GetCount(); }
void TWideStrings::SetCapacity(int n) { (void)n; }
TObject* TWideStrings::GetObject(int index) const { (void)index; return nullptr; }
void TWideStrings::PutObject(int index, TObject* obj) { (void)index; (void)obj; }
void TWideStrings::SetUpdateState(bool updating) { (void)updating; }
void TWideStrings::SetLanguage(LCID value) { FLanguage = value; }

int TWideStrings::Add(const WideString& s) {
  int n = GetCount();
  Insert(n, s);
  return n;
}

int TWideStrings::AddObject(const WideString& s, TObject* obj) {
  int i = Add(s);
  PutObject(i, obj);
  return i;
}

void TWideStrings::InsertObject(int index, const WideString& s, TObject* obj) {
  Insert(index, s);
  PutObject(index, obj);
}

// Delete then insert, carrying the item's object over to the new string.
void TWideStrings::Put(int index, const WideString& s) {
  TObject* obj = GetObject(index);
  Delete(index);
  InsertObject(index, s, obj);
}

void TWideStrings::Exchange(int index1, int index2) {
  TWideUpdate u(*this);
  // Index1's string and object are saved before they are overwritten.
  WideString s = Get(index1);
  TObject* o = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, s);
  PutObject(index2, o);
}

void TWideStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  TWideUpdate u(*this);
  WideString s = Get(curIndex);
  TObject* o = GetObject(curIndex);
  // newIndex counts in the list after removal: Move(0, 2) on a, b, c gives b, c, a.
  Delete(curIndex);
  InsertObject(newIndex, s, o);
}

void TWideStrings::BeginUpdate() {
  // Only the outermost bracket reaches SetUpdateState.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TWideStrings::EndUpdate() {
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TWideStrings::AddStrings(const TStrings& strings) {
  TWideUpdate u(*this);
  for (int i = 0; i < strings.Count(); ++i) AddObject(AnsiToWide(strings.Get(i)), strings.GetObject(i));
}

void TWideStrings::AddStrings(const TWideStrings& strings) {
  TWideUpdate u(*this);
  for (int i = 0; i < strings.GetCount(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

void TWideStrings::Assign(TPersistent* source) {
  if (auto* w = dynamic_cast<TWideStrings*>(source)) {
    // Assigning a list to itself would clear it before copying, so it returns at once.
    if (w == this) return;
    TWideUpdate u(*this);
    Clear();
    AddStrings(*w);
    return;
  }
  if (auto* a = dynamic_cast<TStrings*>(source)) {
    TWideUpdate u(*this);
    Clear();
    AddStrings(*a);
    return;
  }
  // Other sources go to the base Assign.
  TPersistent::Assign(source);
}

void TWideStrings::AssignTo(TPersistent* dest) {
  if (auto* w = dynamic_cast<TWideStrings*>(dest)) {
    TWideUpdate u(*w);
    w->Clear();
    w->AddStrings(*this);
    return;
  }
  if (auto* a = dynamic_cast<TStrings*>(dest)) {
    TAnsiUpdate u(*a);
    a->Clear();
    // Each string is narrowed to 8 bits; the objects are copied as pointers.
    for (int i = 0; i < GetCount(); ++i) a->AddObject(WideToAnsi(Get(i)), GetObject(i));
    return;
  }
  TPersistent::AssignTo(dest);
}

bool TWideStrings::Equals(const TWideStrings& list) const {
  int n = GetCount();
  if (n != list.GetCount()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != list.Get(i)) return false;
  return true;
}

void TWideStrings::Error(const AnsiString& msg, int data) const {
  // Every "%d" in the message is replaced by the number.
  throw EStringListError(StringReplaceAll(msg, "%d", IntToStr(data)));
}

int TWideStrings::IndexOf(const WideString& s) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (LocaleCompareWide(Get(i), s, FLanguage) == 0) return i;
  return -1;
}

int TWideStrings::IndexOfName(const WideString& name) const {
  for (int i = 0, n = GetCount(); i < n; ++i) {
    WideString s = Get(i);
    size_t p = s.find(u'=');
    // p > 0 skips lines starting with "=", which have no name.
    if (p != WideString::npos && p > 0 && LocaleCompareWide(s.substr(0, p), name, FLanguage) == 0) return i;
  }
  return -1;
}

int TWideStrings::IndexOfObject(TObject* obj) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == obj) return i;
  return -1;
}

WideString TWideStrings::GetName(int index) const {
  WideString s = Get(index);
  size_t p = s.find(u'=');
  return p == WideString::npos ? WideString() : s.substr(0, p);
}

WideString TWideStrings::GetValue(const WideString& name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  WideString s = Get(i);
  // The value starts after the name and the "="; "Key=Val" asked for "key" gives "Val", and "Key="
  // gives empty.
  return name.size() + 1 < s.size() ? s.substr(name.size() + 1) : WideString();
}

void TWideStrings::SetValue(const WideString& name, const WideString& value) {
  int i = IndexOfName(name);
  // An empty value deletes the pair; a name that is not present is appended.
  if (!value.empty()) {
    if (i < 0) i = Add(WideString());
    Put(i, name + u"=" + value);
  } else if (i >= 0) {
    Delete(i);
  }
}

WideString TWideStrings::GetTextStr() const {
  int n = GetCount();
  std::vector<WideString> lines(static_cast<size_t>(n));
  size_t total = 0;
  // Two extra units per line for the CR LF.
  for (int i = 0; i < n; ++i) total += (lines[size_t(i)] = Get(i)).size() + 2;
  WideString t;
  t.reserve(total);
  for (const WideString& l : lines) {
    t += l;
    // Every line, the last included, ends in CR LF; an empty list gives an empty string.
    t += u"\r\n";
  }
  return t;
}

void TWideStrings::SetTextStr(const WideString& value) {
  TWideUpdate u(*this);
  Clear();
  size_t i = 0, n = value.size();
  while (i < n) {
    size_t start = i;
    while (i < n && !Terminator(value[i])) ++i;
    Add(value.substr(start, i - start));
    if (i < n) {
      // CR LF counts as one break, and any other terminator alone is one: "a\r\n\r\nb" gives a,
      // empty, b.
      if (value[i] == 13 && i + 1 < n && value[i + 1] == 10) ++i;
      ++i;
    }
  }
}

char16_t* WideAllocText(size_t units) {
  // The byte count, terminator included, goes in a 4-byte prefix before the text; the pointer
  // returned is just past it.
  std::uint32_t bytes = static_cast<std::uint32_t>(units * 2);
  char* block = new char[4 + units * 2];
  std::memcpy(block, &bytes, 4);
  return reinterpret_cast<char16_t*>(block + 4);
}

void WideFreeText(char16_t* text) {
  // Steps back over the prefix, so only pointers from WideAllocText may be passed; null is
  // ignored.
  if (text) delete[] (reinterpret_cast<char*>(text) - 4);
}

char16_t* TWideStrings::GetText() const {
  WideString t = GetTextStr();
  char16_t* p = WideAllocText(t.size() + 1);
  std::copy(t.begin(), t.end(), p);
  p[t.size()] = 0;
  return p;
}

void TWideStrings::SetText(const char16_t* text) {
  WideString t;
  if (text)
    while (*text) t += *text++;
  SetTextStr(t);
}

WideString WideQuoteText(const WideString& s) {
  WideString out = u"\"";
  for (char16_t c : s) {
    out += c;
    // Each quote is doubled: a"b becomes "a""b".
    if (c == u'"') out += c;
  }
  out += u'"';
  return out;
}

// pos must point at the opening quote and ends just past the closing one; an unclosed quote runs
// to the end.
WideString WideUnquoteText(const WideString& text, size_t& pos) {
  WideString out;
  ++pos;   // the opening quote
  while (pos < text.size()) {
    char16_t c = text[pos++];
    if (c == u'"') {
      if (pos < text.size() && text[pos] == u'"') {
        out += c;
        ++pos;
        continue;
      }
      break;
    }
    out += c;
  }
  return out;
}

WideString TWideStrings::GetCommaText() const {
  int n = GetCount();
  // A single empty item is written as "" so it reads back as one item and not an empty list.
  if (n == 1 && Get(0).empty()) return u"\"\"";
  WideString out;
  for (int i = 0; i < n; ++i) {
    WideString s = Get(i);
    bool quote = false;
    for (char16_t c : s) {
      // The scan for characters that need quotes stops at an embedded NUL.
      if (c == 0) break;
      if (Blank(c) || c == u'"' || c == u',') {
        quote = true;
        break;
      }
    }
    if (i) out += u',';
    out += quote ? WideQuoteText(s) : s;
  }
  return out;
}

void TWideStrings::SetCommaText(const WideString& value) {
  TWideUpdate u(*this);
  Clear();
  size_t i = 0, n = value.size();
  while (i < n && Blank(value[i])) ++i;
  while (i < n) {
    WideString s;
    if (value[i] == u'"') {
      s = WideUnquoteText(value, i);
    } else {
      size_t start = i;
      while (i < n && value[i] > 32 && value[i] != u',') ++i;
      s = value.substr(start, i - start);
    }
    Add(s);
    while (i < n && Blank(value[i])) ++i;
    if (i < n && value[i] == u',') {
      ++i;
      while (i < n && Blank(value[i])) ++i;
    }
  }
}

// ---- streaming ------------------------------------------------------------------------------

void TWideStrings::DefineProperties(TFiler* filer) {
  bool doWrite;
  if (!filer->Ancestor) {
    // Without an ancestor, only a list that has items is written.
    doWrite = GetCount() > 0;
  } else {
    auto* anc = dynamic_cast<TWideStrings*>(filer->Ancestor);
    // An ancestor that is not a TWideStrings always leads to writing.
    doWrite = !anc || !Equals(*anc);
  }
  filer->DefineProperty(
      "WideStrings", [this](TReader& r) { ReadData(r); }, [this](TWriter& w) { WriteData(w); }, doWrite);
}

void TWideStrings::ReadData(TReader& reader) {
  reader.ReadListBegin();
  {
    TWideUpdate u(*this);
    Clear();
    while (!reader.EndOfList()) {
      TValueType v = reader.NextValue();
      // 8-bit string values are widened; any other value is read as a wide string.
      if (v == vaString || v == vaLString) Add(AnsiToWide(reader.ReadString()));
      else Add(reader.ReadWideString());
    }
  }
  reader.ReadListEnd();
}

void TWideStrings::WriteData(TWriter& writer) const {
  writer.WriteListBegin();
  // Items are always written as wide strings, whatever the reader accepts.
  for (int i = 0, n = GetCount(); i < n; ++i) writer.WriteWideString(Get(i));
  writer.WriteListEnd();
}

}  // namespace grid
