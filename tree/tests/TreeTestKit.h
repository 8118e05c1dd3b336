#pragma once
// The tree's test kit: a form hosting a tree on the headless display (HeadlessApp.h brings
// the application, input, the virtual clock and screenshots), an ordered event recorder,
// message injection, pixel read-back, byte dumps and property access by dotted name.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "tree/StringTree.h"
#include "tree/TreeGlobals.h"

namespace vt::testing {

// What happened, in order, as text: "OnStateChange([tsNeedScale], [])".
class TEventRecorder {
public:
  // A handler for an event of these parameters that records Name and its arguments.
  template <class R = void, class... Args>
  gui::TEvent<R(Args...)> Hook(std::string Name) {
    return gui::TEvent<R(Args...)>([this, Name](Args... args) -> R {
      std::string line = Name + "(";
      bool first = true;
      ((line += (first ? "" : ", ") + Describe(args), first = false), ...);
      FLines.push_back(line + ")");
      if constexpr (!std::is_void_v<R>) return R{};
    });
  }
  void Add(std::string Line) { FLines.push_back(std::move(Line)); }
  const std::vector<std::string>& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }

  static std::string Describe(const TVirtualTreeStates& States);
  // Other sets as their members' ordinals.
  template <class E, size_t Bits>
  static std::string Describe(const gui::TSet<E, Bits>& Set) {
    std::string text = "[";
    for (E e : Set) text += (text.size() > 1 ? ", " : "") + std::to_string(int(e));
    return text + "]";
  }
  static std::string Describe(PVirtualNode Node) { return Node ? "node" : "nil"; }
  static std::string Describe(TBaseVirtualTree*) { return "tree"; }
  static std::string Describe(gui::TObject*) { return "object"; }
  template <class T>
    requires std::is_arithmetic_v<std::remove_cvref_t<T>> || std::is_enum_v<std::remove_cvref_t<T>>
  static std::string Describe(const T& Value) {
    return std::to_string(int64_t(Value));
  }

private:
  std::vector<std::string> FLines;
};

// A string tree whose protected operations tests may call.
class TTestTree : public TVirtualStringTree {
  QUORVEX_CLASS(TTestTree, TVirtualStringTree)

public:
  using TVirtualStringTree::TVirtualStringTree;
  using TBaseVirtualTree::AllocateInternalDataArea;
  using TBaseVirtualTree::CreateParams;
  using TBaseVirtualTree::DoStartDrag;
  using TBaseVirtualTree::DoStateChange;
  using TBaseVirtualTree::DragCanceled;
  using TBaseVirtualTree::ComputeRTLOffset;
  using TBaseVirtualTree::GetCheckImageListFor;
  using TBaseVirtualTree::SetNodeChildCount;
};

// A test tree's rows at the defaults: the default node height, and where a top-level node's
// content starts (the margin, then one indent).
inline constexpr int RowHeight = 18, ContentLeft = 4 + 18;

// "00 01 ff ..." in lines of 16 bytes.
std::string HexDump(std::span<const uint8_t> Bytes);

// A published property by dotted path through object properties ("TreeOptions.PaintOptions",
// "Header.Font.Height"), as text.
std::string GetProp(gui::TObject* Instance, std::string_view Path);
void SetProp(gui::TObject* Instance, std::string_view Path, std::string_view Value);

// A tree in a form, on the headless display.
class TreeTest : public gui::testing::HeadlessAppTest {
protected:
  TreeTest();
  ~TreeTest() override;

  // A shown form of 400 x 300 (client) at (50, 50) that owns and hosts trees.
  gui::TForm* Form();
  // A tree of class T in the form, 200 x 100 at (10, 10), its window made.
  template <class T = TTestTree>
  T* MakeTree() {
    auto* tree = new T(Form());
    tree->SetParent(Form());
    tree->SetBounds(10, 10, 200, 100);
    tree->HandleNeeded();
    session.PumpUntilIdle();
    return tree;
  }
  // A tree of class T owned by the form but without a window: nothing shows, so nothing is
  // initialised or measured for the display.
  template <class T = TTestTree>
  T* MakeWindowlessTree() {
    return new T(Form());
  }
  // A component read from its description text, owned by the form (a tree, typically).
  gui::TComponent* ReadDescription(std::string_view Text);
  // The description text of a component as the writer stores it.
  static std::string WriteDescription(gui::TComponent* Component);

  // Messages straight to a control's window, and input at a point of its client area.
  static win::LRESULT Send(gui::TWinControl* Control, win::UINT Msg, win::WPARAM WParam = 0, win::LPARAM LParam = 0);
  win::POINT ScreenPoint(gui::TControl* Control, int X, int Y);
  void ClickAt(gui::TControl* Control, int X, int Y, int Button = 0);
  // A pixel of the control's client area as shown.
  win::COLORREF PixelAt(gui::TWinControl* Control, int X, int Y);

private:
  gui::TForm* FForm = nullptr;
};

}  // namespace vt::testing
