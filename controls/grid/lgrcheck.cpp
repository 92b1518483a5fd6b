// Cell checkers; see lgrcheck.h.
#include "controls/grid/lgrcheck.h"

#include <vector>

namespace grid {

using host::AnsiString;

AnsiString TZidAdorezEravCheck::ReplaceOnce(const AnsiString& s, const AnsiString& fromText, const AnsiString& toText) {
  // Windows-1252 has no multi-byte characters: a byte search is the
  // character search.
  const size_t p = fromText.empty() ? AnsiString::npos : s.find(fromText);
  if (p == AnsiString::npos) return s;
  return s.substr(0, p) + toText + s.substr(p + fromText.size());
}

AnsiString TZidAdorezEravCheck::HiLight(const AnsiString& s, const AnsiString& hiText, const AnsiString& tag,
                                        bool doCase) {
  // A tag runs from "<" to the next ">" (or the end); every other character
  // is visible. after[n] is the place in s right after visible character n
  // (0-based), where a tag pair put before visible character n + 1 goes: in
  // front of any markup that follows the character.
  AnsiString visible;
  std::vector<size_t> after;
  bool inTag = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') inTag = true;
    if (!inTag) {
      visible += s[i];
      after.push_back(i + 1);
    } else if (s[i] == '>') {
      inTag = false;
    }
  }
  if (hiText.empty()) return s;
  auto upper = [](AnsiString t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return t;
  };
  const AnsiString hay = doCase ? visible : upper(visible), needle = doCase ? hiText : upper(hiText);
  auto before = [&](size_t n) { return n == 0 ? size_t{0} : after[n - 1]; };   // before visible character n
  std::vector<std::pair<size_t, AnsiString>> inserts;
  for (size_t p = hay.find(needle); p != AnsiString::npos; p = hay.find(needle, p + needle.size() + 1)) {
    inserts.push_back({before(p), "<" + tag + ">"});
    inserts.push_back({before(p + needle.size()), "</" + tag + ">"});
    if (p + needle.size() + 1 > hay.size()) break;
  }
  AnsiString out = s;
  for (size_t k = inserts.size(); k-- > 0;) out.insert(inserts[k].first, inserts[k].second);
  return out;
}

AnsiString TCapitalCheck::Correct(int aCol, int aRow, const AnsiString& value) {
  (void)aCol;
  (void)aRow;
  AnsiString s = value;
  char before2 = '.', before1 = ' ';
  for (char& c : s) {
    const char orig = c;
    if (before1 == ' ' && (before2 == '.' || before2 == '!' || before2 == '?') && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    before2 = before1;
    before1 = orig;
  }
  return s;
}

}  // namespace grid
