// The state set: OnStateChange and the worker thread's WM_APP + 32.
#include <gtest/gtest.h>

#include "tree/tests/TreeTestKit.h"

namespace vt::testing {
namespace {
using namespace gui;

using TreeStates = TreeTest;

TEST_F(TreeStates, StateChangeFiresWithTheRequestedSetsBeforeTheChangeAndOnlyOnARealChange) {
  auto* tree = MakeTree();
  tree->TreeStatesField() += {tsScrolling};
  TEventRecorder record;
  TVirtualTreeStates seen;
  tree->OnStateChange = [&](TBaseVirtualTree* sender, TVirtualTreeStates enter, TVirtualTreeStates leave) {
    record.Add("OnStateChange(" + TEventRecorder::Describe(enter) + ", " + TEventRecorder::Describe(leave) + ")");
    seen = sender->TreeStates();
  };
  // Entering one new state and one held state; leaving one held and one not held.
  tree->DoStateChange({tsHint, tsScrolling}, {tsSizing});
  EXPECT_EQ(seen, (TVirtualTreeStates{tsScrolling}));  // the handler saw the old set
  EXPECT_EQ(tree->TreeStates(), (TVirtualTreeStates{tsScrolling, tsHint}));
  tree->DoStateChange({tsHint}, {tsSizing});  // nothing changes: no event
  tree->DoStateChange({}, {tsHint, tsPainting});
  EXPECT_EQ(tree->TreeStates(), TVirtualTreeStates{tsScrolling});
  EXPECT_EQ(record.Lines(), (std::vector<std::string>{"OnStateChange([tsHint, tsScrolling], [tsSizing])",
                                                      "OnStateChange([], [tsHint, tsPainting])"}));
}

TEST_F(TreeStates, WorkerMessageMasksDecodeToTheFourStates) {
  struct Case {
    win::WPARAM Mask;
    TVirtualTreeStates States;
  };
  const Case cases[] = {
      {0, {}},
      {1, {tsStopValidation}},
      {2, {tsUseCache}},
      {4, {tsValidating}},
      {8, {tsValidationNeeded}},
      {0xF, {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded}},
      {0x30, {}},  // bits above the four mean nothing
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeWorkerStates(c.Mask), c.States) << c.Mask;


  auto* tree = MakeTree();
  TEventRecorder record;
  tree->OnStateChange = record.Hook<void, TBaseVirtualTree*, TVirtualTreeStates, TVirtualTreeStates>("OnStateChange");
  tree->TreeStatesField() += {tsValidationNeeded};
  Send(tree, WM_CHANGESTATE, 0x5, 0x8);  // enter stop-validation and validating, leave validation-needed
  const TVirtualTreeStates cache{tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded};
  EXPECT_EQ(tree->TreeStates() * cache, (TVirtualTreeStates{tsStopValidation, tsValidating}));
  EXPECT_EQ(record.Lines(),
            std::vector<std::string>{"OnStateChange(tree, [tsStopValidation, tsValidating], [tsValidationNeeded])"});
}

}  // namespace
}  // namespace vt::testing
