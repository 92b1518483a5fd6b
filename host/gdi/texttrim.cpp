// GDI+ string trimming; see texttrim.h.
#include "host/gdi/texttrim.h"

#include <vector>

namespace host {

namespace {

constexpr char32_t Ellipsis = U'\u2026';

// How many leading characters fit in `room`.
size_t FittingPrefix(const std::vector<double>& w, size_t from, size_t to, double room) {
  size_t n = from;
  for (double used = 0; n < to && used + w[n] <= room; ++n) used += w[n];
  return n - from;
}

// How many trailing characters of [from, to) fit in `room`.
size_t FittingSuffix(const std::vector<double>& w, size_t from, size_t to, double room) {
  size_t n = to;
  for (double used = 0; n > from && used + w[n - 1] <= room; --n) used += w[n - 1];
  return to - n;
}

// The prefix cut back to the end of its last whole word: the next character
// must be a space or the end of the line. Spaces before the cut are dropped.
size_t WordCut(const std::u32string& s, size_t keep) {
  if (keep >= s.size()) return keep;
  size_t k = keep;
  if (s[k] != U' ')
    while (k > 0 && s[k - 1] != U' ') --k;
  while (k > 0 && s[k - 1] == U' ') --k;
  return k == 0 ? keep : k;  // no whole word fits: fall back to characters
}

}  // namespace

std::u32string TrimTextLine(const std::u32string& line, double width, int mode, bool more,
                            const std::function<double(char32_t)>& advance) {
  std::vector<double> w;
  w.reserve(line.size());
  double total = 0;
  for (char32_t c : line) total += w.emplace_back(advance(c));
  if (mode == 0 || (total <= width && !more)) return line;
  const bool ellipsis = mode >= 3;
  const double room = ellipsis ? width - advance(Ellipsis) : width;
  if (room < 0) return {};
  if (mode == 5 && total > width) {
    // Keep the last segment of a path whole when it fits, and as much of
    // the start as the rest allows; without one, cut out the middle.
    const size_t slash = line.find_last_of(U"\\/");
    if (slash != std::u32string::npos && slash > 0) {
      double tail = 0;
      for (size_t i = slash; i < line.size(); ++i) tail += w[i];
      if (tail <= room) {
        const size_t head = FittingPrefix(w, 0, slash, room - tail);
        return line.substr(0, head) + Ellipsis + line.substr(slash);
      }
    }
    const size_t head = FittingPrefix(w, 0, line.size(), room / 2);
    double used = 0;
    for (size_t i = 0; i < head; ++i) used += w[i];
    const size_t tail = FittingSuffix(w, head, line.size(), room - used);
    return line.substr(0, head) + Ellipsis + line.substr(line.size() - tail);
  }
  // A line that fits but is followed by text shown nowhere keeps its words
  // and ends in the ellipsis only when there is room for it.
  size_t keep = FittingPrefix(w, 0, line.size(), room);
  if (mode == 2 || mode == 4) keep = WordCut(line, keep);
  std::u32string shown = line.substr(0, keep);
  if (ellipsis) shown.push_back(Ellipsis);
  return shown;
}

}  // namespace host
