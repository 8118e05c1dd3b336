// The skin engine's questions about skin providers, answered by the form skinning once its
// module has started, and neutral again after its shutdown.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

using FormSkinningSlots = FormTest;

TEST_F(FormSkinningSlots, TheEngineReachesProvidersThroughTheModule) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  TsSkinProvider* provider = ProviderOf(form);
  gui::TComponent* asComponent = provider;
  EXPECT_TRUE(IsSkinProvider(asComponent));
  EXPECT_FALSE(IsSkinProvider(form));
  EXPECT_EQ(ProviderManager(asComponent), manager.get());
  EXPECT_TRUE(PaintsNonClient(asComponent));
  EXPECT_FALSE(HasBorderForm(asComponent));
  EXPECT_EQ(provider->SkinData()->Provider(), asComponent);
  EXPECT_EQ(provider->SkinData()->ProviderForm(), form);
  EXPECT_NE(CtrlAdapterMaker, nullptr);

  SetCoveredForSkinChange(asComponent, true);
  EXPECT_TRUE(provider->FFormFlags & ffSkinChanging);
  SetCoveredForSkinChange(asComponent, false);
  EXPECT_FALSE(provider->FFormFlags & ffSkinChanging);

  // The picture of the form for a skin change: the form image with the controls over it.
  RebuiltImage(*provider);
  gui::TBitmap* cover = CoverBitmap(asComponent);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->Width(), 320);
  PaintFormWithControls(asComponent, cover);
  EXPECT_EQ(cover->Height(), 240);
  EXPECT_EQ(ImageColor(cover, 1, 120), ImageColor(provider->SkinData()->Cache(), 1, 120));

  RebuildFormRegion(asComponent);
  const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(win::GetWindowRgn(form->Handle(), region), win::COMPLEXREGION);
  win::DeleteObject(region);

  FormSkinningModule.Finalize();
  EXPECT_FALSE(IsSkinProvider(asComponent));
  EXPECT_EQ(ProviderManager(asComponent), nullptr);
  EXPECT_EQ(CtrlAdapterMaker, nullptr);
  FormSkinningModule.Initialize();
}

}  // namespace
}  // namespace skin::testing
