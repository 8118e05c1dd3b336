/*
 * Checks that objects know their class at run time and that class references can create them. The
 * small classes form a chain from TObject to TShape to TCircle, beside one abstract class and one
 * without a default constructor. Their QUORVEX_CLASS entries supply the references that the first
 * tests compare and construct through. The registry tests then look classes up by name; the
 * registry outlives a single test, so their fixture removes what they add.
 */
#include "platform/gui/rtl/Object.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/ExpectRaises.h"

#include <memory>
#include <string>

namespace gui {
namespace {

class TShape : public TObject {
  QUORVEX_CLASS(TShape, TObject)

public:
  virtual std::string Kind() const { return "shape"; }
};

class TCircle : public TShape {
  QUORVEX_CLASS(TCircle, TShape)

public:
  std::string Kind() const override { return "circle"; }
};

class TAbstractPen : public TObject {
  QUORVEX_CLASS(TAbstractPen, TObject)

public:
  virtual void Draw() = 0;
};

class TNeedsArgument : public TShape {
  QUORVEX_CLASS(TNeedsArgument, TShape)

public:
  explicit TNeedsArgument(int) {}
};

TEST(Object, KnowsItsClass) {
  TCircle circle;
  // Looking through the base reference shows that the answers come from the object's real class,
  // not from the declared type.
  const TObject& object = circle;
  EXPECT_EQ(object.ClassName(), "TCircle");
  EXPECT_EQ(object.ClassType(), TCircle::StaticClass());
  EXPECT_EQ(object.ClassParent(), TShape::StaticClass());
  EXPECT_EQ(TShape::StaticClass()->ClassParent(), TObject::StaticClass());
  EXPECT_EQ(TObject::StaticClass()->ClassParent(), nullptr);
  EXPECT_EQ(TObject::StaticClass()->ClassName(), "TObject");

  EXPECT_TRUE(object.InheritsFrom(TCircle::StaticClass()));
  EXPECT_TRUE(object.InheritsFrom(TShape::StaticClass()));
  EXPECT_TRUE(object.InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TShape().InheritsFrom(TCircle::StaticClass()));
  EXPECT_FALSE(object.InheritsFrom(TAbstractPen::StaticClass()));
  EXPECT_FALSE(object.InheritsFrom(nullptr));
}

TEST(Object, ConstructsVirtuallyThroughItsClassReference) {
  const TClass shapes[] = {TShape::StaticClass(), TCircle::StaticClass()};
  const char* kinds[] = {"shape", "circle"};
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TShape> shape = shapes[i]->Create<TShape>();
    EXPECT_EQ(shape->ClassType(), shapes[i]);
    EXPECT_EQ(shape->Kind(), kinds[i]);
  }
  std::unique_ptr<TObject> object = TCircle::StaticClass()->Create();
  EXPECT_EQ(object->ClassName(), "TCircle");

  // The type asked for must fit the class that is created: a TShape is no TCircle, so the call
  // raises instead of handing out a wrong pointer. An abstract class and one without a default
  // constructor cannot be created at all.
  EXPECT_THROW(TShape::StaticClass()->Create<TCircle>(), EInvalidCast);
  testing::ExpectRaises<EInvalidOperation>([] { TAbstractPen::StaticClass()->Create(); },
                                           "Cannot create an instance of the abstract class TAbstractPen");
  EXPECT_THROW(TNeedsArgument::StaticClass()->Create(), EInvalidOperation);
}

class Registry : public ::testing::Test {
protected:
  void TearDown() override {
    // Registering TCircle brings TShape in as well, so both are taken out. The calls are also made
    // for classes that a test never registered.
    for (TClass c : {TShape::StaticClass(), TCircle::StaticClass(), TNeedsArgument::StaticClass()})
      UnRegisterClass(c);
  }
};

TEST_F(Registry, FindsRegisteredClassesByNameInAnyCase) {
  EXPECT_EQ(GetClass("TCircle"), nullptr);
  RegisterClasses({TCircle::StaticClass()});
  EXPECT_EQ(GetClass("TCircle"), TCircle::StaticClass());
  EXPECT_EQ(FindClass("tcircle"), TCircle::StaticClass());
  EXPECT_EQ(GetClass("TShape"), TShape::StaticClass()) << "ancestors are registered with a class";
  EXPECT_EQ(GetClass("TObject"), nullptr);

  std::unique_ptr<TShape> made = FindClass("TCircle")->Create<TShape>();
  EXPECT_EQ(made->Kind(), "circle");

  RegisterClass(TCircle::StaticClass());  // again: no change, no error
  // TShape stays registered although it came in through TCircle; removal does not follow the
  // ancestors as registration does.
  UnRegisterClass(TCircle::StaticClass());
  EXPECT_EQ(GetClass("TCircle"), nullptr);
  EXPECT_EQ(GetClass("TShape"), TShape::StaticClass()) << "only the class itself is unregistered";
}

TEST_F(Registry, ReportsUnknownAndDuplicateNames) {
  testing::ExpectRaises<EClassNotFound>([] { FindClass("TNoSuchThing"); }, "Class TNoSuchThing not found");

  RegisterClass(TShape::StaticClass());
  class TShapeImpostor : public TObject {
    QUORVEX_CLASS(TShapeImpostor, TObject)
  };
  // Differs from TShape by case alone, which is enough to collide because names are compared
  // without case. Being static, it can be used in the lambda without a capture, and its address
  // stays valid.
  static const TClassInfo impostor = TClassInfo::Make<TShapeImpostor>("TSHAPE", TObject::StaticClass());
  testing::ExpectRaises<EFilerError>([] { RegisterClass(&impostor); }, "A class named TSHAPE already exists");
  EXPECT_EQ(GetClass("TShape"), TShape::StaticClass());
}

}  // namespace
}  // namespace gui
