// The MDI window list of a skinned MDI form: rebuilt from the children each time the
// WindowMenu opens, the active child checked, and a chosen entry brings its child to the
// front of the MDI client's windows.
#include <string>
#include <vector>

#include "platform/win/user/Mdi.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class MdiWindowList : public FormProcTest {};

TEST_F(MdiWindowList, IsRebuiltEachTimeTheMenuOpensAndBringsAChildToFront) {
  auto* main = new gui::TForm(gui::Application);
  main->SetFormStyle(gui::fsMDIForm);
  main->SetBounds(10, 10, 640, 480);
  auto* menu = new gui::TMainMenu(main);
  auto* window = new gui::TMenuItem(main);
  window->SetCaption("&Window");
  auto* tile = new gui::TMenuItem(main);
  tile->SetCaption("&Tile");
  window->Add(tile);
  menu->Items()->Add(window);
  main->SetMenu(menu);
  main->SetWindowMenu(window);
  Skin(main);
  main->Show();
  session.PumpUntilIdle();
  std::vector<gui::TForm*> children;
  for (int i = 0; i < 2; ++i) {
    auto* child = new gui::TForm(gui::Application);
    child->SetFormStyle(gui::fsMDIChild);
    child->SetCaption("Doc " + std::to_string(i + 1));
    child->SetBounds(20 * i, 20 * i, 250, 180);
    child->Show();
    children.push_back(child);
  }
  session.PumpUntilIdle();
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    const win::LRESULT result =
        win::SendMessageA(main->Handle(), win::WM_INITMENUPOPUP, reinterpret_cast<win::WPARAM>(window->Handle()), 1);
    EXPECT_EQ(result, 0);
    // Tile, a line, then one entry per child in child order, the active one checked.
    ASSERT_EQ(window->Count(), 2 + main->MDIChildCount());
    EXPECT_TRUE(window->Items(1)->IsLine());
    for (int i = 0; i < main->MDIChildCount(); ++i) {
      gui::TMenuItem* entry = window->Items(2 + i);
      EXPECT_EQ(entry->Caption(), main->MDIChildren(i)->Caption());
      EXPECT_EQ(entry->Tag(), i | 0x200);
      EXPECT_EQ(entry->Checked(), main->MDIChildren(i) == main->ActiveMDIChild());
    }
  }
  // Choosing the entry of the child behind brings it to the front.
  const int index = main->MDIChildren(0) == main->ActiveMDIChild() ? 1 : 0;
  gui::TForm* behind = main->MDIChildren(index);
  ASSERT_NE(behind, main->ActiveMDIChild());
  window->Items(2 + index)->OnClick(window->Items(2 + index));
  session.PumpUntilIdle();
  EXPECT_EQ(win::GetWindow(main->ClientHandle(), win::GW_CHILD), behind->Handle());
}

}  // namespace
}  // namespace skin::testing
