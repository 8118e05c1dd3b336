// A skinned form that scrolls gets a scroll adapter of its own; its bars take no part in the
// client offsets and the header height.
#include "platform/gui/controls/ExtCtrls.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

using FormScrollAdapter = FormTest;

TEST_F(FormScrollAdapter, AScrollingFormKeepsItsOffsetsWithSkinnedBars) {
  gui::TForm* form = ShownSkinnedForm(gui::bsSizeable);
  auto* panel = new gui::TPanel(form);
  panel->SetBounds(0, 0, 700, 600);
  panel->SetParent(form);
  session.PumpUntilIdle();
  TsSkinProvider* provider = ProviderOf(form);
  provider->UpdateScrollAdapter();
  session.PumpUntilIdle();
  ASSERT_NE(provider->FScrollAdapter, nullptr);
  EXPECT_EQ(GetWndAdapter(form->Handle()), provider->FScrollAdapter);
  ASSERT_TRUE(provider->FScrollAdapter->Bar(sbkHorz)->Visible);
  ASSERT_TRUE(provider->FScrollAdapter->Bar(sbkVert)->Visible);
  EXPECT_GT(provider->SkinnedBarSize(sbkVert), 0);
  // Frame 4 and caption 18 as without bars.
  EXPECT_EQ(provider->ClientOffsetLeft(), 4);
  EXPECT_EQ(provider->ClientOffsetTop(), 22);
  EXPECT_EQ(provider->HeaderHeight(), 22);
  // Once more changes nothing; without the skin the adapter goes.
  TacScrollWnd* adapter = provider->FScrollAdapter;
  provider->UpdateScrollAdapter();
  EXPECT_EQ(provider->FScrollAdapter, adapter);
  manager->SetActive(false);
  provider->UpdateScrollAdapter();
  EXPECT_EQ(provider->FScrollAdapter, nullptr);
  EXPECT_EQ(GetWndAdapter(form->Handle()), nullptr);
}

TEST_F(FormScrollAdapter, AFormThatDoesNotScrollGetsNone) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  form->SetAutoScroll(false);
  TsSkinProvider* provider = Skin(form);
  form->Show();
  session.PumpUntilIdle();
  EXPECT_EQ(provider->FScrollAdapter, nullptr);
  provider->UpdateScrollAdapter();
  EXPECT_EQ(provider->FScrollAdapter, nullptr);
  // A provider freed with its adapter gives the window back.
  form->SetAutoScroll(true);
  provider->UpdateScrollAdapter();
  ASSERT_NE(provider->FScrollAdapter, nullptr);
  delete provider;
  EXPECT_EQ(GetWndAdapter(form->Handle()), nullptr);
  session.PumpUntilIdle();
}

}  // namespace
}  // namespace skin::testing
