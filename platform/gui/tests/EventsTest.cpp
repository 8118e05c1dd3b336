/*
 * Checks events that hold a handler: a method bound to an object, a plain function or a lambda.
 * The forms append to their Log when called, so a test can see which handler ran and with which
 * sender. Equality is tested as closely as calling, because two events are equal only when they
 * hold the same handler on the same object.
 */
#include "platform/gui/rtl/Events.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/rtl/Object.h"

namespace gui {
namespace {

class TForm1 : public TObject {
  QUORVEX_CLASS(TForm1, TObject)

public:
  std::string Log;
  void Button1Click(TObject* Sender) { Log += "1:" + std::string(Sender ? Sender->ClassName() : "nil") + ";"; }
  void Button2Click(TObject*) { Log += "2;"; }
  virtual void VirtualClick(TObject*) { Log += "base;"; }
  void CloseQuery(TObject*, bool& CanClose) { CanClose = false; }
  // Const, so that it can be bound to a const object as well.
  int Measure(int x) const { return x * 2; }
};

class TForm2 : public TForm1 {
  QUORVEX_CLASS(TForm2, TForm1)

public:
  void VirtualClick(TObject*) override { Log += "derived;"; }
};

int gFunctionCalls = 0;
void CountCall(TObject*) { ++gFunctionCalls; }

TEST(Events, AssignedCallAndClear) {
  TForm1 form;
  TNotifyEvent onClick;
  EXPECT_FALSE(onClick);
  onClick(&form);  // unassigned: nothing happens

  onClick = Bind(&form, &TForm1::Button1Click);
  ASSERT_TRUE(onClick);
  EXPECT_EQ(onClick.Data(), &form);
  onClick(&form);
  onClick(nullptr);
  EXPECT_EQ(form.Log, "1:TForm1;1:nil;");

  onClick = nullptr;
  EXPECT_FALSE(onClick);
  onClick = Bind(&form, &TForm1::Button2Click);
  onClick.Clear();
  EXPECT_FALSE(onClick);
  EXPECT_EQ(onClick, TNotifyEvent());
}

TEST(Events, SameHandlerMeansSameCodeAndSameObject) {
  TForm1 a, b;
  const TNotifyEvent a1 = Bind(&a, &TForm1::Button1Click);
  EXPECT_EQ(a1, Bind(&a, &TForm1::Button1Click));
  EXPECT_NE(a1, Bind(&a, &TForm1::Button2Click));
  EXPECT_NE(a1, Bind(&b, &TForm1::Button1Click));
  EXPECT_NE(a1, TNotifyEvent());

  TForm2 derived;
  // Bound through the base class's method pointer, although the object is a TForm2; the override
  // must still be the one that runs.
  const TNotifyEvent v = Bind(&derived, &TForm1::VirtualClick);
  EXPECT_EQ(v, Bind(&derived, &TForm1::VirtualClick));
  v(nullptr);
  EXPECT_EQ(derived.Log, "derived;") << "a virtual method dispatches on the object";

  TNotifyEvent f = CountCall;
  EXPECT_EQ(f, TNotifyEvent(&CountCall));
  EXPECT_EQ(f.Data(), nullptr);
  // The counter is shared by the whole process, so the test compares with its value before the
  // call rather than with 0.
  const int calls = gFunctionCalls;
  f(nullptr);
  EXPECT_EQ(gFunctionCalls, calls + 1);
}

TEST(Events, CallablesAreIdentifiedByTheirStorage) {
  int calls = 0;
  TNotifyEvent lambda = [&calls](TObject*) { ++calls; };
  const TNotifyEvent copy = lambda;
  // A copy shares the stored callable with the original and equals it. The lambda on the next line
  // has the same text but storage of its own, so it differs.
  EXPECT_EQ(copy, lambda);
  EXPECT_NE(lambda, TNotifyEvent([&calls](TObject*) { ++calls; }));
  copy(nullptr);
  lambda(nullptr);
  EXPECT_EQ(calls, 2);
}

TEST(Events, OtherSignatures) {
  TForm1 form;
  TEvent<void(TObject*, bool&)> onCloseQuery = Bind(&form, &TForm1::CloseQuery);
  bool canClose = true;
  onCloseQuery(&form, canClose);
  EXPECT_FALSE(canClose);

  const TForm1& constForm = form;
  TEvent<int(int)> measure = Bind(&constForm, &TForm1::Measure);
  EXPECT_EQ(measure(21), 42);
  EXPECT_EQ(measure, Bind(&constForm, &TForm1::Measure));
  measure = nullptr;
  // An unassigned event without a result does nothing when called, but here a result has to be
  // returned, so the call throws.
  EXPECT_THROW(measure(1), EInvalidOperation) << "a result cannot come from no handler";
}

}  // namespace
}  // namespace gui
