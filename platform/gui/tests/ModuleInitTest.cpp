#include "platform/gui/rtl/ModuleInit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {
namespace {

std::vector<std::string> Log;

// The letter is a template argument, so each module gets its own plain function without captured
// state.
template <char Name>
void Init() {
  Log.push_back(std::string("init ") + Name);
}
template <char Name>
void Fin() {
  Log.push_back(std::string("fin ") + Name);
}
void FailInit() {
  Log.push_back("init X");
  throw EInvalidOperation("cannot start X");
}
void FailFin() {
  Log.push_back("fin Y");
  throw EInvalidOperation("cannot stop Y");
}

const TModule A{"A", Init<'A'>, Fin<'A'>};
const TModule B{"B", Init<'B'>, Fin<'B'>};
const TModule C{"C", Init<'C'>, Fin<'C'>};

class ModuleInit : public ::testing::Test {
protected:
  void SetUp() override { Log.clear(); }
  // A test may end with modules still started, or with a finalizer that throws; neither may carry
  // over into the next test.
  void TearDown() override {
    try {
      FinalizeModules();
    } catch (...) {
    }
  }
};

TEST_F(ModuleInit, InitializesInOrderAndFinalizesInReverse) {
  const TModule list[] = {A, B, C};
  InitializeModules(list);
  InitializeModules(list);  // already done
  EXPECT_EQ(Log, (std::vector<std::string>{"init A", "init B", "init C"}));
  FinalizeModules();
  FinalizeModules();  // nothing left
  EXPECT_EQ(Log, (std::vector<std::string>{"init A", "init B", "init C", "fin C", "fin B", "fin A"}));
  InitializeModules(list);  // a finalised program may start again
  EXPECT_EQ(Log.back(), "init C");
}

TEST_F(ModuleInit, ALongerListInitializesOnlyWhatIsNew) {
  const TModule first[] = {A, B};
  const TModule all[] = {A, B, C};
  InitializeModules(first);
  InitializeModules(all);
  FinalizeModules();
  EXPECT_EQ(Log, (std::vector<std::string>{"init A", "init B", "init C", "fin C", "fin B", "fin A"}));
}

TEST_F(ModuleInit, AFailedInitializationFinalizesWhatStartedAndPropagates) {
  // Y's failure on the way back must not hide X's.
  const TModule list[] = {A, {"Y", Init<'Y'>, FailFin}, {"X", FailInit, Fin<'X'>}, C};
  try {
    InitializeModules(list);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "cannot start X");
  }
  // X's own finalizer is not run, because its start did not complete, and C is never reached.
  EXPECT_EQ(Log, (std::vector<std::string>{"init A", "init Y", "init X", "fin Y", "fin A"}));
  Log.clear();
  FinalizeModules();
  EXPECT_TRUE(Log.empty());
}

TEST_F(ModuleInit, EveryModuleIsFinalizedWhenOneFails) {
  // Either callback may be null, and N has neither.
  const TModule list[] = {A, {"Y", nullptr, FailFin}, {"N", nullptr, nullptr}, C};
  InitializeModules(list);
  // The exception comes out after the remaining finalizers have run: A still stops after Y fails.
  EXPECT_THROW(FinalizeModules(), EInvalidOperation);
  EXPECT_EQ(Log, (std::vector<std::string>{"init A", "init C", "fin C", "fin Y", "fin A"}));
}

}  // namespace
}  // namespace gui
