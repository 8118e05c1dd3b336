// Window-manager speed: posting and dispatching messages, and sending them, against a
// bare loop doing the same bookkeeping without the window manager.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/TimesReporter.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

using namespace win;

namespace {

// The three message benchmarks each handle this many messages per iteration, so the ratio of their
// times per iteration is also the ratio per message.
constexpr int kBatch = 1000;
// Volatile makes each increment a real load and store; otherwise the bare loop could be folded
// into one addition.
volatile long counter = 0;

// WM_USER is answered without looking at hwnd, which lets the bare loop pass nullptr. The messages
// of window creation must reach DefWindowProcW, or CreateWindowExW would fail.
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    counter = counter + 1;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CountingWindow() {
  // The static initialiser runs once, so the class is registered once and repeated benchmark calls
  // share one window.
  static HWND hwnd = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = u"BenchCounting";
    RegisterClassW(&wc);
    return CreateWindowExW(0, u"BenchCounting", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return hwnd;
}

// The same call through a procedure pointer, with no queue in between.
void BM_BareLoop(benchmark::State& state) {
  WNDPROC proc = CountingProc;
  // Hides the pointer's value from the optimiser, which could otherwise inline the procedure and
  // leave no call to measure.
  benchmark::DoNotOptimize(proc);
  for (auto _ : state)
    for (int i = 0; i < kBatch; ++i) proc(nullptr, WM_USER, WPARAM(i), 0);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_BareLoop);

void BM_PostAndDispatch(benchmark::State& state) {
  HWND hwnd = CountingWindow();
  MSG msg;
  for (auto _ : state) {
    // The whole batch is queued before the first message is taken out; the loop below then drains
    // the queue until it is empty.
    for (int i = 0; i < kBatch; ++i) PostMessageW(hwnd, WM_USER, WPARAM(i), 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostAndDispatch);

void BM_SendSameThread(benchmark::State& state) {
  HWND hwnd = CountingWindow();
  // A send within one thread calls the procedure before returning, so nothing has to be pumped
  // here.
  for (auto _ : state)
    for (int i = 0; i < kBatch; ++i) SendMessageW(hwnd, WM_USER, WPARAM(i), 0);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SendSameThread);

// Painting: a 1000 x 800 window holding 200 child windows, all backgrounds erased with
// their class brush, against filling the same pixels directly.
constexpr int kWidth = 1000, kHeight = 800;

void BM_BareFill(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  uint32_t color = 0;
  for (auto _ : state) {
    // The colour changes with each pass, so every fill stores new values.
    std::fill(pixels.begin(), pixels.end(), ++color);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_BareFill);

HWND PaintedWindow() {
  static HWND top = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // A class brush may be a system colour index plus one; the one keeps index 0 distinct from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    wc.lpszClassName = u"BenchPainted";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"BenchPainted", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
    // The last child, i = 199, is in column 19 and row 9, at x = 10 + 19 * 49 = 941 and y = 10 + 9
    // * 78 = 712. It ends at 981 x 742, inside the window, and steps of 49 and 78 keep the
    // children apart.
    for (int i = 0; i < 200; ++i)  // a 20 x 10 grid of 40 x 30 children
      CreateWindowExW(0, u"BenchPainted", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10 + (i % 20) * 49,
                      10 + (i / 20) * 78, 40, 30, hwnd, nullptr, nullptr, nullptr);
    return hwnd;
  }();
  return top;
}

void BM_PaintWindowWith200Children(benchmark::State& state) {
  HWND top = PaintedWindow();
  // RDW_UPDATENOW paints before the call returns, so each iteration times a full repaint instead
  // of merely marking areas invalid.
  for (auto _ : state) RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
BENCHMARK(BM_PaintWindowWith200Children);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [](const TBenchTimes& times) {
    const double bare = times.at("BM_BareLoop");
    std::printf("\nper message, as a multiple of a bare procedure call:\n");
    for (const char* name : {"BM_PostAndDispatch", "BM_SendSameThread"})
      if (times.count(name)) std::printf("  %-22s %8.1fx\n", name, times.at(name) / bare);
    // The ratio needs both times, so it is left out when either benchmark has no entry.
    if (times.count("BM_BareFill") && times.count("BM_PaintWindowWith200Children"))
      std::printf("\nrepainting the window with 200 children, as a multiple of filling its pixels: %.1fx\n",
                  times.at("BM_PaintWindowWith200Children") / times.at("BM_BareFill"));
  });
}
