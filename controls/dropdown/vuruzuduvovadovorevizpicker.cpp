#include <string>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

AnsiString FormatTimeText(int hour, int minute, int second, bool showSeconds) {
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  std::string text = two(hour) + TimeSeparator + two(minute);
  if (showSeconds) text += TimeSeparator + two(second);
  return AnsiString(text);
}

TTimeField TimeFieldAtCaret(const AnsiString& text, int caret, bool showSeconds) {
  std::string s(text.c_str(), text.size());
  size_t first = s.find(TimeSeparator);
  int p1 = first == std::string::npos ? 0 : int(first) + 1;
  if (caret < p1) return tfHour;
  int c = caret - p1;
  std::string rest = s.substr(size_t(p1));
  size_t next = rest.find(TimeSeparator);
  int p2 = next == std::string::npos ? 0 : int(next) + 1;
  return (c < p2 || !showSeconds) ? tfMinute : tfSecond;
}

}  // namespace dropdown
