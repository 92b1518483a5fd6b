#include "host/rtl/classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/rtl/TempDir.h"

using namespace host;
using rtltest::TempDir;

namespace {

std::vector<std::string> gLog;

// Records its second construction step, the notifications it receives and
// its end.
class TProbe : public TComponent {
public:
  explicit TProbe(TComponent* owner, std::string tag = {}) : TComponent(owner), FTag(std::move(tag)) {}
  ~TProbe() override { gLog.push_back("free " + FTag); }
  void Create() override {
    TComponent::Create();
    CreatedWith = ClassName();
    if (FTag == "bad") throw EInvalidOperation("cannot");
  }
  void BeforeDestruction() override {
    TComponent::BeforeDestruction();
    SawDestroying = IsDestroying();
  }
  void Loaded() override {
    TComponent::Loaded();
    gLog.push_back("loaded " + FTag);
  }
  TComponent* Watched = nullptr;
  std::string CreatedWith;
  bool SawDestroying = false;

protected:
  void Notification(TComponent* comp, TOperation op) override {
    TComponent::Notification(comp, op);
    auto* p = dynamic_cast<TProbe*>(comp);
    gLog.push_back(FTag + (op == opInsert ? " +" : " -") + (p ? p->FTag : std::string("?")));
    if (op == opRemove && comp == Watched) Watched = nullptr;
  }

private:
  std::string FTag;
};

class TSpecialProbe : public TProbe {
public:
  using TProbe::TProbe;
};

}  // namespace

TEST(Component, OwnerFreesWhatItOwnsLastFirst) {
  gLog.clear();
  auto* form = New<TProbe>(nullptr, "form");
  auto* a = New<TProbe>(form, "a");
  auto* b = New<TSpecialProbe>(form, "b");
  a->Name = "eBeginmap";
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->FindComponent("EBEGINMAP"), a);
  EXPECT_EQ(form->FindComponent(""), nullptr);
  EXPECT_EQ(b->CreatedWith, "TSpecialProbe");  // Create ran with the override in place
  EXPECT_EQ(gLog, (std::vector<std::string>{"form +a", "a +b", "form +b"}));
  gLog.clear();
  Free(form);
  EXPECT_EQ(gLog, (std::vector<std::string>{"free b", "free a", "free form"}));
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners) {
  gLog.clear();
  auto* formA = New<TProbe>(nullptr, "A");
  auto* formB = New<TProbe>(nullptr, "B");
  auto* grid = New<TProbe>(formA, "grid");
  auto* menu = New<TProbe>(formB, "menu");
  grid->Watched = menu;
  grid->FreeNotification(menu);
  gLog.clear();
  Free(menu);
  EXPECT_EQ(grid->Watched, nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"grid -menu", "B -menu", "free menu"}));
  // The link is gone both ways: freeing the watcher first is just as safe.
  auto* popup = New<TProbe>(formB, "popup");
  grid->FreeNotification(popup);
  Free(formA);
  gLog.clear();
  Free(formB);
  EXPECT_EQ(gLog, (std::vector<std::string>{"free popup", "free B"}));
}

TEST(Component, SiblingsHearOfARemovalAndStatesFollowTheLifecycle) {
  gLog.clear();
  auto* form = New<TProbe>(nullptr, "form");
  auto* a = New<TProbe>(form, "a");
  auto* b = New<TProbe>(form, "b");
  gLog.clear();
  Free(a);
  EXPECT_EQ(gLog, (std::vector<std::string>{"b -a", "form -a", "free a"}));
  b->Loading();
  EXPECT_TRUE(b->IsLoading());
  b->Loaded();
  EXPECT_FALSE(b->IsLoading());
  auto* moved = New<TProbe>(nullptr, "moved");
  form->InsertComponent(moved);
  EXPECT_EQ(moved->Owner(), form);
  form->RemoveComponent(moved);
  EXPECT_EQ(moved->Owner(), nullptr);
  EXPECT_EQ(form->ComponentCount(), 1);
  Free(moved);
  Free(form);
}

TEST(Component, AFailedCreateLeavesTheOwnerClean) {
  gLog.clear();
  auto* form = New<TProbe>(nullptr, "form");
  EXPECT_THROW(New<TProbe>(form, "bad"), EInvalidOperation);
  EXPECT_EQ(form->ComponentCount(), 0);
  Free(form);
}

TEST(Persistent, AssignWithoutAWayRaises) {
  TStringList a;
  TMemoryStream m;
  TCollection c(nullptr);
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
  EXPECT_THROW(c.Assign(&a), EConvertError);
  a.Add("x");
  TStringList b;
  b.Assign(&a);
  EXPECT_EQ(b.GetText(), "x\r\n");
}

// ---- lists ------------------------------------------------------------------------------

TEST(List, BoundsAndMoves) {
  int v[4] = {0, 1, 2, 3};
  TList l;
  for (int& x : v) l.Add(&x);
  EXPECT_THROW(l.Get(4), EListError);
  EXPECT_THROW(l.Get(-1), EListError);
  EXPECT_THROW(l.Insert(6, nullptr), EListError);
  l.Move(0, 3);
  l.Exchange(0, 1);
  EXPECT_EQ(l.Remove(&v[3]), 2);
  std::vector<int> got;
  for (int i = 0; i < l.Count(); ++i) got.push_back(*static_cast<int*>(l[i]));
  EXPECT_EQ(got, (std::vector<int>{2, 1, 0}));
  l.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  EXPECT_EQ(*static_cast<int*>(l[0]), 0);
  l.SetCount(5);
  EXPECT_EQ(l[4], nullptr);
}

TEST(StringList, SortedListsAndDuplicates) {
  struct Case {
    TDuplicates Dup;
    int Count;
    bool Raises;
  } cases[] = {{dupIgnore, 4, false}, {dupAccept, 5, false}, {dupError, 4, true}};
  for (const auto& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.Duplicates = c.Dup;
    for (const char* s : {"f", "b", "\xE9t\xE9", "A"}) l.Add(s);
    EXPECT_EQ(l.GetCommaText(), "A,b,\xE9t\xE9,f");  // é sorts with e
    if (c.Raises) {
      EXPECT_THROW(l.Add("B"), EStringListError);
    } else {
      EXPECT_EQ(l.Add("B"), 1);
    }
    EXPECT_EQ(l.Count(), c.Count);
    EXPECT_THROW(l.Insert(0, "z"), EStringListError);
    EXPECT_EQ(l.IndexOf("F"), c.Count - 1);
  }
}

TEST(StringList, IndexOfValuesAndCase) {
  TStringList l;
  l.SetText("Width=832\r\nheight=615\r\nplain");
  EXPECT_EQ(l.IndexOf("PLAIN"), 2);
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf("PLAIN"), -1);
  EXPECT_EQ(l.GetValue("WIDTH"), "832");
  EXPECT_EQ(l.Names(1), "height");
  EXPECT_EQ(l.ValueFromIndex(0), "832");
  EXPECT_EQ(l.Names(2), "");
  l.SetValue("Height", "700");
  l.SetValue("Top", "111");
  l.SetValue("width", "");
  EXPECT_EQ(l.GetText(), "Height=700\r\nplain\r\nTop=111\r\n");
  EXPECT_THROW(l.Get(3), EStringListError);
}

TEST(StringList, CommaTextBothWays) {
  struct Case {
    const char* Text;
    std::vector<std::string> Items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b", {"a", "b"}},
      {"\"b c\",\"d,e\",\"f\"\"g\"", {"b c", "d,e", "f\"g"}},
      {"x,,", {"x", "", ""}},
      {"  a , b  ", {"a", "b"}},
      {"\"unclosed", {"unclosed"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetCommaText(c.Text);
    std::vector<std::string> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l[i]);
    EXPECT_EQ(got, c.Items) << c.Text;
  }
  TStringList l;
  for (const char* s : {"a", "b c", "", "d,e", "f\"g", ""}) l.Add(s);
  EXPECT_EQ(l.GetCommaText(), "a,\"b c\",,\"d,e\",\"f\"\"g\",");
  TStringList back;
  back.SetCommaText(l.GetCommaText());
  EXPECT_EQ(back.GetText(), l.GetText());
}

TEST(StringList, OwnedObjectsAndChangeEvents) {
  int freed = 0;
  struct TCounted : TObject {
    int* Count;
    explicit TCounted(int* c) : Count(c) {}
    ~TCounted() override { ++*Count; }
  };
  int changes = 0;
  {
    TStringList l;
    l.OwnsObjects = true;
    l.OnChange = [&](TObject* sender) {
      EXPECT_EQ(sender, &l);
      ++changes;
    };
    l.AddObject("a", new TCounted(&freed));
    l.AddObject("b", new TCounted(&freed));
    l.AddObject("c", new TCounted(&freed));
    l.Delete(0);
    EXPECT_EQ(freed, 1);
    changes = 0;
    l.BeginUpdate();
    l.Add("d");
    l.Exchange(0, 1);
    l.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(l.IndexOfObject(l.GetObject(1)), 1);
  }
  EXPECT_EQ(freed, 3);
}

TEST(StringList, CustomSortByIndex) {
  TStringList l;
  l.SetCommaText("ccc,a,bb,dddd,a");
  l.CustomSort([](TStringList& list, int i, int j) {
    return static_cast<int>(list[i].size()) - static_cast<int>(list[j].size());
  });
  EXPECT_EQ(l.GetCommaText(), "a,a,bb,ccc,dddd");
  // A comparison that contradicts itself still ends, with every item kept.
  l.CustomSort([](TStringList&, int, int) { return 1; });
  EXPECT_EQ(l.Count(), 5);
}

TEST(StringList, FilesSplitAtAnyLineEndAndSaveWithCrLf) {
  TempDir t;
  struct Case {
    const char* Bytes;
    std::vector<std::string> Lines;
  } cases[] = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\n", {""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    t.Write("in.txt", c.Bytes);
    TStringList l;
    l.LoadFromFile(t.Path("in.txt"));
    std::vector<std::string> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l[i]);
    EXPECT_EQ(got, c.Lines);
  }
  TStringList l;
  l.SetCommaText("one,two");
  l.SaveToFile(t.Path("out.txt"));
  EXPECT_EQ(t.Read("out.txt"), "one\r\ntwo\r\n");
  EXPECT_THROW(l.LoadFromFile(t.Path("missing.txt")), EFOpenError);
}

// ---- collections ------------------------------------------------------------------------

namespace {
class TColumn : public TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  AnsiString Title;
  void Assign(TPersistent* source) override {
    if (auto* c = dynamic_cast<TColumn*>(source)) {
      Title = c->Title;
      return;
    }
    TCollectionItem::Assign(source);
  }
};

class TColumns : public TCollection {
public:
  TColumns() : TCollection([](TCollection* c) { return New<TColumn>(c); }) {}
  int Updates = 0;
  TColumn* Col(int i) const { return static_cast<TColumn*>(Items(i)); }

protected:
  void Update(TCollectionItem*) override { ++Updates; }
};
}  // namespace

TEST(Collection, ItemsBelongToTheirCollection) {
  TColumns cols;
  for (const char* t : {"BESTANDSNAAM", "ONDERWERP", "BESCHRIJVING"})
    static_cast<TColumn*>(cols.Add())->Title = t;
  EXPECT_EQ(cols.Count(), 3);
  EXPECT_EQ(cols.Col(2)->ID, 2);
  cols.Col(2)->SetIndex(0);
  EXPECT_EQ(cols.Col(0)->Title, "BESCHRIJVING");
  EXPECT_EQ(cols.Col(0)->Index(), 0);
  cols.Delete(1);
  EXPECT_EQ(cols.Count(), 2);
  EXPECT_EQ(static_cast<TColumn*>(cols.Insert(0))->ID, 3);
  EXPECT_THROW(cols.Delete(9), EListError);

  TColumns copy;
  copy.Updates = 0;
  copy.Assign(&cols);
  EXPECT_EQ(copy.Updates, 1);  // one update for the whole assignment
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Col(1)->Title, "BESCHRIJVING");
  Free(copy.Col(0));  // an item freed on its own leaves its collection
  EXPECT_EQ(copy.Count(), 2);
}

// ---- streams ------------------------------------------------------------------------------

TEST(Streams, MemoryStream) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.GetSize(), 5);
  m.SetPosition(10);
  m.WriteBuffer("!", 1);
  EXPECT_EQ(m.GetSize(), 11);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 11), std::string("hello\0\0\0\0\0!", 11));
  EXPECT_EQ(m.Seek(-1, soBeginning), -1);  // refused; the position stays
  EXPECT_EQ(m.GetPosition(), 11);
  // Offsets that add up past the 64-bit range are refused, not wrapped.
  EXPECT_EQ(m.Seek(INT64_MAX, soBeginning), INT64_MAX);
  EXPECT_EQ(m.Seek(INT64_MAX, soCurrent), -1);
  EXPECT_EQ(m.Seek(INT64_MAX, soEnd), -1);
  EXPECT_THROW(m.WriteBuffer("x", 1), EWriteError);
  EXPECT_EQ(m.GetSize(), 11);
  m.SetPosition(11);
  char buf[4];
  EXPECT_EQ(m.Read(buf, 4), 0);
  EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);
  m.SetPosition(1);
  m.ReadBuffer(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  m.SetSize(2);
  EXPECT_EQ(m.GetPosition(), 2);
  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(m, 0), 2);
  EXPECT_EQ(std::string(static_cast<char*>(copy.Memory()), 2), "he");
  TPointerStream p("abc", 3);
  EXPECT_THROW(p.WriteBuffer("x", 1), EWriteError);
  TStringStream s("abcdef");
  s.SetPosition(2);
  s.WriteBuffer("XY", 2);
  EXPECT_EQ(s.DataString(), "abXYef");
  EXPECT_EQ(s.Seek(INT64_MAX, soEnd), -1);
  EXPECT_EQ(s.GetPosition(), 4);
}

TEST(Streams, FileStreamModes) {
  TempDir t;
  try {
    TFileStream f(t.Path("missing.bin"), fmOpenRead);
    ADD_FAILURE();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message.rfind("Cannot open file \"" + t.Path("missing.bin") + "\".", 0), 0u);
  }
  EXPECT_THROW(TFileStream(t.Path("no/dir/x.bin"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(t.Path(""), fmOpenRead), EFOpenError);  // a folder is no file
  {
    TFileStream f(t.Path("a.bin"), fmCreate);
    f.WriteBuffer("12345", 5);
  }
  {
    TFileStream f(t.Path("a.bin"), fmOpenRead);
    EXPECT_EQ(f.GetSize(), 5);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream f(t.Path("A.BIN"), fmOpenReadWrite);
    f.Seek(0, soEnd);
    f.WriteBuffer("6", 1);
    f.SetSize(3);
  }
  EXPECT_EQ(t.Read("a.bin"), "123");
  {
    TFileStream f(t.Path("a.bin"), fmCreate);  // truncates
  }
  EXPECT_EQ(t.Read("a.bin"), "");
}

TEST(Streams, ExclusiveShareModeKeepsOtherStreamsOut) {
  TempDir t;
  t.Write("locked.ini", "keep");
  TFileStream owner(t.Path("locked.ini"), fmOpenReadWrite | fmShareExclusive);
  EXPECT_THROW(TFileStream(t.Path("locked.ini"), fmOpenRead | fmShareDenyWrite), EFOpenError);
  EXPECT_THROW(TFileStream(t.Path("locked.ini"), fmCreate | fmShareExclusive), EFCreateError);
  EXPECT_EQ(t.Read("locked.ini"), "keep");  // the refused create did not empty it
  EXPECT_NO_THROW(TFileStream(t.Path("locked.ini"), fmOpenRead | fmShareDenyNone));
}
