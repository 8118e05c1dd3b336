/*
 * Checks the lifetime and interface lookup of reference-counted objects. A new object starts with
 * a count of 0, each ComPtr that holds it adds one, and letting go of the last reference destroys
 * it. The test classes report their destruction through a counter owned by the test, which shows
 * when and how often that happens.
 */
#include "platform/gui/rtl/InterfacedObject.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

struct IShape : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("{44444444-0000-0000-0000-000000000001}");
  virtual int Corners() = 0;
};
struct IColoured : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("{44444444-0000-0000-0000-000000000002}");
  virtual int Colour() = 0;
};

class TSquare : public Implements<TInterfacedObject, IShape> {
  QUORVEX_CLASS(TSquare, TInterfacedObject)
public:
  // The counter is borrowed and must outlive the object; with null, destruction goes uncounted.
  explicit TSquare(int* deaths = nullptr) : FDeaths(deaths) {}
  ~TSquare() override {
    if (FDeaths) ++*FDeaths;
  }
  int Corners() override { return 4; }

private:
  int* FDeaths;
};

// A descendant that adds an interface keeps answering its parent's.
class TRedSquare : public Implements<TSquare, IColoured> {
  QUORVEX_CLASS(TRedSquare, TSquare)
public:
  using Implements::Implements;
  int Colour() override { return 0xFF; }
};

TEST(TInterfacedObject, FreesItselfWithTheLastInterface) {
  int deaths = 0;
  {
    win::ComPtr<IShape> shape(new TRedSquare(&deaths));
    win::ComPtr<IColoured> colour;
    ASSERT_TRUE(Supports(shape.Get(), colour));
    EXPECT_EQ(colour->Colour(), 0xFF);
    win::ComPtr<IShape> again;
    ASSERT_TRUE(Supports(colour.Get(), again));
    EXPECT_EQ(again, shape);

    // Under COM's identity rule, asking for IUnknown gives the same pointer from whichever
    // interface is asked. Each successful query adds a reference, so both need a Release or the
    // object would outlive the scope.
    win::IUnknown *a = nullptr, *b = nullptr;
    shape->QueryInterface(&a);
    colour->QueryInterface(&b);
    EXPECT_EQ(a, b);
    a->Release();
    b->Release();
    // shape, colour and again hold one reference each; a and b have given theirs back.
    EXPECT_EQ(static_cast<TRedSquare*>(shape.Get())->RefCount(), 3);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(Supports, AnswersForObjectsInterfacesAndNull) {
  int deaths = 0;
  auto* square = new TSquare(&deaths);
  EXPECT_TRUE(square->InheritsFrom(TInterfacedObject::StaticClass()));
  // Asking an object nobody holds yet must not free it.
  EXPECT_TRUE(Supports(square, IShape::iid));
  EXPECT_FALSE(Supports(square, IColoured::iid));
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(square->RefCount(), 0);

  win::ComPtr<IShape> shape;
  // Takes the first reference, so shape now owns the object and the test needs no delete.
  ASSERT_TRUE(Supports(square, shape));
  EXPECT_EQ(shape->Corners(), 4);
  win::ComPtr<IColoured> colour;
  EXPECT_FALSE(Supports(shape.Get(), colour));
  EXPECT_FALSE(colour);
  EXPECT_FALSE(Supports(static_cast<win::IUnknown*>(nullptr), IShape::iid));

  TObject plain;
  // A failed query also clears its output, which drops the square's last reference and brings
  // deaths to 1.
  EXPECT_FALSE(Supports(&plain, shape));
  EXPECT_FALSE(shape);  // the old reference went
  EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace gui
