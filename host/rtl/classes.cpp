/*
 * Implements the object model declared in classes.h. Objects are freed through Free, so
 * BeforeDestruction runs while overrides still dispatch. Components own their children and send
 * each other removal notices, and the list classes check indices and batch change events. TStrings
 * builds its text, delimited, name=value and stream forms from a few virtual primitives, which
 * TStringList supplies over a vector of string/object pairs, with optional sorting and object
 * ownership. TCollection items join their collection's vector in their constructor and leave it in
 * their destructor, so freeing an item is enough to remove it.
 */
#include "host/rtl/classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace host {

AnsiString TObject::ClassName() const {
  // typeid on *this gives the dynamic class, so a base-class method still names the most derived
  // type.
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled buffer is malloc'd by the ABI call and freed just below; when demangling fails
  // it is null and the mangled name is used instead.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  AnsiString name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Keeps only what follows the last "::", so "host::TStringList" becomes "TStringList"; a name
  // with no qualifier is returned whole.
  size_t colon = name.rfind("::");
  return colon == AnsiString::npos ? name : name.substr(colon + 2);
}

void Free(TObject* obj) {
  // Null is a no-op; BeforeDestruction must precede delete, because once the destructor chain
  // starts, virtual calls no longer reach overrides.
  if (!obj) return;
  obj->BeforeDestruction();
  delete obj;
}

// ---- TPersistent ------------------------------------------------------------------

void TPersistent::Assign(TPersistent* source) {
  // The source decides how to copy itself into this object; only when it cannot does the base
  // AssignTo below raise.
  if (source) {
    source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) {
  // The fallback when neither class knows how to copy; the message names both classes, or "nil"
  // for a null destination.
  AnsiString from = ClassName();
  throw EConvertError("Cannot assign a " + from + " to a " + (dest ? dest->ClassName() : AnsiString("nil")));
}

// ---- TComponent -------------------------------------------------------------------

// The owner takes the component at once, so it is freed with the owner even
// when its Create step never runs; the owner hears of it in Create, when a
// Notification handler can see the component's real class.
TComponent::TComponent(TComponent* owner) {
  if (owner) {
    owner->FComponents.push_back(this);
    FOwner = owner;
  }
}

void TComponent::Create() {
  // Runs once the object is fully constructed, so the owner's Notification sees the component's
  // real class through virtual dispatch.
  TPersistent::Create();
  if (FOwner) FOwner->Notification(this, opInsert);
}

TComponent::~TComponent() {
  // Reached without Free (a plain delete, or a failed Create): do the same
  // work, though overrides no longer dispatch.
  if (!(ComponentState & csDestroying)) TComponent::BeforeDestruction();
}

void TComponent::BeforeDestruction() {
  // The csDestroying flag makes this run once, whether reached from Free or from the destructor.
  if (ComponentState & csDestroying) return;
  ComponentState |= csDestroying;
  // Those who asked to hear of our end learn it while we are still whole.
  std::vector<TComponent*> notifies(FFreeNotifies.begin(), FFreeNotifies.end());
  FFreeNotifies.clear();
  for (TComponent* c : notifies) {
    // Drops the reverse link first, so the notified component never calls back into this one
    // later.
    c->FFreeNotifies.erase(this);
    c->Notification(this, opRemove);
  }
  // Owned components go last-created first, without telling us of each.
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    FComponents.pop_back();
    // Clearing the child's owner before freeing it stops the child from calling RemoveComponent on
    // this component as the child dies.
    c->FOwner = nullptr;
    Free(c);
  }
  // The owner's RemoveComponent sends opRemove to the owner and its components, then drops this
  // component from its list.
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // An empty name never matches, so unnamed components cannot be found by searching for "". Only
  // direct children are searched, in creation order, ignoring case.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (CompareText(c->Name, name) == 0) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* c) {
  // Null or already-owned components are ignored. Otherwise a component with another owner is
  // first removed there, so that owner gets opRemove before this one gets opInsert.
  if (!c || c->FOwner == this) return;
  if (c->FOwner) c->FOwner->RemoveComponent(c);
  FComponents.push_back(c);
  c->FOwner = this;
  Notification(c, opInsert);
}

void TComponent::RemoveComponent(TComponent* c) {
  // Notification runs before the component leaves the list, so handlers still see it as owned.
  if (!c || c->FOwner != this) return;
  Notification(c, opRemove);
  auto it = std::find(FComponents.begin(), FComponents.end(), c);
  if (it != FComponents.end()) FComponents.erase(it);
  c->FOwner = nullptr;
}

// Clears only csLoading; the other state flags are left as they were.
void TComponent::Loaded() { ComponentState &= ~static_cast<unsigned>(csLoading); }

void TComponent::FreeNotification(TComponent* comp) {
  // Null and self are ignored; the sets make a repeated request harmless.
  if (!comp || comp == this) return;
  // Both sides hold the link, so whichever goes first tells the other.
  FFreeNotifies.insert(comp);
  comp->FFreeNotifies.insert(this);
}

void TComponent::RemoveFreeNotification(TComponent* comp) {
  if (!comp) return;
  // Removes the link in both directions, mirroring FreeNotification.
  FFreeNotifies.erase(comp);
  comp->FFreeNotifies.erase(this);
}

void TComponent::Notification(TComponent* comp, TOperation op) {
  // Forgets a departing component, so BeforeDestruction will not notify a component that is
  // already gone.
  if (op == opRemove && comp) FFreeNotifies.erase(comp);
  // Owned components hear of it too; iterate over a copy, as a handler may
  // free components.
  if (FComponents.empty()) return;
  std::vector<TComponent*> owned = FComponents;
  // Newest first. The departing component itself is skipped, as is any child an earlier handler
  // already freed (checked against the live list, not the copy).
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (*it != comp && std::find(FComponents.begin(), FComponents.end(), *it) != FComponents.end())
      (*it)->Notification(comp, op);
}

// ---- TList -------------------------------------------------------------------------

namespace {
[[noreturn]] void ListIndexError(int i) {
  throw EListError("List index out of bounds (" + std::to_string(i) + ")");
}
}  // namespace

void* TList::Get(int i) const {
  if (i < 0 || i >= Count()) ListIndexError(i);
  return FItems[static_cast<size_t>(i)];
}

void TList::Put(int i, void* p) {
  if (i < 0 || i >= Count()) ListIndexError(i);
  FItems[static_cast<size_t>(i)] = p;
}

int TList::Add(void* p) {
  FItems.push_back(p);
  return Count() - 1;
}

void TList::Insert(int i, void* p) {
  // Insert allows i == Count, which appends.
  if (i < 0 || i > Count()) ListIndexError(i);
  FItems.insert(FItems.begin() + i, p);
}

void TList::Delete(int i) {
  if (i < 0 || i >= Count()) ListIndexError(i);
  FItems.erase(FItems.begin() + i);
}

int TList::Remove(void* p) {
  // Removes the first occurrence only and returns the index it had, or -1 when p was absent.
  int i = IndexOf(p);
  if (i >= 0) Delete(i);
  return i;
}

int TList::IndexOf(void* p) const {
  auto it = std::find(FItems.begin(), FItems.end(), p);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) ListIndexError(a);
  if (b < 0 || b >= Count()) ListIndexError(b);
  std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

void TList::Move(int from, int to) {
  // Example: [A,B,C,D] with Move(0,2): A is erased, giving [B,C,D], then inserted at 2, giving
  // [B,C,A,D]. The target must lie within the current count, and the Get call checks the source
  // index.
  if (from == to) return;
  void* p = Get(from);
  if (to < 0 || to >= Count()) ListIndexError(to);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, p);
}

void TList::SetCount(int n) {
  if (n < 0) throw EListError("List count out of bounds (" + std::to_string(n) + ")");
  // Growing fills the new slots with null; shrinking drops the tail without freeing what the
  // pointers refer to.
  FItems.resize(static_cast<size_t>(n), nullptr);
}

void TList::Sort(const std::function<int(void*, void*)>& compare) {
  // A stable merge sort stays within bounds even with a comparison that
  // contradicts itself.
  std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return compare(a, b) < 0; });
}

// ---- TStrings ----------------------------------------------------------------------

void TStrings::Put(int i, const AnsiString& s) {
  // The base Put replaces a line as a delete and insert that carries the line's object across, so
  // it works for any subclass that supplies those primitives.
  TObject* obj = GetObject(i);
  Delete(i);
  InsertObject(i, s, obj);
}

// The base class keeps no objects: GetObject yields null and PutObject discards, so AddObject on
// such a list stores only the string.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const AnsiString& s) {
  int i = Count();
  // Appends through Insert at Count; TStringList overrides Add to insert in order when sorted.
  Insert(i, s);
  return i;
}

int TStrings::AddObject(const AnsiString& s, TObject* obj) {
  // Uses the index Add returns, because a sorted list may not place the string at the end.
  int i = Add(s);
  PutObject(i, obj);
  return i;
}

void TStrings::InsertObject(int i, const AnsiString& s, TObject* obj) {
  Insert(i, s);
  PutObject(i, obj);
}

void TStrings::AddStrings(const TStrings& other) {
  // One update bracket around the whole copy; the catch ends it before rethrowing, so the update
  // count is never left raised.
  BeginUpdate();
  try {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiCompareText(Get(i), s) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    AnsiString s = Get(i);
    size_t eq = s.find('=');
    // The name is the text before the first '=', so "Width=10" matches "width"; lines without '='
    // never match.
    if (eq != AnsiString::npos && AnsiCompareText(std::string_view(s).substr(0, eq), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* obj) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == obj) return i;
  return -1;
}

void TStrings::Exchange(int a, int b) {
  // Reads both sides before writing either. The objects are stored after the strings, because the
  // base Put reinserts each line with the object it had before.
  AnsiString sa = Get(a), sb = Get(b);
  TObject* oa = GetObject(a);
  TObject* ob = GetObject(b);
  Put(a, sb);
  PutObject(a, ob);
  Put(b, sa);
  PutObject(b, oa);
}

void TStrings::Move(int from, int to) {
  if (from == to) return;
  BeginUpdate();
  try {
    AnsiString s = Get(from);
    TObject* obj = GetObject(from);
    // Delete comes before InsertObject, so `to` indexes the shortened list.
    Delete(from);
    InsertObject(to, s, obj);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

AnsiString TStrings::GetText() const {
  AnsiString r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    // Every line, the last included, ends in CR LF; an empty list gives "".
    r += "\r\n";
  }
  return r;
}

void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0;
    while (i < text.size()) {
      size_t e = text.find_first_of("\r\n", i);
      if (e == std::string_view::npos) {
        Add(AnsiString(text.substr(i)));
        break;
      }
      Add(AnsiString(text.substr(i, e - i)));
      i = e + 1;
      // A CR LF pair is one break. Example: "a\r\nb\rc\n" gives a, b, c with no trailing empty
      // line, while "a\n\nb" gives a, "", b.
      if (text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

AnsiString TStrings::GetCommaText() const { return GetDelimitedText(',', '"'); }
void TStrings::SetCommaText(std::string_view text) { SetDelimitedText(text, ',', '"'); }

AnsiString TStrings::GetDelimitedText(char delimiter, char quote) const {
  // A single empty item becomes two quote characters, so it reads back as one empty item rather
  // than an empty list.
  if (Count() == 1 && Get(0).empty()) return AnsiString(2, quote);
  AnsiString r;
  for (int i = 0; i < Count(); ++i) {
    if (i) r += delimiter;
    AnsiString s = Get(i);
    bool needQuote = false;
    for (char c : s)
      if (static_cast<unsigned char>(c) <= ' ' || c == quote || c == delimiter) needQuote = true;
    if (!needQuote) {
      r += s;
      continue;
    }
    r += quote;
    for (char c : s) {
      r += c;
      if (c == quote) r += quote;
    }
    r += quote;
  }
  return r;
}

void TStrings::SetDelimitedText(std::string_view text, char delimiter, char quote) {
  // Spaces and control characters count as blanks, except NUL.
  auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = text.size();
    while (i < n && blank(text[i])) ++i;
    while (i < n) {
      AnsiString s;
      if (text[i] == quote) {
        // A quoted item; a doubled quote stands for one. An unclosed quote
        // runs to the end of the text.
        ++i;
        while (i < n) {
          if (text[i] == quote) {
            if (i + 1 < n && text[i + 1] == quote) {
              s += quote;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          s += text[i++];
        }
      } else {
        size_t start = i;
        while (i < n && !blank(text[i]) && text[i] != delimiter) ++i;
        s.assign(text.substr(start, i - start));
      }
      Add(s);
      while (i < n && blank(text[i])) ++i;
      if (i < n && text[i] == delimiter) {
        // A delimiter at the very end adds an empty last item: "a," gives a and "". Two delimiters
        // in a row give an empty item between them: "a,,b" gives a, "", b.
        if (i + 1 == n) Add("");
        ++i;
        while (i < n && blank(text[i])) ++i;
      } else if (i < n && text[i] != quote && !blank(text[i])) {
        // Text straight after a closing quote starts the next item.
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

AnsiString TStrings::Names(int i) const {
  AnsiString s = Get(i);
  size_t eq = s.find('=');
  // Empty when the line has no '='.
  return eq == AnsiString::npos ? AnsiString() : s.substr(0, eq);
}

AnsiString TStrings::ValueFromIndex(int i) const {
  AnsiString s = Get(i);
  size_t eq = s.find('=');
  // Everything after the first '=', so "a=b=c" yields "b=c".
  return eq == AnsiString::npos ? AnsiString() : s.substr(eq + 1);
}

AnsiString TStrings::GetValue(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? AnsiString() : ValueFromIndex(i);
}

void TStrings::SetValue(std::string_view name, const AnsiString& value) {
  int i = IndexOfName(name);
  // An empty value removes the name's line instead of storing "name=".
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  AnsiString line = AnsiString(name) + "=" + value;
  if (i >= 0) Put(i, line);
  else Add(line);
}

void TStrings::BeginUpdate() {
  // Only the outermost BeginUpdate reaches SetUpdateState.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // Extra EndUpdate calls at zero are ignored; only the call that brings the count back to zero
  // reaches SetUpdateState.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromFile(std::string_view path) {
  TFileStream f(path, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TStrings::SaveToFile(std::string_view path) const {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}

void TStrings::LoadFromStream(TStream& s) {
  // Reads from the current position to the end of the stream. ReadBuffer takes a 32-bit count, so
  // anything larger raises.
  std::int64_t size = s.GetSize() - s.GetPosition();
  if (size < 0) size = 0;
  if (size > INT32_MAX) throw EReadError("Stream read error");
  AnsiString text(static_cast<size_t>(size), '\0');
  if (size) s.ReadBuffer(text.data(), static_cast<std::int32_t>(size));
  SetText(text);
}

void TStrings::SaveToStream(TStream& s) const {
  AnsiString text = GetText();
  size_t done = 0;
  while (done < text.size()) {
    // Writes in pieces of at most 2^30 bytes, since WriteBuffer takes a 32-bit count.
    std::int32_t n = static_cast<std::int32_t>(std::min<size_t>(text.size() - done, 1 << 30));
    s.WriteBuffer(text.data() + done, n);
    done += static_cast<size_t>(n);
  }
}

void TStrings::Assign(TPersistent* source) {
  if (auto* src = dynamic_cast<TStrings*>(source)) {
    // Assigning a list to itself returns at once; otherwise Clear would empty the source before
    // the copy.
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      AddStrings(*src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

// ---- TStringList --------------------------------------------------------------------

namespace {
[[noreturn]] void StringListIndexError(int i) {
  throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
}
[[noreturn]] void SortedListError() { throw EStringListError("Operation not allowed on sorted list"); }
}  // namespace

TStringList::~TStringList() {
  // Drops the event handlers first, then frees owned objects; std::exchange nulls each slot before
  // its Free runs.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (OwnsObjects)
    for (Item& it : FItems) Free(std::exchange(it.Obj, nullptr));
}

AnsiString TStringList::Get(int i) const {
  if (i < 0 || i >= Count()) StringListIndexError(i);
  return FItems[static_cast<size_t>(i)].S;
}

void TStringList::Put(int i, const AnsiString& s) {
  // Rejected on sorted lists, since replacing a string could break the order.
  if (FSorted) SortedListError();
  if (i < 0 || i >= Count()) StringListIndexError(i);
  Changing();
  FItems[static_cast<size_t>(i)].S = s;
  Changed();
}

TObject* TStringList::GetObject(int i) const {
  if (i < 0 || i >= Count()) StringListIndexError(i);
  return FItems[static_cast<size_t>(i)].Obj;
}

void TStringList::PutObject(int i, TObject* obj) {
  if (i < 0 || i >= Count()) StringListIndexError(i);
  Changing();
  TObject*& slot = FItems[static_cast<size_t>(i)].Obj;
  // The old object is freed only when a different one replaces it, so storing the same pointer
  // again keeps it alive.
  if (OwnsObjects && slot != obj) Free(slot);
  slot = obj;
  Changed();
}

void TStringList::Insert(int i, const AnsiString& s) {
  if (FSorted) SortedListError();
  if (i < 0 || i > Count()) StringListIndexError(i);
  Changing();
  FItems.insert(FItems.begin() + i, Item{s, nullptr});
  Changed();
}

void TStringList::Delete(int i) {
  if (i < 0 || i >= Count()) StringListIndexError(i);
  Changing();
  TObject* obj = FItems[static_cast<size_t>(i)].Obj;
  FItems.erase(FItems.begin() + i);
  // The item is erased before its object is freed, so the list no longer holds the pointer while
  // it is freed.
  if (OwnsObjects) Free(obj);
  Changed();
}

void TStringList::Clear() {
  // No events fire for an empty list. Swapping first leaves the list empty while the owned objects
  // are freed.
  if (FItems.empty()) return;
  Changing();
  std::vector<Item> old;
  old.swap(FItems);
  if (OwnsObjects)
    for (Item& it : old) Free(it.Obj);
  Changed();
}

int TStringList::Add(const AnsiString& s) {
  int i = Count();
  // Find gives the insertion point. dupIgnore returns the existing index unchanged, and dupAccept
  // inserts before the equal entries.
  if (FSorted && Find(s, i)) {
    if (Duplicates == dupIgnore) return i;
    if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  Changing();
  FItems.insert(FItems.begin() + i, Item{s, nullptr});
  Changed();
  return i;
}

int TStringList::IndexOf(std::string_view s) const {
  // Unlike the base class, matching honours CaseSensitive through CompareStrings.
  if (FSorted) {
    int i;
    return Find(s, i) ? i : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[static_cast<size_t>(i)].S, s) == 0) return i;
  return -1;
}

void TStringList::Exchange(int a, int b) {
  if (a < 0 || a >= Count()) StringListIndexError(a);
  if (b < 0 || b >= Count()) StringListIndexError(b);
  Changing();
  std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
  Changed();
}

bool TStringList::Find(std::string_view s, int& index) const {
  // The first of equal entries, so a dupAccept insert lands before them.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FItems[static_cast<size_t>(mid)].S, s) < 0) lo = mid + 1;
    else hi = mid;
  }
  index = lo;
  // Example: for [a,b,b,c], Find("b") gives index 1 and true, while Find("bb") gives index 3,
  // where it would be inserted, and false.
  return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].S, s) == 0;
}

void TStringList::Sort() {
  // A list already kept sorted, or one with under two items, is left alone and fires no events.
  if (FSorted || Count() < 2) return;
  Changing();
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.S, b.S) < 0; });
  Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList&, int, int)>& compare) {
  if (FSorted || Count() < 2) return;
  Changing();
  // The comparison sees the list by index, so the items move in place: an
  // insertion sort over a binary search, bounded whatever the comparison says.
  for (int i = 1; i < Count(); ++i) {
    int lo = 0, hi = i;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      // Ties go to the right of equal items, so items the comparison calls equal keep their order.
      if (compare(*this, i, mid) < 0) hi = mid;
      else lo = mid + 1;
    }
    if (lo < i) {
      Item it = std::move(FItems[static_cast<size_t>(i)]);
      FItems.erase(FItems.begin() + i);
      FItems.insert(FItems.begin() + lo, std::move(it));
    }
  }
  Changed();
}

void TStringList::SetSorted(bool v) {
  if (v == FSorted) return;
  // Sorts before setting the flag, because Sort returns at once when FSorted is set. Switching
  // sorting off keeps the current order.
  if (v) Sort();
  FSorted = v;
}

void TStringList::SetUpdateState(bool updating) {
  // Brackets an update so that it reports as one change, through the same event methods as single
  // edits.
  if (updating) Changing();
  else Changed();
}

void TStringList::Changed() {
  // Silent while an update is open; the outermost EndUpdate reaches here with the count back at
  // zero.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  // CaseSensitive selects a case-sensitive or a case-ignoring comparison for every search and
  // sort.
  return CaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// ---- TCollection ---------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) : FCollection(nullptr) {
  // A null collection leaves the item detached. Otherwise it takes the next ID, which is never
  // reused, and joins the list. Add then sees the item already registered and skips that step.
  if (collection) {
    FCollection = collection;
    ID = collection->FNextID++;
    collection->FItems.push_back(this);
    collection->Notify(this, true);
  }
}

TCollectionItem::~TCollectionItem() {
  // Unlinks from the collection and notifies it; Update is held back while an update is open,
  // which lets Clear and the collection destructor free many items at once.
  if (TCollection* c = FCollection) {
    FCollection = nullptr;
    auto it = std::find(c->FItems.begin(), c->FItems.end(), this);
    if (it != c->FItems.end()) c->FItems.erase(it);
    c->Notify(this, false);
    if (c->FUpdateCount == 0) c->Update(nullptr);
  }
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int i) {
  int cur = Index();
  // Detached items are ignored. The target must be an existing position, from 0 to Count-1.
  if (cur < 0 || i == cur) return;
  auto& items = FCollection->FItems;
  if (i < 0 || i >= static_cast<int>(items.size())) ListIndexError(i);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + i, this);
  Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
  // Suppressed inside BeginUpdate; allItems reports the whole collection as changed rather than
  // this item.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory factory) : FFactory(std::move(factory)) {}

TCollection::~TCollection() {
  // Each freed item erases itself from FItems, which is what lets the loop below finish.
  FUpdateCount = 1;  // no Update calls into a half-destroyed collection
  while (!FItems.empty()) Free(FItems.back());
}

TCollectionItem* TCollection::Add() {
  // Items whose constructor did not register them are registered here; Update then runs once
  // unless an update is open.
  TCollectionItem* item = FFactory ? FFactory(this) : New<TCollectionItem>(this);
  if (!item) throw EListError("Collection item not created");
  if (item->FCollection != this) {
    if (item->FCollection) throw EListError("Collection item belongs to another collection");
    item->FCollection = this;
    item->ID = FNextID++;
    FItems.push_back(item);
    Notify(item, true);
  }
  if (FUpdateCount == 0) Update(nullptr);
  return item;
}

TCollectionItem* TCollection::Insert(int i) {
  // Checks the index before creating the item, then moves it there; Insert(Count) leaves it at the
  // end.
  if (i < 0 || i > Count()) ListIndexError(i);
  TCollectionItem* item = Add();
  item->SetIndex(i);
  return item;
}

void TCollection::Delete(int i) {
  if (i < 0 || i >= Count()) ListIndexError(i);
  // The item's destructor removes it from FItems and notifies the collection.
  Free(FItems[static_cast<size_t>(i)]);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // One Update at the end instead of one for each freed item.
  BeginUpdate();
  try {
    while (!FItems.empty()) Free(FItems.back());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Update(nullptr);
}

void TCollection::Assign(TPersistent* source) {
  if (auto* src = dynamic_cast<TCollection*>(source)) {
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      // Each new item copies its counterpart through Assign, so both collections must hold item
      // classes that know how to copy each other.
      for (TCollectionItem* it : src->FItems) Add()->Assign(it);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace host
