// The time-sliced animation loop behind animated toggles and hint fading and sliding.
#include <cmath>

#include "platform/gui/forms/Forms.h"
#include "platform/win/kernel/Clock.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

namespace {
bool Terminating() { return Application && Application->Terminated(); }
}  // namespace

// Steps are spread evenly over the remaining time; when the steps fall behind (a step took
// longer than its share) the step size grows, so the animation still ends on time. A step may
// pump messages that free the tree (its form closed): the loop then leaves at once, touching
// nothing of the tree.
void TBaseVirtualTree::Animate(uint32_t Steps, uint32_t Duration, const TVTAnimationCallback& Callback, void* Data) {
  if (FStates.Contains(tsInAnimation) || Duration == 0) return;
  const std::weak_ptr<int> life = FLifeToken;
  const auto leave = [this] { DoStateChange({}, {tsInAnimation, tsCancelHintAnimation}); };
  DoStateChange({tsInAnimation});
  try {
    int stepSize = std::max(int(std::nearbyint(double(Steps) / double(Duration))), 1);
    uint32_t stepCount = Steps / uint32_t(stepSize);
    uint32_t remaining = Duration;
    uint32_t step = 0;
    while (stepCount > 0 && remaining > 0 && !Terminating()) {
      const win::DWORD start = win::timeGetTime();
      const win::DWORD next = start + remaining / stepCount;
      const bool go = Callback(int(step), stepSize, Data);
      if (life.expired()) return;
      if (!go) break;
      // Wait for the step's share of time without spinning.
      const win::DWORD now = win::timeGetTime();
      if (int32_t(next - now) > 0) win::Sleep(next - now);
      const uint32_t elapsed = win::timeGetTime() - start;
      step = std::min(Steps, step + uint32_t(stepSize));
      if (elapsed > remaining) {
        remaining = 0;
        stepCount = 0;
      } else {
        remaining -= elapsed;
        --stepCount;
      }
      while (stepCount > 0 && remaining / stepCount < 1) {
        ++stepSize;
        stepCount = remaining / uint32_t(stepSize);
      }
    }
    if (!Terminating()) {
      Callback(0, 0, Data);
      if (life.expired()) return;
    }
  } catch (...) {
    if (!life.expired()) leave();
    throw;
  }
  leave();
}

}  // namespace vt
