// The platform's object model and collections: TObject, TPersistent,
// TComponent with ownership, TList, TStrings/TStringList, TCollection, and the
// streams.
//
// Construction is two-step: a C++ constructor cannot call overrides, so the
// constructor only sets fields, and the virtual Create() does what the
// original constructor did (it may call overrides). Build components with
// New<T>(owner, ...), which runs both steps and hands the object to its owner.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"

namespace host {

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The second construction step; see the file comment.
  virtual void Create() {}
  // Runs before the destructor chain, while overrides still dispatch.
  virtual void BeforeDestruction() {}
  virtual AnsiString ClassName() const;
};

// Deletes an object the platform's way: BeforeDestruction, then the destructor.
void Free(TObject* obj);
template <class T>
void FreeAndNil(T*& p) {
  TObject* o = p;
  p = nullptr;
  Free(o);
}

template <class T, class... A>
T* New(A&&... args) {
  T* obj = new T(std::forward<A>(args)...);
  try {
    obj->Create();
  } catch (...) {
    delete obj;
    throw;
  }
  return obj;
}

using TNotifyEvent = std::function<void(TObject* sender)>;

class TFiler;

class TPersistent : public TObject {
public:
  // Copies from source; raises EConvertError when neither side knows how.
  virtual void Assign(TPersistent* source);
  // Names the properties of its own that the object streams beside its
  // published ones (host/rtl/filer.h).
  virtual void DefineProperties(TFiler* filer) { (void)filer; }
protected:
  virtual void AssignTo(TPersistent* dest);
};

enum TComponentStateFlag : unsigned {
  csLoading = 1, csReading = 2, csWriting = 4, csDestroying = 8, csDesigning = 16, csUpdating = 32,
};
using TComponentState = unsigned;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  // Tells the owner (and its components) of the new component, now that it
  // is whole; overrides call it first, as the original constructor did.
  void Create() override;
  void BeforeDestruction() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int i) const { return FComponents.at(static_cast<size_t>(i)); }
  TComponent* FindComponent(std::string_view name) const;
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);

  AnsiString Name;
  std::intptr_t Tag = 0;
  TComponentState ComponentState = 0;
  bool IsLoading() const { return ComponentState & csLoading; }
  bool IsDestroying() const { return ComponentState & csDestroying; }

  // Stored form loading: Loading() sets csLoading, Loaded() clears it.
  void Loading() { ComponentState |= csLoading; }
  virtual void Loaded();

  // Asks comp to tell this component when comp goes away, even when it has
  // another owner.
  void FreeNotification(TComponent* comp);
  void RemoveFreeNotification(TComponent* comp);

  // A component made with a plain `new` would miss its second construction
  // step and fail later, far from the cause (a control whose settings objects
  // were never made crashes when its form is shown). Only New<T> may allocate
  // one, so the wrong path does not compile.
  static void operator delete(void* p) noexcept { ::operator delete(p); }

protected:
  static void* operator new(std::size_t n) { return ::operator new(n); }
  template <class T, class... A>
  friend T* New(A&&... args);

  virtual void Notification(TComponent* comp, TOperation op);

private:
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::set<TComponent*> FFreeNotifies;
};

// ---- lists ----------------------------------------------------------------------

class TList : public TObject {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  void* Get(int i) const;                  // EListError out of range
  void Put(int i, void* p);
  void* operator[](int i) const { return Get(i); }
  int Add(void* p);
  void Insert(int i, void* p);
  void Delete(int i);
  int Remove(void* p);
  int IndexOf(void* p) const;
  void Exchange(int a, int b);
  void Move(int from, int to);
  void Clear() { FItems.clear(); }
  void SetCount(int n);
  void Sort(const std::function<int(void*, void*)>& compare);
  std::vector<void*>& Items() { return FItems; }
private:
  std::vector<void*> FItems;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
  virtual int Count() const = 0;
  virtual AnsiString Get(int i) const = 0;
  virtual void Put(int i, const AnsiString& s);
  virtual TObject* GetObject(int i) const;
  virtual void PutObject(int i, TObject* obj);
  virtual void Insert(int i, const AnsiString& s) = 0;
  virtual void Delete(int i) = 0;
  virtual void Clear() = 0;
  virtual int Add(const AnsiString& s);
  int AddObject(const AnsiString& s, TObject* obj);
  void InsertObject(int i, const AnsiString& s, TObject* obj);
  void AddStrings(const TStrings& other);
  virtual int IndexOf(std::string_view s) const;    // equal ignoring case (1252 letters)
  int IndexOfName(std::string_view name) const;
  int IndexOfObject(TObject* obj) const;
  virtual void Exchange(int a, int b);
  void Move(int from, int to);
  AnsiString operator[](int i) const { return Get(i); }

  AnsiString GetText() const;                       // lines joined, each ending CR LF
  void SetText(std::string_view text);              // split at CR, LF or CR LF
  AnsiString GetCommaText() const;
  void SetCommaText(std::string_view text);
  AnsiString GetDelimitedText(char delimiter = ',', char quote = '"') const;
  void SetDelimitedText(std::string_view text, char delimiter = ',', char quote = '"');
  AnsiString Names(int i) const;
  AnsiString ValueFromIndex(int i) const;
  AnsiString GetValue(std::string_view name) const;
  void SetValue(std::string_view name, const AnsiString& value);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  void LoadFromFile(std::string_view path);         // EFOpenError when it cannot be read
  void SaveToFile(std::string_view path) const;     // lines end CR LF
  void LoadFromStream(class TStream& s);
  void SaveToStream(class TStream& s) const;

  void Assign(TPersistent* source) override;

protected:
  virtual void SetUpdateState(bool updating) { (void)updating; }
private:
  int FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
  TStringList() = default;
  ~TStringList() override;

  int Count() const override { return static_cast<int>(FItems.size()); }
  AnsiString Get(int i) const override;
  void Put(int i, const AnsiString& s) override;
  TObject* GetObject(int i) const override;
  void PutObject(int i, TObject* obj) override;
  void Insert(int i, const AnsiString& s) override;   // EListError when Sorted
  void Delete(int i) override;
  void Clear() override;
  int Add(const AnsiString& s) override;              // sorted insert when Sorted
  int IndexOf(std::string_view s) const override;     // binary search when Sorted
  void Exchange(int a, int b) override;
  bool Find(std::string_view s, int& index) const;    // sorted lists only
  void Sort();
  void CustomSort(const std::function<int(TStringList&, int, int)>& compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool v);
  TDuplicates Duplicates = dupIgnore;
  bool CaseSensitive = false;
  bool OwnsObjects = false;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  void SetUpdateState(bool updating) override;
  virtual void Changed();
  virtual void Changing();
  int CompareStrings(std::string_view a, std::string_view b) const;

private:
  struct Item {
    AnsiString S;
    TObject* Obj = nullptr;
  };
  std::vector<Item> FItems;
  bool FSorted = false;
};

class TCollection;

class TCollectionItem : public TPersistent {
public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollection* Collection() const { return FCollection; }
  int Index() const;
  void SetIndex(int i);
  int ID = 0;
  virtual AnsiString GetDisplayName() const { return ClassName(); }
protected:
  virtual void Changed(bool allItems);
private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

class TCollection : public TPersistent {
public:
  using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
  explicit TCollection(TItemFactory factory);
  ~TCollection() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
  TCollectionItem* Add();
  TCollectionItem* Insert(int i);
  void Delete(int i);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  void Assign(TPersistent* source) override;
  TPersistent* Owner = nullptr;
protected:
  virtual void Update(TCollectionItem* item) { (void)item; }
  virtual void Notify(TCollectionItem* item, bool added) { (void)item; (void)added; }
private:
  friend class TCollectionItem;
  TItemFactory FFactory;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

// A collection of one item class, handed out typed. Its items are made with
// the collection as their owner, and OnChange tells of every update of an
// item or of the list, which is all the library's item lists need to hear.
template <class TItem>
class TCollectionOf : public TCollection {
public:
  explicit TCollectionOf(TPersistent* owner)
      : TCollection([](TCollection* c) -> TCollectionItem* { return new TItem(c); }) {
    Owner = owner;
  }
  TItem* Add() { return static_cast<TItem*>(TCollection::Add()); }
  TItem* Insert(int i) { return static_cast<TItem*>(TCollection::Insert(i)); }
  TItem* Items(int i) const { return static_cast<TItem*>(TCollection::Items(i)); }
  void Change() {
    if (OnChange) OnChange(this);
  }
  TNotifyEvent OnChange;
protected:
  void Update(TCollectionItem* item) override {
    (void)item;
    Change();
  }
};

// ---- streams ----------------------------------------------------------------------

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
public:
  virtual std::int32_t Read(void* buf, std::int32_t count) = 0;
  virtual std::int32_t Write(const void* buf, std::int32_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  std::int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t p) { Seek(p, soBeginning); }
  virtual std::int64_t GetSize();
  virtual void SetSize(std::int64_t size);
  void ReadBuffer(void* buf, std::int32_t count);          // EReadError when short
  void WriteBuffer(const void* buf, std::int32_t count);   // EWriteError when short
  std::int64_t CopyFrom(TStream& source, std::int64_t count);  // 0: the whole source
};

// Open modes and share modes, combined with '|'.
inline constexpr unsigned fmCreate = 0xFF00;  // create or truncate
inline constexpr unsigned fmOpenRead = 0x0000;
inline constexpr unsigned fmOpenWrite = 0x0001;
inline constexpr unsigned fmOpenReadWrite = 0x0002;
inline constexpr unsigned fmShareCompat = 0x0000;
inline constexpr unsigned fmShareExclusive = 0x0010;
inline constexpr unsigned fmShareDenyWrite = 0x0020;
inline constexpr unsigned fmShareDenyRead = 0x0030;
inline constexpr unsigned fmShareDenyNone = 0x0040;

class THandleStream : public TStream {
public:
  explicit THandleStream(int fd) : FHandle(fd) {}
  std::int32_t Read(void* buf, std::int32_t count) override;
  std::int32_t Write(const void* buf, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  int Handle() const { return FHandle; }
protected:
  int FHandle = -1;
};

// Raises EFOpenError (or EFCreateError with fmCreate) when the file cannot be
// had. Share modes are advisory here; the platform's exclusive modes become
// a lock other TFileStreams honour.
class TFileStream : public THandleStream {
public:
  TFileStream(std::string_view path, unsigned mode);
  ~TFileStream() override;
  const AnsiString& FileName() const { return FFileName; }
private:
  AnsiString FFileName;
};

class TCustomMemoryStream : public TStream {
public:
  std::int32_t Read(void* buf, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void* Memory() const { return FMemory; }
  std::int64_t GetSize() override { return FSize; }
  void SaveToStream(TStream& s);
  void SaveToFile(std::string_view path);
protected:
  void SetPointer(void* p, std::int64_t size) { FMemory = p; FSize = size; }
  char* FMemory_() const { return static_cast<char*>(FMemory); }
  void* FMemory = nullptr;
  std::int64_t FSize = 0;
  std::int64_t FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
public:
  ~TMemoryStream() override;
  std::int32_t Write(const void* buf, std::int32_t count) override;
  void SetSize(std::int64_t size) override;
  void Clear();
  void LoadFromStream(TStream& s);
  void LoadFromFile(std::string_view path);
private:
  std::int64_t FCapacity = 0;
};

// A read-only view of memory someone else owns.
class TPointerStream : public TCustomMemoryStream {
public:
  TPointerStream(const void* p, std::int64_t size) { SetPointer(const_cast<void*>(p), size); }
  std::int32_t Write(const void*, std::int32_t) override;  // raises EWriteError
};

class TStringStream : public TStream {
public:
  explicit TStringStream(AnsiString s = {}) : FData(std::move(s)) {}
  std::int32_t Read(void* buf, std::int32_t count) override;
  std::int32_t Write(const void* buf, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  const AnsiString& DataString() const { return FData; }
private:
  AnsiString FData;
  std::int64_t FPosition = 0;
};

}  // namespace host
