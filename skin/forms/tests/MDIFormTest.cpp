// The MDI helper of a skinned MDI parent form: the client window's adapter exists exactly while
// the provider is skinned, one at a time, follows the skin away and back, and the client shows
// the form image's "MDIAREA" under it.
#include <memory>
#include <string>

#include "platform/win/user/Mdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/Subclassing.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/MDIForm.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/tests/FormFixture.h"
#include "skin/forms/tests/FormImageFixture.h"

namespace skin::testing {
namespace {

// "MDIAREA" in one plain colour of its own (red in the low byte), without an inherited border.
constexpr uint32_t kAreaColor = 0xC08030;
kit::TSkin AreaSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Section("MDIAREA").Erase("PARENTCLASS");
  skin.Section("MDIAREA").Set("COLOR", kAreaColor).Set("TRANSPARENCY", 0);
  return skin;
}

class MDIForm : public FormTest {
protected:
  MDIForm() : FormTest(AreaSkin()) {}

  gui::TForm* MakeMDIForm(bool WithProvider = true) {
    auto* form = new gui::TForm(gui::Application);
    form->SetFormStyle(gui::fsMDIForm);
    form->SetBounds(30, 20, 440, 330);
    form->SetCaption("Documents");
    form->HandleNeeded();
    if (WithProvider) Skin(form);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  static TsMDIForm* HelperOf(gui::TForm* Form) { return ProviderOf(Form)->FMDIHelper; }
  // The adapter the client window's procedure leads to, nil when none.
  static TacMainWnd* ClientAdapter(gui::TForm* Form) { return GetWndAdapter(Form->ClientHandle()); }
};

TEST_F(MDIForm, ASkinnedMDIParentGetsOneClientAdapterAndBecomesTheMDIParentProvider) {
  gui::TForm* form = MakeMDIForm();
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(HelperOf(form), nullptr);
  EXPECT_EQ(MDIParentProvider, provider);
  TacMDIWnd* first = HelperOf(form)->ClientWnd();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ClientAdapter(form), first);
  EXPECT_EQ(first->Form, form);
  EXPECT_EQ(first->FormSkinData, provider->SkinData());
  // Connecting when connected keeps the adapter; a reconnection replaces it.
  HelperOf(form)->ConnectIfNeeded();
  HelperOf(form)->ConnectIfNeeded();
  EXPECT_EQ(HelperOf(form)->ClientWnd(), first);
  HelperOf(form)->ConnectToClient();
  TacMDIWnd* second = HelperOf(form)->ClientWnd();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ClientAdapter(form), second);
  EXPECT_EQ(reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtrA(form->ClientHandle(), win::GWLP_WNDPROC)),
            second->ProcInstance);
  // The client still works through the one adapter.
  win::InvalidateRect(form->ClientHandle(), nullptr, true);
  session.PumpUntilIdle();
}

TEST_F(MDIForm, AnUnskinnedProviderHasNoClientAdapterAndConnectingOnlyFreesOne) {
  manager->SetActive(false);
  session.PumpUntilIdle();
  gui::TForm* form = MakeMDIForm();
  TsSkinProvider* provider = ProviderOf(form);
  EXPECT_EQ(HelperOf(form), nullptr);
  EXPECT_EQ(ClientAdapter(form), nullptr);
  // A helper of its own on the unskinned provider connects nothing.
  TsMDIForm helper(provider);
  helper.ConnectToClient();
  EXPECT_EQ(helper.ClientWnd(), nullptr);
  EXPECT_EQ(ClientAdapter(form), nullptr);
  // Skinned, it connects; unskinned again, connecting only frees what it had.
  manager->SetActive(true);
  session.PumpUntilIdle();
  ASSERT_TRUE(provider->SkinData()->Skinned());
  helper.DisconnectClient();
  helper.ConnectToClient();
  ASSERT_NE(helper.ClientWnd(), nullptr);
  provider->SkinData()->SetSkinSection("NO SUCH SECTION");
  ASSERT_FALSE(provider->SkinData()->Skinned());
  helper.ConnectToClient();
  EXPECT_EQ(helper.ClientWnd(), nullptr);
  // The provider's own helper keeps its adapter: the client's procedure leads to it again.
  ASSERT_NE(HelperOf(form), nullptr);
  ASSERT_NE(HelperOf(form)->ClientWnd(), nullptr);
  EXPECT_EQ(reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtrA(form->ClientHandle(), win::GWLP_WNDPROC)),
            HelperOf(form)->ClientWnd()->ProcInstance);
}

TEST_F(MDIForm, TheHelperFollowsTheSkinAwayAndBack) {
  gui::TForm* form = MakeMDIForm();
  ASSERT_NE(ClientAdapter(form), nullptr);
  manager->SetActive(false);
  session.PumpUntilIdle();
  EXPECT_EQ(HelperOf(form), nullptr);
  EXPECT_EQ(ClientAdapter(form), nullptr);
  manager->SetActive(true);
  session.PumpUntilIdle();
  ASSERT_NE(HelperOf(form), nullptr);
  EXPECT_NE(ClientAdapter(form), nullptr);
  EXPECT_EQ(ClientAdapter(form), HelperOf(form)->ClientWnd());
}

TEST_F(MDIForm, TheClientShowsTheMDIAreaOfTheFormImage) {
  gui::TForm* form = MakeMDIForm();
  TsSkinProvider* provider = ProviderOf(form);
  auto* child = new gui::TForm(gui::Application);
  child->SetFormStyle(gui::fsMDIChild);
  child->SetCaption("Doc");
  child->SetBounds(10, 10, 180, 120);
  child->Show();
  win::InvalidateRect(form->ClientHandle(), nullptr, true);
  session.PumpUntilIdle();
  SaveScreenshot(form->Handle(), "mdi_form_client.png");
  gui::TBitmap* image = provider->SkinData()->Cache();
  ASSERT_NE(image, nullptr);
  SaveImage(image, "mdi_form_image.png");
  const uint32_t area = kAreaColor;
  const gui::TRect src = HelperOf(form)->ClientImageRect();
  ASSERT_TRUE(win::GetWindowLongA(form->ClientHandle(), win::GWL_EXSTYLE) & win::WS_EX_CLIENTEDGE);
  win::RECT c{};
  win::GetClientRect(form->ClientHandle(), &c);
  // Beside the child and right of it: the image's "MDIAREA", shifted by the client edge.
  for (const auto& [x, y] : {std::pair{300, 40}, {int(c.right) - 2, int(c.bottom) - 2}, {5, 200}}) {
    EXPECT_EQ(session.PixelAt(form->ClientHandle(), x, y), ImageColor(image, src.left + 2 + x, src.top + 2 + y))
        << x << "," << y;
    EXPECT_EQ(session.PixelAt(form->ClientHandle(), x, y), area) << x << "," << y;
  }
  // The form image outside the client area is the form's own.
  EXPECT_NE(ImageColor(image, 2, src.top - 2), area);
}

TEST_F(MDIForm, TheProviderGoingGivesTheClientItsProcedureBack) {
  gui::TForm* form = MakeMDIForm();
  const win::HWND client = form->ClientHandle();
  ASSERT_NE(GetWndAdapter(client), nullptr);
  delete ProviderOf(form);
  EXPECT_EQ(MDIParentProvider, nullptr);
  EXPECT_EQ(GetWndAdapter(client), nullptr);
  // The client paints without a provider behind it.
  win::InvalidateRect(client, nullptr, true);
  win::RedrawWindow(client, nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  session.PumpUntilIdle();
}

class MDIFormExtended : public MDIForm {
protected:
  MDIFormExtended() {
    manager.reset();
    skin = kit::ExtendedSkin();
    kit::WriteFolder(skin, (dir / skin.Name).string());
    manager = std::make_unique<TsSkinManager>();
    manager->SetSkinningRules({});
    manager->SetSkinDirectory(dir.string());
    manager->SetSkinName(skin.Name);
    manager->SetExtendedBorders(true);
  }
};

TEST_F(MDIFormExtended, TheClientFindsItsPlaceInTheImageOfAFormWithABorderWindow) {
  gui::TForm* form = MakeMDIForm();
  TsSkinProvider* provider = ProviderOf(form);
  ASSERT_NE(provider->FExtBorder, nullptr);
  win::InvalidateRect(form->ClientHandle(), nullptr, true);
  session.PumpUntilIdle();
  // The image holds the shadow and the wider border and title: the client lies further in.
  win::RECT c{}, f{};
  win::GetWindowRect(form->ClientHandle(), &c);
  win::GetWindowRect(form->Handle(), &f);
  const gui::TRect shadow = provider->GetShadowSizes();
  const gui::TRect src = HelperOf(form)->ClientImageRect();
  EXPECT_EQ(src.left, c.left - f.left + shadow.left + GetExBorderDelta(provider->FExtBorder));
  EXPECT_EQ(src.top, c.top - f.top + shadow.top + GetExTitleDelta(provider->FExtBorder));
  gui::TBitmap* image = provider->SkinData()->Cache();
  ASSERT_NE(image, nullptr);
  SaveScreenshot(form->Handle(), "mdi_form_extended_client.png");
  for (const auto& [x, y] : {std::pair{0, 0}, {150, 90}, {int(c.right - c.left) - 5, int(c.bottom - c.top) - 5}})
    EXPECT_EQ(session.PixelAt(form->ClientHandle(), x, y), ImageColor(image, src.left + 2 + x, src.top + 2 + y))
        << x << "," << y;
}

}  // namespace
}  // namespace skin::testing
