#include "zip/zipcntn.h"

#include <algorithm>

namespace zip {

namespace {
constexpr int kMaxItems = 0xFFFE;
}

TObjectList::TObjectList(bool ownsObjects, int capacity) : OwnsObjects(ownsObjects) { SetCapacity(capacity); }

TObjectList::~TObjectList() {
  if (OwnsObjects)
    for (TObject* o : FItems) FreeItem(o);
}

void TObjectList::Error(const char* fmt, int index) const {
  throw host::EListError(host::Format(fmt, {index}));
}

void TObjectList::Grow() {
  // A quarter more once past 64: growing by a fixed step moved the whole
  // list again every 16 entries, which made reading a directory of 50,000
  // entries quadratic.
  const int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : FCapacity > 4 ? 8 : 4;
  SetCapacity(std::min(FCapacity + delta, kMaxItems));
}

void TObjectList::FreeItem(TObject* obj) {
  if (obj) host::Free(obj);
}

TObject* TObjectList::Get(int index) const {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  return FItems[static_cast<size_t>(index)];
}

void TObjectList::Put(int index, TObject* obj) {
  if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
  FItems[static_cast<size_t>(index)] = obj;
}

int TObjectList::AddObject(TObject* obj) {
  const int index = Count();
  Insert(index, obj);
  return index;
}

void TObjectList::Insert(int index, TObject* obj) {
  if (index < 0 || index > Count() || Count() >= kMaxItems) Error("List index out of bounds (%d)", index);
  if (Count() == FCapacity) Grow();
  FItems.insert(FItems.begin() + index, obj);
}

int TObjectList::IndexOf(TObject* obj) const {
  auto it = std::find(FItems.begin(), FItems.end(), obj);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TObjectList::Delete(int index) {
  Get(index);
  FItems.erase(FItems.begin() + index);
}

void TObjectList::FreeAt(int index) {
  TObject* o = Get(index);
  Delete(index);
  if (OwnsObjects) FreeItem(o);
}

void TObjectList::FreeObject(TObject* obj) {
  const int i = TObjectList::IndexOf(obj);
  if (i < 0)
    throw host::EListError(host::Format("tObject %s not in item list", {obj ? obj->ClassName() : host::AnsiString("nil")}));
  FreeAt(i);
}

void TObjectList::FreeAll() {
  if (OwnsObjects)
    for (TObject* o : FItems) FreeItem(o);
  Clear();
}

void TObjectList::Clear() {
  FItems.clear();
  FCapacity = 0;
}

void TObjectList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TObjectList::Move(int from, int to) {
  if (from == to) return;
  TObject* o = Get(from);
  Get(to);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, o);
}

TObject* TObjectList::First() const { return FItems.empty() ? nullptr : FItems.front(); }
TObject* TObjectList::Last() const { return FItems.empty() ? nullptr : FItems.back(); }

TObject* TObjectList::Next(TObject* obj, bool forward) const {
  if (!obj) return forward ? First() : Last();
  const int i = TObjectList::IndexOf(obj);
  if (i < 0)
    throw host::EListError(host::Format("tObject %s not in item list", {obj->ClassName()}));
  const int j = forward ? i + 1 : i - 1;
  return j >= 0 && j < Count() ? FItems[static_cast<size_t>(j)] : nullptr;
}

TObject* TObjectList::FirstThat(const std::function<bool(TObject*)>& test) const {
  for (TObject* o : FItems)
    if (test(o)) return o;
  return nullptr;
}

TObject* TObjectList::LastThat(const std::function<bool(TObject*)>& test) const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

void TObjectList::ForEach(const std::function<void(TObject*)>& action) const {
  for (TObject* o : FItems) action(o);
}

void TObjectList::SetCapacity(int capacity) {
  if (capacity < Count() || capacity > kMaxItems) Error("List capacity out of bounds (%d)", capacity);
  FCapacity = capacity;
  FItems.reserve(static_cast<size_t>(capacity));
}

void TObjectList::SetCount(int count) {
  if (count < 0 || count > kMaxItems) Error("List count out of bounds (%d)", count);
  if (count > FCapacity) SetCapacity(count);
  FItems.resize(static_cast<size_t>(count), nullptr);
}

void TSortedObjectList::Put(int, TObject*) { throw host::EListError("Cannot <Put> an Object in a sorted list!"); }

int TSortedObjectList::AddObject(TObject* obj) {
  Insert(0, obj);
  return 0;
}

void TSortedObjectList::Insert(int, TObject* obj) {
  int index = 0;
  if (Search(KeyOf(obj), index)) {
    if (Duplicates == host::dupIgnore) return;
    if (Duplicates == host::dupError) throw host::EListError("Duplicate Object index");
  }
  TObjectList::Insert(index, obj);
}

int TSortedObjectList::IndexOf(TObject* obj) const {
  int index = 0;
  return Search(KeyOf(obj), index) ? index : -1;
}

bool TSortedObjectList::Search(TObject* key, int& index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = Compare(KeyOf(FItems[static_cast<size_t>(mid)]), key);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != host::dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

}  // namespace zip
