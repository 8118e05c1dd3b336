// The client area of a skinned form on the window: the form image's client part copied under
// the child controls, which keep painting themselves.
#include "platform/gui/controls/ExtCtrls.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

// A FORM section with a gradient in rows: not opaque, so the client comes from the image.
kit::TSkin GradedSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Name = "GradedClient";
  const std::string data = std::to_string(kit::ColorValue({0x10, 0x20, 0x30})) + ";" +
                           std::to_string(kit::ColorValue({0x50, 0x60, 0x70})) + ";100;0;0";
  skin.Section("FORM").Set("GRADIENTPERCENT", 100).Set("GRADIENTDATA", data).Set("HOTGRADIENTPERCENT", 100).Set(
      "HOTGRADIENTDATA", data);
  return skin;
}

class ClientArea : public FormTest {
protected:
  ClientArea() : FormTest(GradedSkin()) {}
};

// The form's procedure answers WM_PAINT with the provider, as the skinned form does.
struct TClientPainter {
  TsSkinProvider* Provider;
  gui::TWndMethod Previous;
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == win::WM_PAINT)
      Provider->WMPaint(Message);
    else
      Previous(Message);
  }
};

TEST_F(ClientArea, TheImageIsCopiedUnderTheChildren) {
  gui::TForm* form = ShownSkinnedForm(gui::bsNone);
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_FALSE(provider->SkinData()->FStateFlags & sfOpaque);
  TClientPainter painter{provider, form->WindowProc};
  form->WindowProc = gui::Bind(&painter, &TClientPainter::Proc);
  auto* panel = new gui::TPanel(form);
  panel->SetBounds(20, 20, 80, 40);
  panel->SetColor(0x00FF00);
  panel->SetParent(form);
  form->Invalidate();
  session.PumpUntilIdle();
  SaveScreenshot(form->Handle(), "client_area_children.png");
  gui::TBitmap* image = provider->SkinData()->Cache();
  ASSERT_NE(image, nullptr);
  const int left = provider->ClientOffsetLeft(), top = provider->ClientOffsetTop();
  for (const auto& [x, y] : {std::pair{200, 150}, {5, 5}, {300, 230}, {150, 30}})
    EXPECT_EQ(session.PixelAt(form->Handle(), x, y), ImageColor(image, x + left, y + top)) << x << "," << y;
  EXPECT_EQ(session.PixelAt(form->Handle(), 60, 40), 0x00FF00u);  // the panel's own
  form->WindowProc = painter.Previous;
}

}  // namespace
}  // namespace skin::testing
