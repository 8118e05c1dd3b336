// The time-sliced animation loop, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/kernel/Clock.h"
#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;

class TAnimatedTree : public TTestTree {
  QUORVEX_CLASS(TAnimatedTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::Animate;
};

// One callback call: progress, step size and the virtual milliseconds since the start.
struct Call {
  int Step, StepSize;
  uint32_t At;
  bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& Out, const Call& C) {
  return Out << "(" << C.Step << ", " << C.StepSize << " at " << C.At << ")";
}

class TreeAnimation : public TreeTest {
protected:
  TreeAnimation() { tree = MakeTree<TAnimatedTree>(); }
  // Runs Animate, recording each call; Answer decides whether to go on.
  std::vector<Call> Run(uint32_t Steps, uint32_t Duration, std::function<bool(int, int)> Answer = nullptr) {
    std::vector<Call> calls;
    const win::DWORD start = win::timeGetTime();
    tree->Animate(
        Steps, Duration,
        [&](int Step, int StepSize, void* Data) {
          EXPECT_EQ(Data, &calls);
          calls.push_back({Step, StepSize, win::timeGetTime() - start});
          return Answer ? Answer(Step, StepSize) : true;
        },
        &calls);
    elapsed = win::timeGetTime() - start;
    return calls;
  }
  // Calls of StepSize every Interval ms from the start, then the final frame at the end.
  static std::vector<Call> Even(int Count, int StepSize, uint32_t Interval) {
    std::vector<Call> calls;
    for (int i = 0; i < Count; ++i) calls.push_back({i * StepSize, StepSize, uint32_t(i) * Interval});
    calls.push_back({0, 0, uint32_t(Count) * Interval});
    return calls;
  }
  TAnimatedTree* tree;
  uint32_t elapsed = 0;
};

// Steps per millisecond (rounded, halves to even, at least 1) make the step size; each step
// gets an even share of the time, waited on the clock.
TEST_F(TreeAnimation, StepsAreSpreadEvenlyOverTheDuration) {
  struct Case {
    uint32_t Steps, Duration;
    std::vector<Call> Expected;
  };
  const Case cases[] = {
      {100, 50, Even(50, 2, 1)},
      {10, 100, Even(10, 1, 10)},
      {3, 2, Even(1, 2, 2)},   // 1.5 rounds to 2
      {5, 2, Even(2, 2, 1)},   // 2.5 rounds to 2
      {7, 2, Even(1, 4, 2)},   // 3.5 rounds to 4
      {0, 20, Even(0, 1, 0)},  // no step, just the final frame
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.Steps, c.Duration), c.Expected) << c.Steps << " steps in " << c.Duration << " ms";
    EXPECT_EQ(elapsed, c.Expected.back().At);
  }
}

// A step that overruns its share leaves less time per step: the step size grows so that the
// animation still ends on time.
TEST_F(TreeAnimation, ASlowStepMakesTheRestBiggerAndTheEndStaysOnTime) {
  const std::vector<Call> calls = Run(100, 50, [](int Step, int StepSize) {
    if (Step == 0 && StepSize > 0) win::Sleep(5);
    return true;
  });
  ASSERT_EQ(calls.size(), 17u);
  EXPECT_EQ(calls[0], (Call{0, 2, 0}));
  for (size_t i = 1; i < 16; ++i) EXPECT_EQ(calls[i], (Call{2 + 3 * int(i - 1), 3, 5 + 3 * uint32_t(i - 1)})) << i;
  EXPECT_EQ(calls.back(), (Call{0, 0, 50}));
  EXPECT_EQ(elapsed, 50u);
}

TEST_F(TreeAnimation, RefusalStopsTheStepsButTheFinalFrameComes) {
  const std::vector<Call> calls = Run(10, 100, [](int Step, int StepSize) { return StepSize == 0 || Step < 3; });
  EXPECT_EQ(calls, (std::vector<Call>{{0, 1, 0}, {1, 1, 10}, {2, 1, 20}, {3, 1, 30}, {0, 0, 30}}));
}

// The state marks the running animation (a nested call does nothing) and is left at the end,
// together with a pending cancel; a zero duration runs nothing.
TEST_F(TreeAnimation, OneAnimationAtATimeAndNoneWithoutDuration) {
  EXPECT_TRUE(Run(10, 0).empty());
  std::vector<Call> nested;
  const std::vector<Call> calls = Run(2, 20, [&](int Step, int StepSize) {
    EXPECT_TRUE(tree->TreeStates().Contains(tsInAnimation));
    if (Step == 0 && StepSize > 0) {
      tree->Animate(5, 5, [&](int S, int Z, void*) { return nested.push_back({S, Z, 0}), true; }, nullptr);
      tree->TreeStatesField().Include(tsCancelHintAnimation);
    }
    return true;
  });
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(nested.empty());
  EXPECT_FALSE(tree->TreeStates().Contains(tsInAnimation));
  EXPECT_FALSE(tree->TreeStates().Contains(tsCancelHintAnimation));
  // An error in a step ends the animation with the state left as well.
  EXPECT_THROW(Run(10, 10, [](int, int) -> bool { throw std::runtime_error("step"); }), std::runtime_error);
  EXPECT_FALSE(tree->TreeStates().Contains(tsInAnimation));
}

TEST_F(TreeAnimation, AnApplicationThatEndsStopsTheAnimationWithoutAFinalFrame) {
  const std::vector<Call> calls = Run(10, 100, [](int Step, int) {
    if (Step == 2) Application->Terminate();
    return true;
  });
  EXPECT_EQ(calls, (std::vector<Call>{{0, 1, 0}, {1, 1, 10}, {2, 1, 20}}));
  EXPECT_FALSE(tree->TreeStates().Contains(tsInAnimation));
}

// A step pumps messages (as hint animations do) and the tree's form is released meanwhile:
// the loop ends without touching the freed tree (the sanitizer build checks that).
TEST_F(TreeAnimation, AFormFreedDuringAStepEndsTheLoop) {
  auto* form = new TForm(nullptr);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  auto* other = new TAnimatedTree(form);
  other->SetParent(form);
  other->SetBounds(0, 0, 200, 100);
  session.PumpUntilIdle();
  auto steps = std::make_shared<std::vector<int>>();
  other->Animate(
      10, 100,
      [form, steps](int Step, int StepSize, void*) {
        steps->push_back(StepSize == 0 ? -1 : Step);
        if (Step == 3) form->Release();
        Application->ProcessMessages();
        return true;
      },
      nullptr);
  EXPECT_EQ(*steps, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(tree->TreeStates().Contains(tsInAnimation));
}

}  // namespace
}  // namespace vt::testing
