// A keystroke and its repaint in a TDazUniEdit holding 10,000 characters
// (Greek text with Latin beside it), against the same in the 8-bit typed
// edit TLorEdit holding 10,000 characters. Each side types a letter at the
// end and takes it back with Backspace, repainting after each key; the two
// run in interleaved rounds and the median of the rounds' ratios is printed.
// Each round checks that both values kept their length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/edit/loredit.h"
#include "controls/grid/lgruni.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;

namespace {

constexpr int kW = 300, kH = 28, kLength = 10000, kKeys = 200;

WideString Value(bool greek) {
  WideString s;
  WideString word = greek ? Utf8ToWide("λέξη") : u"woord";
  for (int i = 0; s.size() < size_t(kLength); ++i) s += word + Utf8ToWide(std::to_string(i % 97)) + u" ";
  s.resize(size_t(kLength));
  return s;
}

double Round(HWND h, WPARAM letter) {
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < kKeys; ++k) {
    SendMessage(h, WM_CHAR, letter, 0);
    UpdateWindow(h);
    SendMessage(h, WM_CHAR, VK_BACK, 0);
    UpdateWindow(h);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kKeys;
}

void KeystrokeUniVsAnsi(benchmark::State& state) {
  UseHeadlessDisplay(800, 600);
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 120);
  form->Font()->SetName("Arial");
  form->Font()->SetHeight(-16);
  auto* uni = New<grid::TDazUniEdit>(form);
  uni->SetBounds(10, 10, kW, kH);
  uni->SetParent(form);
  auto* ansi = New<edit::TLorEdit>(form);
  ansi->SetBounds(10, 50, kW, kH);
  ansi->SetParent(form);
  // Focus moves between the two each round: entering must not select all.
  uni->AutoSelect = false;
  ansi->AutoSelect = false;
  form->Show();
  Application->ProcessMessages();
  uni->SetText(Value(true));
  ansi->SetText(WideToAnsi(Value(false)));
  uni->SetSelStart(kLength);
  SendMessage(ansi->Handle(), EM_SETSEL, ansi->GetTextLen(), ansi->GetTextLen());
  std::vector<double> ratios;
  double uniSum = 0, ansiSum = 0;
  for (auto _ : state) {
    uni->SetFocus();
    uni->SetSelStart(kLength);
    double u = Round(uni->Handle(), 0x03C9);   // ω
    ansi->SetFocus();
    SendMessage(ansi->Handle(), EM_SETSEL, kLength, kLength);
    double a = Round(ansi->Handle(), 'x');
    if (uni->TextLength() != kLength || ansi->GetTextLen() != kLength) {
      state.SkipWithError("a value changed its length");
      break;
    }
    state.SetIterationTime((u + a) * kKeys / 1e6);
    ratios.push_back(u / a);
    uniSum += u;
    ansiSum += a;
  }
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    double n = double(ratios.size());
    state.counters["uni_us"] = uniSum / n;
    state.counters["ansi_us"] = ansiSum / n;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    std::printf("keystroke and repaint, %d characters: unicode edit / 8-bit typed edit = %.2f (median of %zu rounds)\n",
                kLength, ratios[ratios.size() / 2], ratios.size());
  }
  Free(form);
}
BENCHMARK(KeystrokeUniVsAnsi)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
