// The wide string list: a random model test against std::vector<std::u16string>,
// its comma text read by Python's csv module, the letter-case folding of wide
// texts against Python's str.casefold, the text and names-and-values rules,
// and the "WideStrings" stream property.
#include "controls/grid/lgrunistrings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// The plainest concrete list: strings and objects side by side.
class TVecWideStrings : public TWideStrings {
public:
  WideString Get(int i) const override { Check(i); return FItems[size_t(i)].first; }
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  TObject* GetObject(int i) const override { Check(i); return FItems[size_t(i)].second; }
  void PutObject(int i, TObject* o) override { Check(i); FItems[size_t(i)].second = o; }
  void Clear() override { FItems.clear(); }
  void Delete(int i) override { Check(i); FItems.erase(FItems.begin() + i); }
  void Insert(int i, const WideString& s) override {
    if (i < 0 || i > GetCount()) Error("List index out of bounds (%d)", i);
    FItems.insert(FItems.begin() + i, {s, nullptr});
  }
  void SetUpdateState(bool updating) override { Updates.push_back(updating); }
  std::vector<bool> Updates;
private:
  void Check(int i) const {
    if (i < 0 || i >= GetCount()) Error("List index out of bounds (%d)", i);
  }
  std::vector<std::pair<WideString, TObject*>> FItems;
};

std::vector<WideString> Strings(const TWideStrings& l) {
  std::vector<WideString> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l.Strings(i));
  return v;
}

WideString W(const char* utf8) { return Utf8ToWide(utf8); }

// Comma text gives back the list it came from, except for what its format
// cannot hold: a NUL, and empty strings at the end of a longer list.
bool CommaRoundTrips(const std::vector<WideString>& v) {
  for (const WideString& s : v)
    if (s.find(u'\0') != WideString::npos) return false;
  return v.size() <= 1 || !v.back().empty();
}

WideString RandomText(std::mt19937& rng) {
  static const char16_t* pieces[] = {u"a", u"B", u" ", u",", u"\"", u"=", u"\u00e9", u"\u03a9", u"\u65e5",
                                     u"\t", u"\U0001F600", u"x", u"Z", u"\u0416"};
  int n = std::uniform_int_distribution<int>(0, 5)(rng);
  WideString s;
  for (int i = 0; i < n; ++i) s += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(rng)];
  return s;
}

TEST(WideStringsTest, RandomOperationsAgreeWithAVectorOfStrings) {
  std::mt19937 rng(20261213);
  TVecWideStrings list;
  std::vector<WideString> model;
  TObject tag;
  for (int step = 0; step < 4000; ++step) {
    int op = std::uniform_int_distribution<int>(0, 8)(rng);
    int n = static_cast<int>(model.size());
    auto any = [&](int bound) { return std::uniform_int_distribution<int>(0, std::max(bound, 0))(rng); };
    WideString s = RandomText(rng);
    switch (op) {
      case 0: EXPECT_EQ(list.Add(s), n); model.push_back(s); break;
      case 1: { int i = any(n); list.Insert(i, s); model.insert(model.begin() + i, s); break; }
      case 2: if (n) { int i = any(n - 1); list.Delete(i); model.erase(model.begin() + i); } break;
      case 3: if (n) { int i = any(n - 1); list.PutObject(i, &tag); list.Put(i, s); model[size_t(i)] = s;
                       EXPECT_EQ(list.Objects(i), &tag) << "a string put in keeps its object"; } break;
      case 4: if (n) { int a = any(n - 1), b = any(n - 1); list.Exchange(a, b); std::swap(model[size_t(a)], model[size_t(b)]); } break;
      case 5: if (n) { int a = any(n - 1), b = any(n - 1); list.Move(a, b); WideString t = model[size_t(a)];
                       model.erase(model.begin() + a); model.insert(model.begin() + b, t); } break;
      case 6: {
        // Names and values: a name of plain letters, set, read and removed.
        WideString name = u"k" + WideString(1, char16_t(u'a' + any(3)));
        WideString value = any(2) ? s : WideString();
        int at = -1;
        for (int i = 0; i < n && at < 0; ++i)
          if (model[size_t(i)].size() > name.size() && model[size_t(i)].compare(0, name.size() + 1, name + u"=") == 0) at = i;
        list.SetValue(name, value);
        if (!value.empty()) {
          if (at < 0) model.push_back(name + u"=" + value);
          else model[size_t(at)] = name + u"=" + value;
          EXPECT_EQ(list.Values(name), value);
        } else if (at >= 0) {
          model.erase(model.begin() + at);
        }
        break;
      }
      case 7: {
        if (!CommaRoundTrips(model)) break;
        TVecWideStrings back;
        back.SetCommaText(list.CommaText());
        EXPECT_EQ(Strings(back), model);
        break;
      }
      case 8: if (n > 40) { list.Clear(); model.clear(); } break;
    }
    ASSERT_EQ(Strings(list), model) << "after step " << step << ", operation " << op;
  }
}

TEST(WideStringsTest, CommaTextTextAndNamesFollowTheirRules) {
  TVecWideStrings l;
  l.Add(u"a");
  l.Add(u"b c");
  l.Add(u"d\"e");
  EXPECT_EQ(l.CommaText(), u"a,\"b c\",\"d\"\"e\"");
  TVecWideStrings back;
  back.SetCommaText(l.CommaText());
  EXPECT_TRUE(back.Equals(l));
  TVecWideStrings one;
  one.Add(u"");
  EXPECT_EQ(one.CommaText(), u"\"\"");
  one.Clear();
  EXPECT_EQ(one.CommaText(), u"");

  TVecWideStrings t;
  t.SetTextStr(u"a\r\nb\u2028c");
  EXPECT_EQ(Strings(t), (std::vector<WideString>{u"a", u"b", u"c"}));
  t.SetTextStr(u"a\r\n\r\nb\r\n");
  EXPECT_EQ(Strings(t), (std::vector<WideString>{u"a", u"", u"b"})) << "no empty line after the last terminator";
  EXPECT_EQ(t.Text(), u"a\r\n\r\nb\r\n");
  char16_t* buf = t.GetText();
  EXPECT_EQ(WideString(buf), t.Text());
  WideFreeText(buf);

  TVecWideStrings v;
  v.Add(u"key=1");
  v.Add(W("\u0399\u03a9=2"));
  v.SetValue(u"key", u"");
  EXPECT_EQ(Strings(v), (std::vector<WideString>{W("\u0399\u03a9=2")}));
  v.SetValue(u"new", u"v");
  EXPECT_EQ(v.Strings(1), u"new=v");
  EXPECT_EQ(v.Values(W("\u03b9\u03c9")), u"2") << "names compare ignoring letter case";
  EXPECT_EQ(v.IndexOf(W("\u03b9\u03c9=2")), 0);
  EXPECT_EQ(v.IndexOf(u"NEW=V"), 1);
  EXPECT_EQ(v.Names(0), W("\u0399\u03a9"));

  // Updates are bracketed once, however deep the nesting.
  v.Updates.clear();
  v.BeginUpdate();
  v.Exchange(0, 1);
  v.EndUpdate();
  EXPECT_EQ(v.Updates, (std::vector<bool>{true, false}));

  // The 8-bit view: a "?" for what 1252 lacks, 8-bit strings widened in.
  v.AnsiStrings()->Add(Ansi("caf\u00e9"));
  EXPECT_EQ(v.Strings(2), W("caf\u00e9"));
  EXPECT_EQ(v.AnsiStrings()->Get(1), "??=2");
  TStringList plain;
  plain.Assign(&v);
  EXPECT_EQ(plain.GetText(), "new=v\r\n??=2\r\n" + Ansi("caf\u00e9") + "\r\n");

  TWideStrings abstract;
  EXPECT_THROW(abstract.Add(u"x"), EAbstractError);
  EXPECT_THROW(v.Delete(7), EStringListError);
}

TEST(WideStringsTest, TheStreamPropertyIsWrittenOnlyWhenItDiffers) {
  TVecWideStrings l, anc;
  l.Add(W("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"));
  l.Add(u"\U0001F600 plain");
  TMemoryStream s;
  TWriter w(s);
  w.WriteProperties(&l);
  s.SetPosition(0);
  TVecWideStrings back;
  TReader r(s);
  r.ReadProperties(&back);
  EXPECT_TRUE(back.Equals(l));

  anc.Assign(&l);
  TMemoryStream same;
  TWriter w2(same);
  w2.Ancestor = &anc;
  w2.WriteProperties(&l);
  EXPECT_EQ(same.GetSize(), 1) << "equal to its ancestor: only the end of the properties";
  TMemoryStream none;
  TWriter w3(none);
  TVecWideStrings empty;
  w3.WriteProperties(&empty);
  EXPECT_EQ(none.GetSize(), 1);

  // 8-bit values in the list are read widened; a length beyond the stream fails.
  std::string bytes = std::string("\x0bWideStrings\x01\x06\x04") + Ansi("caf\u00e9") + std::string("\x12\x01\x00\x00\x00", 5) +
                      std::string("\xa9\x03", 2) + std::string("\x00\x00", 2);
  TPointerStream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TReader r2(in);
  r2.ReadProperties(&back);
  EXPECT_EQ(Strings(back), (std::vector<WideString>{W("caf\u00e9"), W("\u03a9")}));
  std::string bad = std::string("\x0bWideStrings\x01\x12\xff\xff\xff\x7f", 18);
  TPointerStream badIn(bad.data(), static_cast<std::int64_t>(bad.size()));
  TReader r3(badIn);
  EXPECT_THROW(r3.ReadProperties(&back), EReadError);
}

// ---- the peers ----

std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}

std::string Unhex(const std::string& h) {
  std::string s;
  for (size_t i = 0; i + 1 < h.size(); i += 2) s += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return s;
}

// Runs a Python script over input lines (each a hex UTF-8 text) and gives
// its output lines; empty when Python is missing.
std::vector<std::string> RunPython(const std::string& script, const std::vector<std::string>& lines, bool& ran) {
  testsupport::TTempFolder tmp;
  std::string py = tmp.Path("peer.py"), in = tmp.Path("in.txt");
  std::ofstream(py) << script;
  {
    std::ofstream f(in);
    for (const std::string& l : lines) f << Hex(l) << "\n";
  }
  std::vector<std::string> out;
  ran = false;
  const std::string all = testsupport::Shell("python3 " + py + " " + in + " 2>/dev/null", &ran);
  std::istringstream ss(all);
  for (std::string l; std::getline(ss, l);) out.push_back(l);
  return out;
}

TEST(WideStringsTest, CommaTextReadsTheSameInPythonsCsv) {
  std::mt19937 rng(7);
  std::vector<std::vector<WideString>> lists;
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k) {
    std::vector<WideString> v(size_t(std::uniform_int_distribution<int>(1, 6)(rng)));
    for (WideString& s : v) s = RandomText(rng);
    if (!CommaRoundTrips(v)) continue;
    TVecWideStrings l;
    for (const WideString& s : v) l.Add(s);
    lists.push_back(v);
    lines.push_back(WideToUtf8(l.CommaText()));
  }
  // The formats agree where our writer quotes: every field with a blank,
  // a comma or a quote is quoted, so csv never meets a bare blank.
  const char* script = R"PY(
import csv, io, sys
for line in open(sys.argv[1]):
    text = bytes.fromhex(line.strip()).decode('utf-8')
    rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=',', quotechar='"'))
    fields = rows[0] if rows else []
    print(','.join(f.encode('utf-8').hex() for f in fields) + '|')
)PY";
  bool ran = false;
  std::vector<std::string> out = RunPython(script, lines, ran);
  if (!ran) GTEST_SKIP() << "no python3";
  ASSERT_EQ(out.size(), lists.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    std::vector<WideString> fields;
    std::string l = out[i].substr(0, out[i].size() - 1);
    size_t from = 0;
    while (true) {
      size_t comma = l.find(',', from);
      fields.push_back(Utf8ToWide(Unhex(l.substr(from, comma - from))));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    EXPECT_EQ(fields, lists[i]) << "line " << lines[i];
  }
}

TEST(WideStringsTest, LetterCaseFoldsAsPythonsCasefoldOnLatinGreekAndCyrillic) {
  const char* pairs[][2] = {
      {"Ελληνικά", "ΕΛΛΗΝΙΚΆ"}, {"ΟΔΥΣΣΕΥΣ", "οδυσσευς"}, {"Οδυσσεύς", "ΟΔΥΣΣΕΎΣ"}, {"σοφός", "ΣΟΦΌΣ"},
      {"Москва", "МОСКВА"}, {"Ёлка", "ёЛКА"}, {"Їжак", "ЇЖАК"}, {"Ґанок", "ґанок"}, {"Ђорђе", "ЂОРЂЕ"},
      {"Ѣ", "ѣ"}, {"Ӂ", "ӂ"}, {"Ԁ", "ԁ"}, {"Ӏ", "ӏ"},
      {"Ærø", "ÆRØ"}, {"Éclair", "éCLAIR"}, {"Łódź", "ŁÓDŹ"}, {"Ŵŷ", "ŵŶ"}, {"ÿ", "Ÿ"}, {"ſ", "S"},
      {"µ", "Μ"}, {"Ĳssel", "ĳSSEL"}, {"Ǆ", "ǆ"}, {"café", "cafe"}, {"Zürich", "Zurich"},
      {"abc", "abd"}, {"Ω", "ω"}, {"日本", "日本"}, {"A\U0001F600", "a\U0001F600"},
  };
  std::vector<std::string> lines;
  for (auto& p : pairs) {
    lines.push_back(p[0]);
    lines.push_back(p[1]);
  }
  const char* script = R"PY(
import sys
ls = [bytes.fromhex(l.strip()).decode('utf-8') for l in open(sys.argv[1])]
for a, b in zip(ls[0::2], ls[1::2]):
    x, y = a.casefold(), b.casefold()
    print((x > y) - (x < y))
)PY";
  bool ran = false;
  std::vector<std::string> out = RunPython(script, lines, ran);
  if (!ran) GTEST_SKIP() << "no python3";
  ASSERT_EQ(out.size(), std::size(pairs));
  for (size_t i = 0; i < std::size(pairs); ++i) {
    int ours = WideCompareText(W(pairs[i][0]), W(pairs[i][1]));
    ours = (ours > 0) - (ours < 0);
    // An intended difference: the Latin Extended-B digraph Ǆ lies outside
    // the blocks we fold.
    bool intended = std::string(pairs[i][0]) == "Ǆ";
    if (intended) EXPECT_NE(ours, std::stoi(out[i])) << pairs[i][0];
    else EXPECT_EQ(ours, std::stoi(out[i])) << pairs[i][0] << " / " << pairs[i][1];
  }
  // The other: one character stays one, so "ß" is not "ss" (casefold says it is).
  EXPECT_NE(WideCompareText(W("Straße"), u"STRASSE"), 0);
  EXPECT_EQ(WideUpperCase(W("σοφός ÿ")), W("ΣΟΦΌΣ Ÿ"));
  EXPECT_EQ(WideLowerCase(W("ΟΔΥΣΣΕΎΣ Ÿ")), W("οδυσσεύσ ÿ")) << "no final form by position";
}

}  // namespace
