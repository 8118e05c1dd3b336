// Drag and drop of shell items between two explorer trees in real windows, through the
// platform's drag loop and the shell's folder drop targets on fixture folders: Ctrl copies,
// Shift moves, a right-button drop asks with the shell's drop menu, nodes of a tree without
// toDragDrop never leave it while its folders still take drops, and the drop target's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/DragImage.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Paint.h"
#include "shell/PlatformFunctions.h"
#include "tree/DragManager.h"
#include "tree/VTDragImage.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;

class ExplorerDragDrop : public ExplorerFoldersTest {
protected:
  ExplorerDragDrop() {
    Make({"src/a.txt", "src/b.txt", "dest/in/", "dest/other/"});
    Form()->SetBounds(50, 50, 440, 300);
    session.PumpUntilIdle();
    // The nodes of "src", files included, may be dragged out.
    source = Side("src", 10, [](TTestExplorerTree* T) {
      T->SetFileObjects({shell::foFolders, shell::foNonFolders});
      T->TreeOptions()->SetVETShellOptions(T->TreeOptions()->VETShellOptions() + TVETShellOptions{toDragDrop});
    });
    // "dest" keeps the shell options of a new tree: no toDragDrop, but drops accepted.
    target = Side("dest", 220, nullptr);
  }
  ~ExplorerDragDrop() override { win::SetDialogResponder(nullptr); }

  TTestExplorerTree* Side(const std::string& Folder, int Left, std::function<void(TTestExplorerTree*)> Setup) {
    TTestExplorerTree* tree = TreeAt(Folder, std::move(Setup));
    tree->SetBounds(Left, 10, 200, 240);
    tree->SetNodeExpanded(tree->GetFirstNode(), true);
    session.PumpUntilIdle();
    return tree;
  }
  vt::PVirtualNode Node(TTestExplorerTree* T, const std::string& Text) {
    vt::PVirtualNode node = Child(T, T->GetFirstNode(), Text);
    EXPECT_NE(node, nullptr) << Text;
    return node;
  }
  win::POINT Label(TTestExplorerTree* T, vt::PVirtualNode Node) {
    const vt::TRect r = T->GetNodeDisplayRect(Node, vt::NoColumn, true);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(T->Handle(), &p);
    return p;
  }
  // Presses Button on Item's label in the source tree and moves past the drag distance; User
  // acts while the drag loop runs. Menus other than the drop menu are closed; the drop menu's
  // item captioned MenuChoice is chosen. False when no drag loop ran. From: the source tree.
  bool Drag(const std::string& Item, int Button, const std::string& MenuChoice, const std::function<void()>& User,
            TTestExplorerTree* From = nullptr) {
    if (!From) From = source;
    bool ran = false;
    win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind == "DragDrop" && !ran) {
        ran = true;
        User();
        return std::nullopt;
      }
      if (Info.Kind == "Menu")
        for (const win::DialogChoice& choice : Info.Choices)
          if (choice.Caption == MenuChoice) return choice.Result;
      return Info.Kind == "Menu" ? std::optional<intptr_t>(-1) : std::nullopt;
    });
    // The item is selected first: the press of a right button does not select it.
    const win::POINT start = Label(From, Node(From, Item));
    session.AdvanceTime(1000);
    session.Click(start);
    session.AdvanceTime(1000);
    session.MoveMouse(start);
    session.Press(Button);
    session.MoveMouse({start.x + 12, start.y});
    if (!ran) session.Release(Button);
    session.PumpUntilIdle();
    return ran;
  }
  // Over the folder's label with the keys held, then the button goes up there.
  std::function<void()> DropOn(const std::string& Folder, int Button, std::vector<win::UINT> Keys = {}) {
    return [=, this] {
      session.MoveMouse(Label(target, Node(target, "other")));
      for (win::UINT key : Keys) session.KeyDown(key);
      const win::POINT at = Label(target, Node(target, Folder));
      session.MoveMouse(at);
      session.MoveMouse({at.x + 1, at.y});
      SaveScreenshot(target->Handle(), "explorer_drop_over.png");
      session.Release(Button);
      for (win::UINT key : Keys) session.KeyUp(key);
    };
  }
  bool Exists(const std::string& Path) { return fs::exists(Tree / Path); }
  // The screen's pixels where Image would lie with the cursor at At.
  std::vector<uint32_t> Under(const win::DragImageBits& Image, win::POINT At) {
    const win::Surface& screen = session.Display().Screen();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < Image.height; ++y)
      for (int x = 0; x < Image.width; ++x)
        pixels.push_back(screen.pixels[size_t(At.y - Image.offset.y + y) * size_t(screen.width) +
                                       size_t(At.x - Image.offset.x + x)] &
                         0xFFFFFF);
    return pixels;
  }
  // How many of Image's pixels (its colour key aside) Pixels shows; each other one fails.
  static int Shown(const win::DragImageBits& Image, const std::vector<uint32_t>& Pixels) {
    const uint32_t key = (win::GetRValue(Image.key) << 16) | (win::GetGValue(Image.key) << 8) | win::GetBValue(Image.key);
    int shown = 0;
    for (size_t i = 0; i < Pixels.size(); ++i) {
      const uint32_t pixel = Image.pixels[i] & 0xFFFFFF;
      if (pixel == key) continue;
      EXPECT_EQ(Pixels[i], pixel) << i;
      ++shown;
    }
    return shown;
  }
  static std::vector<std::string> MenusShown() {
    std::vector<std::string> menus;
    for (const win::DialogInfo& shown : win::ShownDialogs())
      if (shown.Kind == "Menu") {
        std::string items;
        for (const win::DialogChoice& choice : shown.Choices) items += (items.empty() ? "" : "|") + choice.Caption;
        menus.push_back(items);
      }
    return menus;
  }

  TTestExplorerTree* source;
  TTestExplorerTree* target;
};

TEST_F(ExplorerDragDrop, AFileDroppedOnAFolderNodeIsCopiedOrMovedThereByTheShell) {
  struct Case {
    const char* Trace;
    int Button;
    std::vector<win::UINT> Keys;
    std::string MenuChoice;
    bool Copied, SourceRemains, MenuShown;
  };
  const std::vector<Case> cases = {
      {"Ctrl copies", 0, {win::VK_CONTROL}, "", true, true, false},
      {"Shift moves", 0, {win::VK_SHIFT}, "", true, false, false},
      {"right button, copy chosen", 1, {}, "&Copy Here", true, true, true},
      {"right button, move chosen", 1, {}, "&Move Here", true, false, true},
      {"right button, cancelled", 1, {}, "Cancel", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Trace);
    Make({"src/a.txt"});
    fs::remove(Tree / "dest/in/a.txt");
    source->RefreshNode(source->GetFirstNode(), true);  // a moved file comes back
    win::SetDialogResponder(nullptr);
    ASSERT_TRUE(Drag("a.txt", c.Button, c.MenuChoice, DropOn("in", c.Button, c.Keys)));
    EXPECT_EQ(Exists("dest/in/a.txt"), c.Copied);
    EXPECT_EQ(Exists("src/a.txt"), c.SourceRemains);
    EXPECT_FALSE(Exists("dest/other/a.txt"));
    EXPECT_EQ(MenusShown().size(), c.MenuShown ? 1u : 0u);
    if (c.MenuShown && !MenusShown().empty()) {
      EXPECT_EQ(MenusShown()[0], "&Copy Here|&Move Here|Create &Shortcuts Here|Cancel");
    }
    // The tree is left as it was: nothing waits for another drop.
    EXPECT_FALSE(target->TreeStates().Contains(vt::tsOLEDragging));
    EXPECT_EQ(target->DropTargetNode(), nullptr);
  }
}

// Shell items leave through the shell's drag loop: beside the cursor shows the image the data
// object carries (made from the first item's icon), not the tree's own, wherever the mouse
// goes; it is gone once the drag ends.
TEST_F(ExplorerDragDrop, AShellItemDragShowsTheDataObjectsImageBesideTheCursor) {
  std::optional<win::DragImageBits> carried;
  std::vector<std::pair<win::POINT, std::vector<uint32_t>>> seen;  // cursor, the pixels there
  ASSERT_TRUE(Drag("a.txt", 0, "", [&] {
    const win::ComPtr<win::IDataObject> data = source->GetDragManager()->DataObjectForDrag();
    carried = win::DragImageOf(data.Get());
    ASSERT_TRUE(carried);
    EXPECT_FALSE(source->DragImage()->Visible());
    for (const win::POINT at : {Label(target, Node(target, "other")), Label(source, Node(source, "b.txt"))}) {
      session.MoveMouse(at);
      seen.push_back({at, Under(*carried, at)});
    }
    SaveScreenshot(Form()->Handle(), "explorer_drag_image.png");
    session.Key(win::VK_ESCAPE);
  }));
  ASSERT_TRUE(carried);
  ASSERT_EQ(seen.size(), 2u);
  int shown = 0;
  for (const auto& [at, pixels] : seen) {
    shown += Shown(*carried, pixels);
    EXPECT_NE(Under(*carried, at), pixels);  // gone after the drag
  }
  EXPECT_GT(shown, 2 * 100);  // an icon's worth of pixels each time
  EXPECT_TRUE(Exists("src/a.txt"));
}

// Without the shell's drag loop the tree runs the platform's own, and its own picture of the
// dragged rows goes with the drag: the tree hands it to the drag-image object, which keeps it in
// the data object, and the loop shows it at the cursor over the trees and beyond them. The
// tree's own image object stays hidden, as it does wherever the system draws the image.
TEST_F(ExplorerDragDrop, WithoutTheShellsDragLoopTheTreesOwnImageFollowsTheCursor) {
  const auto bound = shell::PlatformFunctions.SHDoDragDrop;
  struct Restore {
    decltype(bound) entry;
    ~Restore() { shell::PlatformFunctions.SHDoDragDrop = entry; }
  } restore{bound};
  shell::PlatformFunctions.SHDoDragDrop = nullptr;
  std::optional<win::DragImageBits> carried;
  std::vector<std::pair<win::POINT, std::vector<uint32_t>>> seen;
  ASSERT_TRUE(Drag("a.txt", 0, "", [&] {
    const win::ComPtr<win::IDataObject> data = source->GetDragManager()->DataObjectForDrag();
    carried = win::DragImageOf(data.Get());
    ASSERT_TRUE(carried);
    EXPECT_TRUE(source->DragImage()->SystemDrawsImage());
    EXPECT_FALSE(source->DragImage()->Visible());
    win::RECT form;
    win::GetWindowRect(Form()->Handle(), &form);
    for (const win::POINT at : {Label(target, Node(target, "other")), win::POINT{form.right + 200, form.bottom + 200}}) {
      session.MoveMouse(at);
      seen.push_back({at, Under(*carried, at)});
    }
    display::SavePng(session.Display().Screen(), "explorer_fallback_drag_image.png");
    session.Key(win::VK_ESCAPE);
  }));
  ASSERT_TRUE(carried);
  // The tree's picture: its size, and the dragged row's highlight at the cursor's place in it.
  EXPECT_EQ(carried->width, source->DragWidth());
  EXPECT_EQ(carried->height, source->DragHeight());
  const win::COLORREF highlight = gui::ColorToRGB(source->Colors()->FocusedSelectionColor());
  const uint32_t highlightPixel =
      (win::GetRValue(highlight) << 16) | (win::GetGValue(highlight) << 8) | win::GetBValue(highlight);
  const auto rowPixels = std::count_if(carried->pixels.begin(), carried->pixels.end(),
                                       [&](uint32_t p) { return (p & 0xFFFFFF) == highlightPixel; });
  EXPECT_GT(rowPixels, 100);
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& [at, pixels] : seen) {
    EXPECT_GT(Shown(*carried, pixels), rowPixels) << at.x << "," << at.y;
    EXPECT_NE(Under(*carried, at), pixels);  // gone after the drag
  }
  EXPECT_TRUE(Exists("src/a.txt"));
}

// The shell's drag loop is the one in the platform-function table: a replaced entry is what a
// drag of shell items runs, with the tree's window, its data object and every effect; without
// an entry the tree runs the platform's loop itself.
TEST_F(ExplorerDragDrop, TheShellsDragLoopIsTheOneInThePlatformTable) {
  struct Call {
    win::HWND window = nullptr;
    win::DWORD effects = 0;
    bool data = false;
    int count = 0;
  };
  static Call seen;
  seen = {};
  const auto bound = shell::PlatformFunctions.SHDoDragDrop;
  struct Restore {
    decltype(bound) entry;
    ~Restore() { shell::PlatformFunctions.SHDoDragDrop = entry; }
  } restore{bound};
  ASSERT_NE(bound, nullptr);
  shell::PlatformFunctions.SHDoDragDrop = [](win::HWND Window, win::IDataObject* Data, win::IDropSource*,
                                             win::DWORD Effects, win::DWORD* Effect) -> win::HRESULT {
    seen = {Window, Effects, Data != nullptr, seen.count + 1};
    *Effect = win::DROPEFFECT_NONE;
    return win::DRAGDROP_S_CANCEL;
  };
  EXPECT_FALSE(Drag("a.txt", 0, "", [] {}));  // the platform's own loop never ran
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.window, source->Handle());
  EXPECT_EQ(seen.effects, win::DWORD(win::DROPEFFECT_COPY | win::DROPEFFECT_MOVE | win::DROPEFFECT_LINK));
  EXPECT_TRUE(seen.data);

  shell::PlatformFunctions.SHDoDragDrop = nullptr;
  EXPECT_TRUE(Drag("a.txt", 0, "", [&] { session.Key(win::VK_ESCAPE); }));
  EXPECT_EQ(seen.count, 1);
  EXPECT_TRUE(Exists("src/a.txt"));
}

// When a drag of its nodes ends, the tree repaints itself whole: what was drawn over it
// meanwhile is gone without anything else asking for a repaint.
TEST_F(ExplorerDragDrop, TheTreeRepaintsItselfWhenADragEnds) {
  const auto reds = [&] {
    const win::Surface shot = session.Capture(source->Handle());
    return std::count(shot.pixels.begin(), shot.pixels.end(), 0xFFFF0000u) +
           std::count(shot.pixels.begin(), shot.pixels.end(), 0x00FF0000u);
  };
  ASSERT_EQ(reds(), 0);
  ASSERT_TRUE(Drag("a.txt", 0, "", [&] {
    const win::HDC dc = win::GetDC(source->Handle());
    const win::HBRUSH red = win::CreateSolidBrush(win::RGB(255, 0, 0));
    const win::RECT all{0, 0, source->ClientWidth(), source->ClientHeight()};
    win::FillRect(dc, &all, red);
    win::DeleteObject(red);
    win::ReleaseDC(source->Handle(), dc);
    EXPECT_GT(reds(), source->ClientWidth());
    session.Key(win::VK_ESCAPE);
  }));
  EXPECT_EQ(reds(), 0);
}

// Without toDragDrop nothing leaves the tree, with either button; the folders of the same
// tree still take drops from elsewhere (the target tree has no toDragDrop either).
TEST_F(ExplorerDragDrop, WithoutDragDropNoNodeLeavesTheTreeButDropsAreTaken) {
  source->TreeOptions()->SetVETShellOptions(source->TreeOptions()->VETShellOptions() - TVETShellOptions{toDragDrop});
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(Drag("a.txt", button, "", [] {}));
    EXPECT_FALSE(source->TreeStates().Contains(vt::tsOLEDragPending));
  }
  EXPECT_TRUE(Exists("src/a.txt"));
  // The target's own items may not be dragged, and a file dragged in from the source is taken.
  source->TreeOptions()->SetVETShellOptions(source->TreeOptions()->VETShellOptions() + TVETShellOptions{toDragDrop});
  ASSERT_TRUE(Drag("b.txt", 0, "", DropOn("in", 0, {win::VK_CONTROL})));
  EXPECT_TRUE(Exists("dest/in/b.txt"));
  EXPECT_FALSE(Drag("in", 0, "", [] {}, target));
  EXPECT_TRUE(Exists("dest/in"));
}

class ExplorerDropTarget : public ExplorerDragDrop {
protected:
  win::ComPtr<win::IDropTarget> DropTargetOf(TTestExplorerTree* T) {
    win::ComPtr<win::IDropTarget> target;
    T->GetDragManager()->QueryInterface(win::IDropTarget::iid, reinterpret_cast<void**>(target.GetAddressOf()));
    return target;
  }
  win::ComPtr<win::IDataObject> FileData(const std::string& Path) {
    std::unique_ptr<shell::TNamespace> ns(shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / Path)));
    return ns ? ns->DataObjectForItems({ns.get()}) : nullptr;
  }
  win::POINTL Over(TTestExplorerTree* T, const std::string& Folder) {
    const win::POINT p = Label(T, Node(T, Folder));
    return {p.x, p.y};
  }
};

TEST_F(ExplorerDropTarget, ADragEnterWithoutAButtonIsRefusedAndAReadOnlyTreeTakesNothing) {
  win::ComPtr<win::IDropTarget> drop = DropTargetOf(target);
  win::ComPtr<win::IDataObject> data = FileData("src/a.txt");
  ASSERT_TRUE(drop && data);
  struct Case {
    const char* Trace;
    win::DWORD Keys;
    bool ReadOnly;
    win::HRESULT Result;
    bool Takes;
  };
  const std::vector<Case> cases = {
      {"no button", win::MK_CONTROL, false, win::E_INVALIDARG, false},
      {"left button", win::MK_LBUTTON | win::MK_CONTROL, false, win::S_OK, true},
      {"right button", win::MK_RBUTTON | win::MK_CONTROL, false, win::S_OK, true},
      {"read-only", win::MK_LBUTTON | win::MK_CONTROL, true, win::S_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Trace);
    TVETMiscOptions misc = target->TreeOptions()->VETMiscOptions();
    if (c.ReadOnly) misc.Include(toVETReadOnly);
    else misc.Exclude(toVETReadOnly);
    target->TreeOptions()->SetVETMiscOptions(misc);
    win::DWORD effect = win::DROPEFFECT_COPY | win::DROPEFFECT_MOVE;
    EXPECT_EQ(drop->DragEnter(data.Get(), c.Keys, Over(target, "in"), &effect), c.Result);
    // The item's drop target answers once the drag has moved over the node.
    effect = win::DROPEFFECT_COPY | win::DROPEFFECT_MOVE;
    drop->DragOver(c.Keys, Over(target, "in"), &effect);
    EXPECT_EQ(effect, c.Takes ? win::DROPEFFECT_COPY : win::DROPEFFECT_NONE);
    drop->DragLeave();
  }
  EXPECT_FALSE(Exists("dest/in/a.txt"));
}

// The folder under the drag is re-read while the drag is over one of its children whose
// folder vanished: between two calls, by the drag-over handler or by the drop handler. The
// child's node goes; the tree forgets it, the drag goes on and a later drop elsewhere works.
TEST_F(ExplorerDropTarget, AFolderReReadDuringADragOverItsChildForgetsTheChild) {
  win::ComPtr<win::IDropTarget> drop = DropTargetOf(target);
  win::ComPtr<win::IDataObject> data = FileData("src/a.txt");
  ASSERT_TRUE(drop && data);
  target->SetAutoExpandDelay(300);
  enum TWhen { kBetweenCalls, kInDragOver, kInDrop };
  const auto keys = win::MK_LBUTTON | win::MK_CONTROL;
  for (const TWhen when : {kBetweenCalls, kInDragOver, kInDrop}) {
    SCOPED_TRACE(int(when));
    Make({"dest/in/deeper/"});
    target->RefreshNode(target->GetFirstNode(), true);
    session.PumpUntilIdle();
    const vt::PVirtualNode in = Node(target, "in");
    ASSERT_NE(in, nullptr);
    const win::POINTL at = Over(target, "in");
    const auto reread = [&] {
      if (target->DropTargetNode() != in) return;
      fs::remove_all(Tree / "dest/in");
      target->RefreshNode(target->GetFirstNode(), true);
    };
    if (when == kInDragOver)
      target->OnDragOver = [&](vt::TBaseVirtualTree*, gui::TObject*, gui::TShiftState, vt::TDragState State, gui::TPoint,
                               vt::TDropMode, uint32_t&, bool& Accept) {
        Accept = true;
        if (State == vt::dsDragMove) reread();
      };
    if (when == kInDrop)
      target->OnDragDrop = [&](vt::TBaseVirtualTree*, gui::TObject*, win::IDataObject*, const std::vector<win::WORD>&,
                               gui::TShiftState, gui::TPoint, uint32_t&, vt::TDropMode) { reread(); };
    win::DWORD effect = win::DROPEFFECT_COPY;
    ASSERT_EQ(drop->DragEnter(data.Get(), keys, at, &effect), win::S_OK);
    EXPECT_EQ(target->DropTargetNode(), in);
    if (when == kBetweenCalls) reread();
    effect = win::DROPEFFECT_COPY;
    EXPECT_EQ(drop->DragOver(keys, at, &effect), win::S_OK);
    session.AdvanceTime(400);  // the auto-expand timer comes due
    if (when == kInDrop) {
      effect = win::DROPEFFECT_COPY;
      drop->Drop(data.Get(), keys, at, &effect);
      EXPECT_FALSE(Exists("dest/in/a.txt"));
    } else {
      EXPECT_NE(target->DropTargetNode(), in);
      drop->DragLeave();
    }
    EXPECT_EQ(target->DropTargetNode(), nullptr);
    EXPECT_EQ(Child(target, target->GetFirstNode(), "in"), nullptr);
    target->OnDragDrop = nullptr;
    target->OnDragOver = [](vt::TBaseVirtualTree*, gui::TObject*, gui::TShiftState, vt::TDragState, gui::TPoint,
                            vt::TDropMode, uint32_t&, bool& Accept) { Accept = true; };

    // The drag comes back and drops on a folder that is still there.
    effect = win::DROPEFFECT_COPY;
    ASSERT_EQ(drop->DragEnter(data.Get(), keys, Over(target, "other"), &effect), win::S_OK);
    effect = win::DROPEFFECT_COPY;
    drop->DragOver(keys, Over(target, "other"), &effect);
    effect = win::DROPEFFECT_COPY;
    EXPECT_EQ(drop->Drop(data.Get(), keys, Over(target, "other"), &effect), win::S_OK);
    EXPECT_TRUE(Exists("dest/other/a.txt"));
    fs::remove(Tree / "dest/other/a.txt");
    target->RefreshNode(target->GetFirstNode(), true);
    session.PumpUntilIdle();
  }
}

}  // namespace
}  // namespace vet::testing
