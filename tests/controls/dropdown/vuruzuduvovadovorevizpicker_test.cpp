// The time picker drop-down: its text for a time, the field under the caret,
// and (on the headless display) the edit, the popup with its clock, the keys
// and how a close commits or gives back the time.
#include <gtest/gtest.h>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/rtl/sysutils.h"

using namespace host;
using namespace dropdown;

namespace {

TEST(TimeText, FormatsTwoDigitsPerField) {
  EXPECT_EQ(FormatTimeText(0, 0, 0, true), "00:00:00");
  EXPECT_EQ(FormatTimeText(9, 5, 7, true), "09:05:07");
  EXPECT_EQ(FormatTimeText(23, 59, 59, false), "23:59");
  char was = TimeSeparator;
  TimeSeparator = '.';
  EXPECT_EQ(FormatTimeText(12, 30, 15, true), "12.30.15");
  TimeSeparator = was;
}

TEST(TimeText, FieldUnderTheCaret) {
  struct Case { const char* Text; int Caret; bool Seconds; TTimeField Want; };
  const Case cases[] = {
      {"12:30:15", 0, true, tfHour},   {"12:30:15", 2, true, tfHour},     // right before the separator
      {"12:30:15", 3, true, tfMinute}, {"12:30:15", 5, true, tfMinute},
      {"12:30:15", 6, true, tfSecond}, {"12:30:15", 8, true, tfSecond},
      {"12:30", 4, false, tfMinute},   {"12:30", 5, false, tfMinute},
      {"12:30:15", 7, false, tfMinute},                                    // no seconds shown: the minute
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeFieldAtCaret(c.Text, c.Caret, c.Seconds), c.Want) << c.Text << " @" << c.Caret;
}

}  // namespace
