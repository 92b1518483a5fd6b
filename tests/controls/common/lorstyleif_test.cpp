// The looks' ordinals, the platform tests and the theme binding, which on
// this host binds nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "controls/common/lgrhtmle.h"
#include "controls/common/lorstyleif.h"
#include "controls/common/lorxpvs.h"
#include "host/rtl/sysutils.h"

using namespace common;

namespace {

TEST(Style, LooksKeepTheirOrdinals) {
  // The style type must stay one byte wide while still holding all thirteen ordinals checked
  // below.
  static_assert(sizeof(TQORStyle) == 1);
  const std::pair<TQORStyle, int> ordinals[] = {
      {tsOffice2003Blue, 0}, {tsOffice2003Silver, 1}, {tsOffice2003Olive, 2}, {tsOffice2003Classic, 3},
      {tsOffice2007Luna, 4}, {tsOffice2007Obsidian, 5}, {tsWindowsXP, 6},    {tsWhidbey, 7},
      {tsCustom, 8},         {tsOffice2007Silver, 9},  {tsWindowsVista, 10}, {tsWindows7, 11},
      {tsTerminal, 12},
  };
  // Each look's numeric value must equal its listed ordinal, so inserting or reordering a look
  // fails here.
  for (auto [style, ordinal] : ordinals) EXPECT_EQ(static_cast<int>(style), ordinal);
  EXPECT_EQ(QORStyleCount, 13);

  // Records the style it was last given; starting at tsCustom makes the later call with tsTerminal
  // visible as a change.
  struct Looker : IQORStyle {
    TQORStyle Last = tsCustom;
    void SetComponentStyle(TQORStyle s) override { Last = s; }
  } looker;
  // The call goes through the interface pointer, so this checks that SetComponentStyle reaches the
  // override.
  IQORStyle* i = &looker;
  i->SetComponentStyle(tsTerminal);
  EXPECT_EQ(looker.Last, tsTerminal);
}

TEST(Platform, VersionTests) {
  // The facts are shared by every test; they are copied here and put back below so later tests see
  // them unchanged.
  TPlatformFacts saved = PlatformFacts();
  EXPECT_TRUE(IsVista());
  EXPECT_TRUE(IsWinXP);
  // Clearing only this export flag is enough to make IsVista answer false.
  PlatformFacts().Kernel32ExportsGetLocaleInfoEx = false;
  EXPECT_FALSE(IsVista()) << "asked anew on every call";
  PlatformFacts() = saved;

  // Only 5.1 and later pass: 5.0 and 4.90 are refused, 5.1 and 6.0 accepted.
  EXPECT_FALSE(WinXPOrLater(5, 0));
  EXPECT_TRUE(WinXPOrLater(5, 1));
  EXPECT_TRUE(WinXPOrLater(6, 0));
  EXPECT_FALSE(WinXPOrLater(4, 90));

  // The number packs major above minor: 6 and 10 give (6 << 16) | 10 = 393226, and an unknown file
  // gives -1.
  EXPECT_EQ(GetFileVersionNumber("comctl32.dll"), (6 << 16) | 10);
  EXPECT_EQ(GetFileVersionNumber("other.dll"), -1);
  // Themed needs a major of at least 6, so 5.82 is refused and 6.0 accepted.
  EXPECT_FALSE(ThemedCommonControls((5 << 16) | 82));
  EXPECT_TRUE(ThemedCommonControls((6 << 16) | 0));
  EXPECT_TRUE(ThemedCommonControls(-1)) << "an unreadable version's major byte is 0xFF";
}

std::map<std::string, void*>* FakeExports = nullptr;
// Returns null for any name not in the map; FakeExports must be set before a start is handed this
// lookup.
void* Lookup(const char* name) {
  auto it = FakeExports->find(name);
  return it == FakeExports->end() ? nullptr : it->second;
}
// Only its address is used, as the non-null pointer every offered export resolves to.
int Dummy;

TEST(ThemeBinding, NothingBoundWithoutTheLibrary) {
  ThemeBindingStart(nullptr);
  EXPECT_FALSE(ThemeLibraryLoaded());
  int bound = 0;
// Expands once per listed theme function, adding one for each pointer that is not null.
#define COUNT(name, ret, params) bound += name != nullptr;
  LOR_THEME_FUNCTIONS(COUNT)
#undef COUNT
  EXPECT_EQ(bound, 0);
}

TEST(ThemeBinding, ALibraryFillsAllButOne) {
  std::map<std::string, void*> exports;
  const char* names[] = {"OpenThemeData", "IsThemeActive", "IsThemeBackgroundPartiallyTransparent"};
  int count = 0;
// Offers every listed function under its own spelling and counts them, and that count must equal
// ThemeFunctionCount.
#define ADD(name, ret, params) exports[#name] = &Dummy, ++count;
  LOR_THEME_FUNCTIONS(ADD)
#undef ADD
  EXPECT_EQ(count, ThemeFunctionCount);
  // IsThemeBackGroundPartiallyTransparent is now offered only under the lower-case g spelling, so
  // its binding shows which export name is looked up.
  exports.erase("IsThemeBackGroundPartiallyTransparent");
  exports["IsThemeBackgroundPartiallyTransparent"] = &Dummy;
  FakeExports = &exports;
  ThemeBindingStart(Lookup);
  EXPECT_TRUE(ThemeLibraryLoaded());
  EXPECT_NE(reinterpret_cast<void*>(IsThemeBackGroundPartiallyTransparent), nullptr) << names[2];
  EXPECT_NE(reinterpret_cast<void*>(OpenThemeData), nullptr) << names[0];
  EXPECT_EQ(DrawThemeBackgroundEx, nullptr) << "declared, never bound";
  ThemeBindingEnd();
  EXPECT_EQ(OpenThemeData, nullptr);

  // Without this export the start must throw a message naming the module and the export;
  // IsThemeActive, still offered, must be left null.
  exports.erase("GetCurrentThemeName");
  try {
    ThemeBindingStart(Lookup);
    ADD_FAILURE() << "a missing export must fail the start";
  } catch (const host::Exception& e) {
    EXPECT_NE(e.Message.find("lorxpvs"), std::string::npos);
    EXPECT_NE(e.Message.find("GetCurrentThemeName"), std::string::npos);
  }
  EXPECT_FALSE(ThemeLibraryLoaded());
  EXPECT_EQ(IsThemeActive, nullptr);
  // The map lives on this test's stack, so the global must not keep pointing at it.
  FakeExports = nullptr;
}

}  // namespace
