// Type-ahead completion of the multi-column drop-down as the user types,
// over 5,000 and 50,000 rows, against Qt's QCompleter (case-insensitive,
// unsorted model: the first row in model order wins, as in the drop-down)
// on the same rows and keys in the same run:
//   Complete_Lookup   the lookup list's completion of the text typed so far
//   Complete_Qt       QCompleter::setCompletionPrefix + currentCompletion
//   Type_DropDown     the whole drop-down on the headless display: each key
//                     typed through the window, completed, the text and
//                     selection set and the edit repainted
// The time per key is printed with the growth from 5,000 to 50,000 rows
// (aim: under 5 ms per key at 50,000, growth at most 10: no worse than
// linear).
#include <benchmark/benchmark.h>

#include <QCompleter>
#include <QCoreApplication>
#include <QStringList>
#include <QStringListModel>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace dropdown;

namespace {

// Rows like a product list: a few thousand shared beginnings, so short
// prefixes match long runs of rows.
std::vector<std::string> Rows(int n) {
  static const char* kStems[] = {"appel", "abrikoos", "banaan", "bes", "citroen", "dadel", "druif", "framboos",
                                 "kers", "kiwi", "limoen", "mango", "meloen", "peer", "perzik", "pruim"};
  std::mt19937 rng(7);
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string s = kStems[rng() % 16];
    s += " ";
    for (int k = 0; k < 6; ++k) s += static_cast<char>('a' + rng() % 26);
    s += " " + std::to_string(i);
    rows.push_back(s);
  }
  return rows;
}

// The words typed: 50 rows from all over the list, each typed key by key up
// to 12 characters.
std::vector<std::string> Typed(const std::vector<std::string>& rows) {
  std::vector<std::string> keys;
  for (int w = 0; w < 50; ++w) {
    const std::string& row = rows[(static_cast<size_t>(w) * 7919) % rows.size()];
    for (size_t k = 1; k <= std::min<size_t>(12, row.size()); ++k) keys.push_back(row.substr(0, k));
  }
  return keys;
}

void Complete_Lookup(benchmark::State& st) {
  const auto rows = Rows(static_cast<int>(st.range(0)));
  TLookupList list;
  for (const auto& r : rows) list.Add(r);
  list.Seal();
  const auto keys = Typed(rows);
  for (auto _ : st)
    for (const auto& k : keys) benchmark::DoNotOptimize(list.Complete(k, static_cast<int>(k.size())));
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(keys.size()));
}

void Complete_Qt(benchmark::State& st) {
  const auto rows = Rows(static_cast<int>(st.range(0)));
  QStringList l;
  for (const auto& r : rows) l << QString::fromLatin1(r.c_str());
  QStringListModel model(l);
  QCompleter c(&model);
  c.setCaseSensitivity(Qt::CaseInsensitive);
  c.setModelSorting(QCompleter::UnsortedModel);
  const auto keys = Typed(rows);
  std::vector<QString> qkeys;
  for (const auto& k : keys) qkeys.push_back(QString::fromLatin1(k.c_str()));
  for (auto _ : st)
    for (const auto& k : qkeys) {
      c.setCompletionPrefix(k);
      benchmark::DoNotOptimize(c.currentCompletion());
    }
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(keys.size()));
}

// The rows' first 12 characters as the keyboard types them: letters and
// blanks only (the digits of a row's number come later).
std::string Typeable(const std::string& k) {
  std::string t;
  for (char c : k)
    if ((c >= 'a' && c <= 'z') || c == ' ') t += c;
  return t;
}

void Type_DropDown(benchmark::State& st) {
  const auto rows = Rows(static_cast<int>(st.range(0)));
  host::THeadlessDisplay& d = host::UseHeadlessDisplay();
  auto* form = host::New<host::TForm>(nullptr);
  form->SetBounds(0, 0, 400, 200);
  auto* dd = host::New<TRuzUdodeDiviviVizoVada>(form);
  dd->SetParent(form);
  dd->SetBounds(10, 10, 300, 24);
  dd->Columns()->Add();
  dd->BeginUpdate();
  for (const auto& r : rows) {
    host::TStringList l;
    l.Add(r);
    dd->Items()->Add()->SetText(&l);
  }
  dd->EndUpdate();
  form->Show();
  dd->SetFocus();
  d.Flush();
  std::vector<std::string> words;
  for (int w = 0; w < 20; ++w) words.push_back(Typeable(rows[(static_cast<size_t>(w) * 7919) % rows.size()].substr(0, 8)));
  int64_t keys = 0;
  for (auto _ : st) {
    double seconds = 0;
    for (const auto& w : words) {
      dd->SetTextDirect("");
      d.Flush();
      const auto t0 = std::chrono::steady_clock::now();
      d.TypeText(w);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      keys += static_cast<int64_t>(w.size());
      // Every word is the start of a row: the drop-down must have found one.
      if (dd->ItemIndex() < 0 || dd->GetText().size() <= w.size()) st.SkipWithError("typing did not complete");
    }
    st.SetIterationTime(seconds);
  }
  st.SetItemsProcessed(keys);
  st.counters["keys"] = static_cast<double>(keys) / static_cast<double>(st.iterations());
  host::Free(form);
}

}  // namespace

BENCHMARK(Type_DropDown)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Complete_Lookup)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Complete_Qt)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const double keys = static_cast<double>(Typed(Rows(5000)).size());
  auto perKey = [&](const char* n) { return rep.Times.count(n) ? rep.Times[n] / keys : 0.0; };
  const double l5 = perKey("Complete_Lookup/5000"), l50 = perKey("Complete_Lookup/50000");
  const double q5 = perKey("Complete_Qt/5000"), q50 = perKey("Complete_Qt/50000");
  std::printf("\ncompletion per key, ms: lookup %.4f at 5,000, %.4f at 50,000 (growth %.2f; aim: under 5 ms, "
              "growth at most 10)\n",
              l5, l50, l5 > 0 ? l50 / l5 : 0.0);
  std::printf("QCompleter per key, ms: %.4f at 5,000, %.4f at 50,000 (growth %.2f)\n", q5, q50,
              q5 > 0 ? q50 / q5 : 0.0);
  std::printf("ratio lookup/QCompleter at 50,000: %.3f (aim: at most 1.0)\n", q50 > 0 ? l50 / q50 : 0.0);
  // Keys typed per iteration of the drop-down run (the typed words' letters).
  double typed = 0;
  for (int w = 0; w < 20; ++w)
    typed += static_cast<double>(Typeable(Rows(5000)[(static_cast<size_t>(w) * 7919) % 5000].substr(0, 8)).size());
  const double t5 = rep.Times.count("Type_DropDown/5000/iterations:5/manual_time")
                        ? rep.Times["Type_DropDown/5000/iterations:5/manual_time"] / typed
                        : 0.0;
  const double t50 = rep.Times.count("Type_DropDown/50000/iterations:5/manual_time")
                         ? rep.Times["Type_DropDown/50000/iterations:5/manual_time"] / typed
                         : 0.0;
  std::printf("drop-down, a key typed and completed, ms: %.3f at 5,000 rows, %.3f at 50,000 (growth %.2f; aim: "
              "under 5 ms, growth at most 10)\n",
              t5, t50, t5 > 0 ? t50 / t5 : 0.0);
  benchmark::Shutdown();
  return 0;
}
