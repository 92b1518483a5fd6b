// Owning object lists and the sorted list the entry views are built on.
#pragma once
#include <functional>
#include <vector>

#include "host/rtl/classes.h"

namespace zip {

using host::TDuplicates;
using host::TObject;

// A list of TObject pointers kept in FItems; Put, AddObject, Insert and IndexOf are virtual, so a
// subclass such as TSortedObjectList can keep its own order.
class TObjectList : public host::TPersistent {
public:
  TObjectList() = default;
  TObjectList(bool ownsObjects, int capacity);
  ~TObjectList() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  TObject* Get(int index) const;
  virtual void Put(int index, TObject* obj);
  // Indexing goes through Get and yields the pointer by value, so it cannot be used to replace a
  // slot; Put does that.
  TObject* operator[](int index) const { return Get(index); }
  virtual int AddObject(TObject* obj);
  virtual void Insert(int index, TObject* obj);
  virtual int IndexOf(TObject* obj) const;
  void Delete(int index);
  void FreeAt(int index);
  void FreeObject(TObject* obj);
  void FreeAll();
  // Only forwards to the virtual Clear, so a subclass that overrides Clear changes both.
  void DeleteAll() { Clear(); }
  virtual void Clear();
  void Pack();
  void Move(int from, int to);
  virtual TObject* First() const;
  virtual TObject* Last() const;
  virtual TObject* Next(TObject* obj, bool forward) const;
  TObject* FirstThat(const std::function<bool(TObject*)>& test) const;
  TObject* LastThat(const std::function<bool(TObject*)>& test) const;
  void ForEach(const std::function<void(TObject*)>& action) const;
  void SetCapacity(int capacity);
  void SetCount(int count);
  // Count is the size of FItems, while this reports FCapacity, a separate field, so the two need
  // not agree.
  int Capacity() const { return FCapacity; }

  // Set by its initializer, so a default-constructed list starts with it on; the two-argument
  // constructor takes it as a parameter.
  bool OwnsObjects = true;

protected:
  virtual void Error(const char* fmt, int index) const;
  virtual void Grow();
  virtual void FreeItem(TObject* obj);

  std::vector<TObject*> FItems;
  int FCapacity = 0;
};

// Subclasses supply the order through Compare; the insert and lookup methods are overridden to
// keep it.
class TSortedObjectList : public TObjectList {
public:
  explicit TSortedObjectList(TDuplicates duplicates) : Duplicates(duplicates) {}
  void Put(int index, TObject* obj) override;
  int AddObject(TObject* obj) override;
  void Insert(int index, TObject* obj) override;
  int IndexOf(TObject* obj) const override;
  // Bisection for key: answers whether an equal item exists and where key belongs.
  virtual bool Search(TObject* key, int& index) const;
  // The identity by default, so a subclass that compares whole items, as TSortedZip does, needs no
  // override.
  virtual TObject* KeyOf(TObject* item) const { return item; }
  // Negative when a sorts before b.
  virtual int Compare(TObject* a, TObject* b) const = 0;

  TDuplicates Duplicates;
};

}  // namespace zip
