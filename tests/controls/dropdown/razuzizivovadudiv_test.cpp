#include <gtest/gtest.h>

#include "controls/dropdown/razuzizivovadudivitems.h"

using namespace host;
using namespace dropdown;

namespace {

TEST(DetailItems, IndexOfCountsCaseAndTakesTheFirst) {
  TDetailItems items(nullptr);
  for (const char* c : {"Apple", "Abacus", "apple", "Apple"}) items.Add()->SetCaption(c);
  EXPECT_EQ(items.IndexOf("Apple"), 0);
  EXPECT_EQ(items.IndexOf("apple"), 2);
  EXPECT_EQ(items.IndexOf("APPLE"), -1);
  EXPECT_EQ(items.IndexOf(""), -1);
  TDetailItem* d = items.Items(1);
  d->Notes = "<b>telraam</b>";
  d->SetImageIndex(2);
  d->Enabled = false;
  items.Items(3)->Assign(d);
  EXPECT_EQ(items.Items(3)->GetCaption(), "Abacus");
  EXPECT_EQ(items.Items(3)->Notes, "<b>telraam</b>");
  EXPECT_EQ(items.Items(3)->GetImageIndex(), 2);
  EXPECT_FALSE(items.Items(3)->Enabled);
}

}  // namespace
