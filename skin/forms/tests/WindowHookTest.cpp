// The window hook's rules on real windows: which forms, dialogs and pop-up menu windows it
// skins at creation and at activation, and how what it made goes again.
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/MessageBox.h"
#include "skin/adapters/MnuWnd.h"
#include "skin/forms/tests/DialogHookFixture.h"

namespace skin::testing {
namespace {

using WindowHook = DialogHookTest;

// The class library's message dialog form: its skinning follows the dialog rule.
class TMessageForm : public gui::TForm {
  // Adds no behaviour to TForm beyond its own class, so the message form rows of the forms table
  // test the class and not extra code.
  QUORVEX_CLASS(TMessageForm, gui::TForm)

public:
  using gui::TForm::TForm;
};

// Each row makes one dialog and looks at it twice: straight after creation, before it is shown,
// and again once it has been shown, activated and its messages pumped. The second look catches
// dialogs the hook passes over at first.
TEST_F(WindowHook, StandardDialogsAreSkinnedByClassStyleAndParent) {
  // Both helper windows are plain WS_POPUP without a border, a style the table itself expects to
  // stay unskinned, so they add no skinned dialog of their own to the cases.
  const win::HWND owner = Dialog(win::WS_POPUP, 0, true, nullptr, {0, 0, 50, 50});
  const win::HWND parent = Dialog(win::WS_POPUP, 0, true, nullptr, {0, 0, 400, 400});
  const struct {
    const char* name;
    bool byAtom;
    win::DWORD style, exStyle;
    // Its meaning depends on the style: with WS_CHILD it is the parent, with a pop-up style it is
    // the owner. That is why the "child of a window" and "owned" rows expect opposite results.
    win::HWND parent;
    TacSkinningRules rules;
    // The two differ in one row, "by name, no extended style": false at creation, true after
    // activation.
    bool atCreation, afterActivation;
  } cases[] = {
      {"by atom", true, kDialogStyle, 0, nullptr, {srStdDialogs}, true, true},
      {"by name, no extended style", false, kDialogStyle, 0, nullptr, {srStdDialogs}, false, true},
      {"by name, extended style", false, kDialogStyle, win::WS_EX_DLGMODALFRAME, nullptr, {srStdDialogs}, true, true},
      {"pop-up without border", true, win::WS_POPUP, 0, nullptr, {srStdDialogs}, false, false},
      {"pop-up with only a border", true, win::WS_POPUP | win::WS_BORDER, 0, nullptr, {srStdDialogs}, true, true},
      {"child of a window", true, win::WS_CHILD | win::WS_CAPTION, 0, parent, {srStdDialogs}, false, false},
      // A box or dialog owned by the application or a form is still a top-level window.
      {"owned", true, kDialogStyle, 0, owner, {srStdDialogs}, true, true},
      {"forms rule only", true, kDialogStyle, 0, nullptr, {srStdForms}, false, false},
  };
  for (const auto& c : cases) {
    // Set before the dialog is made, because the first check follows creation with no message
    // pumped in between.
    manager->SetSkinningRules(c.rules);
    const win::HWND wnd = Dialog(c.style, c.exStyle, c.byAtom, c.parent);
    ASSERT_TRUE(wnd) << c.name;
    EXPECT_EQ(Skinned(wnd), c.atCreation) << c.name;
    // The provider looked up by handle has to agree with the window's own state, so neither can
    // exist without the other.
    EXPECT_EQ(FindProviderByHandle(wnd) != nullptr, c.atCreation) << c.name;
    win::ShowWindow(wnd, win::SW_SHOW);
    win::SetActiveWindow(wnd);
    session.PumpUntilIdle();
    EXPECT_EQ(Skinned(wnd), c.afterActivation) << c.name;
    // Destroyed before the next row, since the number of skinned dialogs on screen itself affects
    // whether another one is taken, as a later test shows.
    win::DestroyWindow(wnd);
  }
}

TEST_F(WindowHook, FormsAreSkinnedByTagStyleAndRule) {
  const struct {
    const char* name;
    // The sign counts: -98 keeps a form unskinned while 98 does not, and -99 is skinned again
    // although its neighbours -97 and -98 are not.
    int32_t tag;
    gui::TFormBorderStyle border;
    bool messageForm;
    TacSkinningRules rules;
    bool skinned;
  } cases[] = {
      {"plain", 0, gui::bsSizeable, false, {srStdForms}, true},
      {"tag -1", -1, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -2", -2, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -33", -33, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -34", -34, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -65", -65, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -66", -66, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -97", -97, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -98", -98, gui::bsSizeable, false, {srStdForms}, false},
      {"tag -99", -99, gui::bsSizeable, false, {srStdForms}, true},
      {"tag 98", 98, gui::bsSizeable, false, {srStdForms}, true},
      {"no border", 0, gui::bsNone, false, {srStdForms}, false},
      {"dialog rule only", 0, gui::bsSizeable, false, {srStdDialogs}, false},
      {"message form, dialog rule", 0, gui::bsDialog, true, {srStdDialogs}, true},
      {"message form, forms rule", 0, gui::bsDialog, true, {srStdForms}, false},
  };
  for (const auto& c : cases) {
    manager->SetSkinningRules(c.rules);
    gui::TForm* form = c.messageForm ? new TMessageForm(gui::Application) : new gui::TForm(gui::Application);
    // Tag and border style are given before Show, so they are already in place when the hook sees
    // the form being shown and activated.
    form->SetTag(c.tag);
    form->SetBorderStyle(c.border);
    form->SetBounds(100, 80, 320, 240);
    form->Show();
    session.PumpUntilIdle();
    TsSkinProvider* provider = ProviderOf(form);
    EXPECT_EQ(provider != nullptr, c.skinned) << c.name;
    if (provider) {
      EXPECT_TRUE(Skinned(form->Handle())) << c.name;
      // This provider was made by the hook, not placed on the form by the test; such a provider is
      // expected to start with both options off.
      EXPECT_FALSE(provider->UseGlobalColor()) << c.name;
      EXPECT_FALSE(provider->MakeSkinMenu()) << c.name;
    }
    delete form;
  }
  // A form's provider leaves the list with its form.
  EXPECT_TRUE(ProviderList().empty());
}

// Two skinned dialogs are put up first, then a message box and a dialog with a tool bar are tried
// against that state.
TEST_F(WindowHook, WithTwoSkinnedDialogsUpOnlyADialogWithAToolBarIsTaken) {
  for (int i = 0; i < 2; ++i) {
    // The second dialog is shifted 40 pixels right, giving left edges of 100 and 140, so both stay
    // partly in view.
    const win::HWND wnd = Dialog(kDialogStyle, 0, true, nullptr, {100 + 40 * i, 100, 400 + 40 * i, 300});
    win::ShowWindow(wnd, win::SW_SHOW);
  }
  session.PumpUntilIdle();
  ASSERT_EQ(CountVisibleDialogs(), 2);

  // Stays empty if the responder is never asked, which keeps a box that did not appear apart from
  // one that appeared unskinned.
  std::optional<bool> boxSkinned;
  win::SetDialogResponder([&](win::HWND Box, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    boxSkinned = Skinned(Box);
    // Answering with the first choice ends the box; MessageBoxA does not return until it has a
    // result.
    return Info.Choices.front().Result;
  });
  win::MessageBoxA(nullptr, "Third", "Box", win::MB_OK);
  ASSERT_TRUE(boxSkinned.has_value());
  EXPECT_FALSE(*boxSkinned);

  // Made before its tool bar, the dialog is taken when it is activated with it.
  const win::HWND withBar = Dialog(kDialogStyle);
  EXPECT_FALSE(Skinned(withBar));
  // The tool bar sits inside a panel, so it is a grandchild of the dialog: looking at direct
  // children alone would not find it.
  const win::HWND panel = Child(withBar, "Static", win::WS_VISIBLE, {0, 0, 200, 40});
  Child(panel, "ToolbarWindow32", win::WS_VISIBLE, {0, 0, 200, 30});
  win::ShowWindow(withBar, win::SW_SHOW);
  session.PumpUntilIdle();
  EXPECT_TRUE(Skinned(withBar));
  // The two from the start plus this one; the message box has closed and no longer counts.
  EXPECT_EQ(CountVisibleDialogs(), 3);
}

TEST_F(WindowHook, ProvidersOfDestroyedDialogsLeaveTheListAndSkinRemovalFreesTheRest) {
  // Four rounds show that providers do not pile up: each new destruction may leave its own
  // provider waiting, but the earlier ones must be gone.
  for (int i = 0; i < 4; ++i) {
    const win::HWND wnd = Dialog(kDialogStyle);
    ASSERT_TRUE(Skinned(wnd));
    win::DestroyWindow(wnd);
    // The provider of the dialog just destroyed waits for the next destruction, no more.
    EXPECT_LE(ProviderList().size(), 1u) << i;
  }
  // A plain Static window that is no dialog: destroying it is enough to release the last waiting
  // provider.
  const win::HWND other = win::CreateWindowExA(0, "Static", "", win::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                               nullptr, nullptr);
  win::DestroyWindow(other);
  EXPECT_TRUE(ProviderList().empty());

  const win::HWND kept = Dialog(kDialogStyle);
  ASSERT_TRUE(Skinned(kept));
  EXPECT_EQ(HookedDialogs(), std::vector<win::HWND>{kept});
  // The dialog is still open here, so its provider has to go through the removal of the skin and
  // not through the window's destruction.
  manager->SetActive(false);
  EXPECT_TRUE(ProviderList().empty());
  EXPECT_FALSE(Skinned(kept));
  // Without a skin the hook is gone: a new dialog stays as it is.
  EXPECT_FALSE(Skinned(Dialog(kDialogStyle)));
}

TEST_F(WindowHook, PopupMenuWindowsGetAMenuAdapterWhileSkinnedPopupsAreOn) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* popup = new gui::TPopupMenu(form);
  auto* item = new gui::TMenuItem(popup);
  item->SetCaption("First");
  popup->Items()->Add(item);
  for (const bool on : {true, false}) {
    manager->SetSkinnedPopups(on);
    // Filled at the first menu question and also used as a flag: once set, later questions just
    // close the menu and do not overwrite what was seen.
    std::optional<size_t> adapters;
    bool adapted = false;
    win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind != "Menu" || adapters) return -1;
      // Counted while the menu is up, because the list is expected to be empty again once Popup
      // returns.
      adapters = MenuAdapters().size();
      adapted = GetWndAdapter(Window) != nullptr && Skinned(Window);
      return -1;
    });
    popup->Popup(150, 120);
    win::SetDialogResponder(nullptr);
    ASSERT_TRUE(adapters.has_value()) << on;
    EXPECT_EQ(*adapters, on ? 1u : 0u) << on;
    EXPECT_EQ(adapted, on) << on;
    // Closed, the menu window leaves no adapter behind.
    EXPECT_TRUE(MenuAdapters().empty()) << on;
  }
  delete form;
}

// A closed inner level leaves a detached adapter; the next window destroyed drops it, while the
// outer level keeps its own.
TEST_F(WindowHook, TheAdapterOfAClosedMenuLevelGoesWithTheNextDestroyedWindow) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* popup = new gui::TPopupMenu(form);
  auto* more = new gui::TMenuItem(popup);
  more->SetCaption("More");
  popup->Items()->Add(more);
  auto* deeper = new gui::TMenuItem(popup);
  deeper->SetCaption("Deeper");
  more->Add(deeper);
  manager->SetSkinnedPopups(true);
  form->Show();
  session.PumpUntilIdle();
  int asked = 0;
  // Walks the menu through three questions: the outer level opens, the inner level opens, and the
  // outer level is asked again after the inner one closes. Returning nullopt leaves the menu
  // running on the queued keys, while -1 closes it.
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "Menu") return -1;
    switch (++asked) {
      case 1:
        // The first item chosen and its sub-menu opened from the keyboard.
        QueueKey(win::VK_DOWN);
        QueueKey(win::VK_RIGHT);
        return std::nullopt;
      case 2:
        EXPECT_EQ(MenuAdapters().size(), 2u);
        QueueKey(win::VK_ESCAPE);  // closes the inner level only
        return std::nullopt;
      case 3: {
        // Still two although the inner level has closed: its detached adapter stays until some
        // window is destroyed, which the unrelated Static window below brings about, taking the
        // count from 2 to 1.
        EXPECT_EQ(MenuAdapters().size(), 2u);
        const win::HWND other = win::CreateWindowExA(0, "Static", "", win::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                     nullptr, nullptr);
        win::DestroyWindow(other);
        EXPECT_EQ(MenuAdapters().size(), 1u);
        if (!MenuAdapters().empty()) {
          // Window is the outer level here, so the adapter that remains must be the one still in
          // use and not the detached one.
          EXPECT_EQ(GetWndAdapter(Window), MenuAdapters().front().get());
        }
        return -1;
      }
      // A further question closes the menu but still raises the count, so the check for exactly 3
      // below fails.
      default:
        return -1;
    }
  });
  popup->Popup(100, 80);
  win::SetDialogResponder(nullptr);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(MenuAdapters().empty());
  delete form;
}

}  // namespace
}  // namespace skin::testing
