// Window-manager speed: posting and dispatching messages, and sending them, against a
// bare loop doing the same bookkeeping without the window manager.
#include <cstdio>

#include "bench/TimesReporter.h"
#include "platform/win/user/Windows.h"

using namespace win;

namespace {

constexpr int kBatch = 1000;
volatile long counter = 0;

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    counter = counter + 1;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CountingWindow() {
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
    for (int i = 0; i < kBatch; ++i) PostMessageW(hwnd, WM_USER, WPARAM(i), 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostAndDispatch);

void BM_SendSameThread(benchmark::State& state) {
  HWND hwnd = CountingWindow();
  for (auto _ : state)
    for (int i = 0; i < kBatch; ++i) SendMessageW(hwnd, WM_USER, WPARAM(i), 0);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SendSameThread);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [](const TBenchTimes& times) {
    const double bare = times.at("BM_BareLoop");
    std::printf("\nper message, as a multiple of a bare procedure call:\n");
    for (const char* name : {"BM_PostAndDispatch", "BM_SendSameThread"})
      if (times.count(name)) std::printf("  %-22s %8.1fx\n", name, times.at(name) / bare);
  });
}
