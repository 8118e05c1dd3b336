/*
 * Puts a tree into a real form and turns what it does into text that tests can compare. The form
 * is made on first use, owns the components placed in it and is destroyed with the fixture.
 * Messages go straight to a control's window, while clicks are converted to screen points and pass
 * through the session's input. Reading and writing a property both follow the dotted path to the
 * last object first.
 */
#include "tree/tests/TreeTestKit.h"

#include <cstdio>

#include "platform/gui/rtl/TypInfo.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/user/Messaging.h"

namespace vt::testing {
using namespace gui;

std::string TEventRecorder::Describe(const TVirtualTreeStates& States) {
  std::string text = "[";
  for (TVirtualTreeState state : States) {
    if (text.size() > 1) text += ", ";
    text += GetEnumName(TypeInfo<TVirtualTreeState>(), state);
  }
  return text + "]";
}

std::string HexDump(std::span<const uint8_t> Bytes) {
  std::string out;
  char hex[4];
  // A line ends after 16 bytes and after the last byte, so 17 bytes give two lines and no bytes
  // give an empty string.
  for (size_t i = 0; i < Bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02x", Bytes[i]);
    out += hex;
    out += (i % 16 == 15 || i + 1 == Bytes.size()) ? "\n" : " ";
  }
  return out;
}

namespace {

// The object the path's last name belongs to, and that name.
std::pair<TObject*, std::string_view> Walk(TObject* Instance, std::string_view Path) {
  // For "Header.Font.Height" the loop moves to Header, then to its Font, and returns that object
  // with "Height". A path without a dot keeps the given object.
  for (size_t dot; (dot = Path.find('.')) != std::string_view::npos; Path.remove_prefix(dot + 1)) {
    Instance = GetObjectProp(Instance, Path.substr(0, dot));
    // Stops at an object property that is null, and names the rest of the path.
    if (!Instance) throw EPropertyError("Unknown property: '" + std::string(Path) + "'");
  }
  return {Instance, Path};
}

}  // namespace

std::string GetProp(TObject* Instance, std::string_view Path) {
  auto [object, name] = Walk(Instance, Path);
  return GetPropValue(object, name);
}

void SetProp(TObject* Instance, std::string_view Path, std::string_view Value) {
  auto [object, name] = Walk(Instance, Path);
  SetPropValue(object, name, Value);
}

TreeTest::TreeTest() : HeadlessAppTest({TreeControlModule}) {
  // Reading a description creates components by class name, so the classes must be registered
  // first.
  RegisterClasses({TVirtualStringTree::StaticClass(), TTestTree::StaticClass()});
}

TreeTest::~TreeTest() {
  if (FForm) {
    FForm->BeforeDestruction();
    delete FForm;
  }
}

TForm* TreeTest::Form() {
  if (!FForm) {
    FForm = new TForm(nullptr);
    FForm->SetBounds(50, 50, 420, 340);
    FForm->Show();
    session.PumpUntilIdle();
  }
  return FForm;
}

TComponent* TreeTest::ReadDescription(std::string_view Text) {
  TStringStream stream(Text);
  TComponent* component = stream.ReadComponent(nullptr);
  Form()->InsertComponent(component);
  // Only a control can be placed on the form; another component is just owned by it.
  if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(Form());
  session.PumpUntilIdle();
  return component;
}

std::string TreeTest::WriteDescription(TComponent* Component) {
  TStringStream stream;
  stream.WriteComponent(Component);
  return stream.DataString();
}

win::LRESULT TreeTest::Send(TWinControl* Control, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  return win::SendMessageA(Control->Handle(), Msg, WParam, LParam);
}

win::POINT TreeTest::ScreenPoint(TControl* Control, int X, int Y) {
  const TPoint p = Control->ClientToScreen({X, Y});
  return {p.x, p.y};
}

void TreeTest::ClickAt(TControl* Control, int X, int Y, int Button) { session.Click(ScreenPoint(Control, X, Y), Button); }

win::COLORREF TreeTest::PixelAt(TWinControl* Control, int X, int Y) { return session.PixelAt(Control->Handle(), X, Y); }

}  // namespace vt::testing
