// MDI forms as a user meets them: an fsMDIForm with three fsMDIChild documents, driven by
// clicks and by the form's methods: activation, maximising with the buttons on the menu
// bar, restoring, tiling, cascading, cycling, the window list, closing, the client's
// scroll bars, the active child's menu merged into the form's; and a screenshot.
#include <string>
#include <vector>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/SystemMenu.h"

namespace gui::testing {
namespace {

using namespace win;

TMenuItem* Item(TComponent* Owner, std::string_view Caption, uint8_t Group = 0) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  item->SetGroupIndex(Group);
  return item;
}

class MdiForms : public GuiTest {
protected:
  MdiForms() {
    main = new TForm(Application);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(10, 10, 640, 480);
    main->SetCaption("Documents");
    auto* menu = new TMainMenu(main);
    TMenuItem* file = Item(main, "&File");
    file->Add(Item(main, "&Open"));
    windowMenu = Item(main, "&Window", 9);
    windowMenu->Add(Item(main, "&Tile", 9));
    menu->Items()->Add(file);
    menu->Items()->Add(windowMenu);
    main->SetMenu(menu);
    main->SetWindowMenu(windowMenu);
    main->Show();
    session.PumpUntilIdle();
    const TColor colors[] = {clYellow, clAqua, clLime};
    for (int i = 0; i < 3; ++i) {
      auto* child = new TForm(Application);
      child->SetFormStyle(fsMDIChild);
      child->SetCaption("Doc " + std::to_string(i + 1));
      child->SetBounds(20 * i, 20 * i, 250, 180);
      child->SetColor(colors[i]);
      child->OnClose = TCloseEvent::Bind(this, &MdiForms::FreeOnClose);
      // Each document brings an "Edit" menu of its own (group 1) for the form's bar.
      auto* menu = new TMainMenu(child);
      menu->Items()->Add(Item(child, "&Edit " + std::to_string(i + 1), 1));
      child->SetMenu(menu);
      child->Show();
      children.push_back(child);
    }
    session.PumpUntilIdle();
  }

  void FreeOnClose(TObject*, TCloseAction& Action) { Action = caFree; }

  // A screen point of the window where WM_NCHITTEST answers `code`.
  static POINT Hit(HWND hwnd, LRESULT code) {
    RECT r;
    GetWindowRect(hwnd, &r);
    for (int y = r.top; y < r.bottom; y += 2)
      for (int x = r.right - 1; x >= r.left; x -= 2)
        if (SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) return {x, y};
    ADD_FAILURE() << "no point answers " << code;
    return {r.left, r.top};
  }
  void ClickAt(POINT p) {
    QueueClick(p);
    session.PumpUntilIdle();
  }
  // The screen point in the middle of the frame's bar item at a position.
  POINT BarItem(int position) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(main->Handle(), GetMenu(main->Handle()), UINT(position), &r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::vector<std::string> BarTexts() {
    std::vector<std::string> out;
    HMENU bar = GetMenu(main->Handle());
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      char text[64] = {};
      GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
      out.emplace_back(text);
    }
    return out;
  }

  TForm* main = nullptr;
  TMenuItem* windowMenu = nullptr;
  std::vector<TForm*> children;
};

TEST_F(MdiForms, ChildrenLiveInTheClientAndTheActiveOnesMenuIsMerged) {
  ASSERT_NE(main->ClientHandle(), nullptr);
  EXPECT_EQ(main->MDIChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(main->MDIChildren(i), children[size_t(i)]);
    EXPECT_EQ(GetParent(children[size_t(i)]->Handle()), main->ClientHandle());
  }
  ExpectRaises<EListError>([&] { main->MDIChildren(3); }, "List index out of bounds (3)");
  EXPECT_EQ(main->ActiveMDIChild(), children[2]);
  // Made through the client, as the children say in their state.
  for (TForm* child : children) EXPECT_TRUE(child->FormState().Contains(fsCreatedMDIChild));
  EXPECT_FALSE(main->FormState().Contains(fsCreatedMDIChild));
  EXPECT_EQ(BarTexts(), (std::vector<std::string>{"&File", "&Edit 3", "&Window"}));
  // The client fills the form's client area.
  RECT client, area;
  GetWindowRect(main->ClientHandle(), &client);
  GetClientRect(main->Handle(), &area);
  EXPECT_EQ(client.right - client.left, area.right);
  // A click on a document's caption activates it; its menu takes the merged place.
  ClickAt(Hit(children[0]->Handle(), HTCAPTION));
  EXPECT_EQ(main->ActiveMDIChild(), children[0]);
  EXPECT_EQ(BarTexts(), (std::vector<std::string>{"&File", "&Edit 1", "&Window"}));
  // Its menu's commands reach it through the form's bar.
  int clicks = 0;
  struct Counter {
    int& n;
    void Click(TObject*) { ++n; }
  } counter{clicks};
  children[0]->Menu()->Items()->Items(0)->OnClick = TNotifyEvent::Bind(&counter, &Counter::Click);
  SendMessageW(main->Handle(), WM_COMMAND, children[0]->Menu()->Items()->Items(0)->Command(), 0);
  EXPECT_EQ(clicks, 1);
  // Without an MDI form a child cannot be made.
  auto* lone = new TForm(nullptr);
  main->BeforeDestruction();
  delete main;
  children.clear();
  lone->SetFormStyle(fsMDIChild);
  ExpectRaises<EInvalidOperation>([&] { lone->HandleNeeded(); }, "Cannot create form. No MDI forms are currently active");
  delete lone;
}

TEST_F(MdiForms, MaximiseByCaptionButtonThenTheBarsRestoreAndCloseButtons) {
  ClickAt(Hit(children[1]->Handle(), HTCAPTION));
  ClickAt(Hit(children[1]->Handle(), HTMAXBUTTON));
  EXPECT_TRUE(IsZoomed(children[1]->Handle()));
  HMENU bar = GetMenu(main->Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 7);  // icon, File, Edit, Window, minimise, restore, close
  EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(children[1]->Handle(), FALSE));
  // The restore button on the bar.
  ClickAt(BarItem(5));
  EXPECT_FALSE(IsZoomed(children[1]->Handle()));
  EXPECT_EQ(GetMenuItemCount(GetMenu(main->Handle())), 3);
  // Maximised again; the close button on the bar closes it and the next one is active,
  // maximised in its place.
  SendMessageW(main->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(children[1]->Handle()), 0);
  ClickAt(BarItem(6));
  session.PumpUntilIdle();
  EXPECT_EQ(main->MDIChildCount(), 2);
  TForm* active = main->ActiveMDIChild();
  ASSERT_NE(active, nullptr);
  EXPECT_NE(active, children[1]);
  EXPECT_TRUE(IsZoomed(active->Handle()));
  EXPECT_EQ(GetSubMenu(GetMenu(main->Handle()), 0), GetSystemMenu(active->Handle(), FALSE));
}

TEST_F(MdiForms, TheStateFollowsTheWindowAlsoWhileItsRedrawIsOff) {
  TForm* child = children[2];
  for (const auto& [command, state] : {std::pair{SC_MAXIMIZE, wsMaximized}, {SC_RESTORE, wsNormal},
                                       {SC_MINIMIZE, wsMinimized}, {SC_RESTORE, wsNormal}}) {
    SCOPED_TRACE(int(command));
    // The form's redraw off hides its children too, as far as IsWindowVisible tells.
    main->Perform(WM_SETREDRAW, 0, 0);
    ASSERT_FALSE(IsWindowVisible(child->Handle()));
    SendMessageW(child->Handle(), WM_SYSCOMMAND, command, 0);
    main->Perform(WM_SETREDRAW, 1, 0);
    session.PumpUntilIdle();
    EXPECT_EQ(child->WindowState(), state);
  }
  // A form made hidden keeps the state it was given while its window is made.
  auto* hidden = new TForm(Application);
  hidden->SetWindowState(wsMaximized);
  hidden->HandleNeeded();
  EXPECT_EQ(hidden->WindowState(), wsMaximized);
  delete hidden;
}

TEST_F(MdiForms, WindowListMethodsAndClosingTheActiveChild) {
  // The window list after the window menu's own item; choosing one activates it.
  HMENU list = windowMenu->Handle();
  ASSERT_EQ(GetMenuItemCount(list), 5);
  char text[32];
  GetMenuStringA(list, 3, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&2 Doc 2");
  std::vector<std::string> asked;
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    asked.push_back(info.Kind);
    if (info.Kind != "Menu") return std::nullopt;
    return intptr_t(0xFF01);
  });
  ClickAt(BarItem(2));  // "Window"
  EXPECT_EQ(asked, std::vector<std::string>{"Menu"});
  EXPECT_EQ(main->ActiveMDIChild(), children[1]);
  SetDialogResponder(nullptr);

  // Next and Previous cycle through them.
  main->Next();
  EXPECT_EQ(main->ActiveMDIChild(), children[2]);
  main->Previous();
  EXPECT_EQ(main->ActiveMDIChild(), children[1]);

  // Tiled vertically: side by side over the client's width.
  main->SetTileMode(tbVertical);
  main->Tile();
  RECT area;
  GetClientRect(main->ClientHandle(), &area);
  for (TForm* child : children) {
    EXPECT_EQ(child->Width(), area.right / 3) << child->Caption();
    EXPECT_EQ(child->Top(), 0) << child->Caption();
  }
  EXPECT_EQ(children[1]->Left(), 0);  // the active one first
  main->SetTileMode(tbHorizontal);
  main->Tile();
  for (TForm* child : children) EXPECT_EQ(child->Height(), area.bottom / 3) << child->Caption();
  main->Cascade();
  EXPECT_GT(children[1]->Left(), 0);
  EXPECT_EQ(children[1]->Left(), children[1]->Top());

  // Closing the active child (its close box) activates the next one behind it.
  ClickAt(Hit(children[1]->Handle(), HTCLOSE));
  session.PumpUntilIdle();
  EXPECT_EQ(main->MDIChildCount(), 2);
  EXPECT_EQ(main->ActiveMDIChild(), children[2]);
  EXPECT_EQ(GetMenuItemCount(list), 4);
  EXPECT_EQ(BarTexts(), (std::vector<std::string>{"&File", "&Edit 3", "&Window"}));
}

TEST_F(MdiForms, ClientScrollsWhenAChildIsMovedOutside) {
  const auto style = [&] { return GetWindowLongPtrW(main->ClientHandle(), GWL_STYLE); };
  EXPECT_FALSE(style() & (WS_HSCROLL | WS_VSCROLL));
  RECT area;
  GetClientRect(main->ClientHandle(), &area);
  children[0]->SetTop(area.bottom - 40);
  session.PumpUntilIdle();
  EXPECT_TRUE(style() & WS_VSCROLL);
  EXPECT_FALSE(style() & WS_HSCROLL);
  // A click below the thumb pages down: the children move up.
  const int before = children[0]->Top();
  RECT client;
  GetWindowRect(main->ClientHandle(), &client);
  ClickAt({client.right - 4, client.bottom - 30});
  EXPECT_LT(children[0]->Top(), before);
  children[0]->SetTop(0);
  main->Cascade();
  session.PumpUntilIdle();
  EXPECT_FALSE(style() & WS_VSCROLL);
}

TEST_F(MdiForms, MaximisedChildScreenshot) {
  SendMessageW(main->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(children[0]->Handle()), 0);
  session.PumpUntilIdle();
  // The document's colour fills the client; the bar has its icon and buttons.
  RECT client;
  GetWindowRect(main->ClientHandle(), &client);
  POINT mid{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ScreenToClient(main->Handle(), &mid);
  EXPECT_EQ(session.PixelAt(main->Handle(), mid.x, mid.y), ColorToRGB(clYellow));
  EXPECT_EQ(GetMenuItemCount(GetMenu(main->Handle())), 7);
  SaveScreenshot(main->Handle(), "MdiFormWithMaximizedChild.png");
}

}  // namespace
}  // namespace gui::testing
