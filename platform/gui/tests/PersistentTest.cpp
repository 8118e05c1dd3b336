/*
 * Checks how one object copies itself into another and how a name path is built, using three small
 * classes. A destination's Assign handles the sources it knows and hands the rest to the inherited
 * Assign, which turns to the source's AssignTo. When neither side knows the other, EConvertError
 * is raised. The name path depends on GetOwner, which TOwned answers from a plain field.
 */
#include "platform/gui/rtl/Persistent.h"

#include <gtest/gtest.h>

#include "platform/gui/tests/ExpectRaises.h"

#include <string>

namespace gui {
namespace {

class TColorBox : public TPersistent {
  QUORVEX_CLASS(TColorBox, TPersistent)

public:
  int Color = 0;
  void Assign(const TPersistent* Source) override {
    if (const auto* box = dynamic_cast<const TColorBox*>(Source)) {
      Color = box->Color;
      return;
    }
    inherited::Assign(Source);
  }
};

// Knows how to copy itself into a TColorBox, which does not know it.
class TPaint : public TPersistent {
  QUORVEX_CLASS(TPaint, TPersistent)

public:
  int Value = 0;

protected:
  void AssignTo(TPersistent* Dest) const override {
    if (auto* box = dynamic_cast<TColorBox*>(Dest)) {
      box->Color = Value;
      return;
    }
    inherited::AssignTo(Dest);
  }
};

class TOwned : public TPersistent {
  QUORVEX_CLASS(TOwned, TPersistent)

public:
  const TPersistent* Owner = nullptr;

protected:
  const TPersistent* GetOwner() const override { return Owner; }
};

TEST(Persistent, AssignsThroughAssignOrAssignTo) {
  TColorBox a, b;
  a.Color = 7;
  b.Assign(&a);
  EXPECT_EQ(b.Color, 7);

  TPaint paint;
  paint.Value = 9;
  b.Assign(&paint);
  EXPECT_EQ(b.Color, 9);
}

TEST(Persistent, ImpossibleAssignRaisesNamingBothClasses) {
  const struct {
    TPersistent* dest;
    const TPersistent* source;
    const char* message;
  } cases[] = {
      {new TPaint, new TColorBox, "Cannot assign a TColorBox to a TPaint"},
      {new TColorBox, nullptr, "Cannot assign a nil to a TColorBox"},
      {new TPersistent, new TPersistent, "Cannot assign a TPersistent to a TPersistent"},
  };
  // The loop owns the objects made in the table. The row with a null source needs no special case,
  // because deleting a null pointer does nothing.
  for (const auto& c : cases) {
    testing::ExpectRaises<EConvertError>([&] { c.dest->Assign(c.source); }, c.message);
    delete c.dest;
    delete c.source;
  }
}

TEST(Persistent, NamePathFollowsOwners) {
  TOwned inner, outer;
  EXPECT_EQ(outer.GetNamePath(), "TOwned");
  // Neither object has a name, so each part of the path is a class name, with the owner's part
  // first.
  inner.Owner = &outer;
  EXPECT_EQ(inner.GetNamePath(), "TOwned.TOwned");
  TColorBox box;
  EXPECT_EQ(box.GetNamePath(), "TColorBox");
}

}  // namespace
}  // namespace gui
