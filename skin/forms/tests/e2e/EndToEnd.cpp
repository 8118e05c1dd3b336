#include "skin/forms/tests/e2e/EndToEnd.h"

#include <algorithm>

#include "platform/display/Headless.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Window.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Frames.h"
#include "platform/gui/controls/SpeedButton.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FrameAdapter.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/tests/e2e/SkinColors.h"
#include "skin/forms/tests/tools/SkinningModules.h"

namespace skin::e2e {

TsSkinProvider* ProviderOf(gui::TForm* Form) {
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* provider = dynamic_cast<TsSkinProvider*>(Form->Components(i))) return provider;
  return nullptr;
}

SkinEndToEnd::SkinEndToEnd() {
  probe::StartSkinning();
  manager = std::make_unique<TsSkinManager>();
  probe::NameDemoClasses(*manager);
  sources = std::make_unique<TSkinSources>(*manager);
  RememberOwnLook();
  sources->Load(TSource::Folder, "Full");
  demo = std::make_unique<probe::TDemoForm>();
  demo->Show();
  hooked = new gui::TForm(gui::Application);
  hooked->SetCaption("Hooked");
  hooked->SetBounds(980, 80, 260, 200);
  hooked->Show();
  Settle();
}

SkinEndToEnd::~SkinEndToEnd() {
  // The forms go before their skin manager, the skinning modules after it; the forms module
  // stays for the application the base fixture frees.
  delete hooked;
  delete demo->Form;
  demo.reset();
  Settle();
  sources.reset();
  manager.reset();
  gui::FinalizeModules();
  const gui::TModule forms[] = {gui::FormsModule};
  gui::InitializeModules(forms);
}

void SkinEndToEnd::Load(TSource Source, const std::string& Name) {
  sources->Load(Source, Name);
  Settle();
}

void SkinEndToEnd::Settle() {
  const win::SIZE screen = session.Display().ScreenSize();
  session.MoveMouse({screen.cx - 1, screen.cy - 1});
  session.PumpUntilIdle();
}

uint32_t SkinEndToEnd::ScreenPixel(int X, int Y) {
  const win::Surface& screen = session.Display().Screen();
  return Rgb(screen.pixels[size_t(Y) * size_t(screen.width) + size_t(X)]);
}

void SkinEndToEnd::SaveShot(win::HWND Wnd, const std::string& Name) {
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  const win::Surface& screen = session.Display().Screen();
  r = {std::max<win::LONG>(r.left, 0), std::max<win::LONG>(r.top, 0), std::min<win::LONG>(r.right, screen.width),
       std::min<win::LONG>(r.bottom, screen.height)};
  win::Surface shot;
  shot.Resize(int(r.right - r.left), int(r.bottom - r.top));
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.Row(y)[x] = screen.pixels[size_t(r.top + y) * size_t(screen.width) + size_t(r.left + x)] | 0xFF000000u;
  EXPECT_TRUE(display::SavePng(shot, Name)) << Name;
}

void SkinEndToEnd::ExpectAllShowing() {
  for (gui::TForm* form : {demo->Form, hooked}) EXPECT_TRUE(win::IsWindowVisible(form->Handle())) << form->Caption();
  for (const probe::TDemoControl& c : demo->Controls) {
    auto* windowed = dynamic_cast<gui::TWinControl*>(c.Control);
    if (windowed && windowed->Showing()) {
      EXPECT_TRUE(win::IsWindowVisible(windowed->Handle())) << c.Name << " left locked or hidden";
    }
  }
}

void SkinEndToEnd::ExpectFormFrame(gui::TForm* Form, const std::string& Step) {
  SCOPED_TRACE(Step + ": " + Form->Caption());
  const TSkinColors colors(*manager);
  win::RECT r{};
  win::GetWindowRect(Form->Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const bool active = win::GetActiveWindow() == Form->Handle();
  // With extended borders the border window around the form shows the skin's extended
  // border over the form's own frame.
  const int exBorder = manager->Skin().CommonIndexes.ExtBorderMask;
  const TsSkinProvider* provider = ProviderOf(Form);
  ASSERT_NE(provider, nullptr);
  const bool extended = provider->FExtBorder && MaskIndexValid(&manager->Skin(), exBorder);
  EXPECT_EQ(provider->FExtBorder != nullptr, manager->GetExtendedBorders()) << "border window";
  // The key colour marks the holes of the skin's images: the border window shows none.
  if (provider->FExtBorder && BorderFormSlots.Wnd) {
    const win::HWND border = BorderFormSlots.Wnd(provider->FExtBorder);
    EXPECT_TRUE(win::IsWindowVisible(border)) << "border window";
    win::RECT b{};
    win::GetWindowRect(border, &b);
    int keyed = 0;
    for (int y = std::max<int>(b.top, 0); y < b.bottom; ++y)
      for (int x = std::max<int>(b.left, 0); x < b.right; ++x)
        keyed += (x < r.left || x >= r.right || y < r.top || y >= r.bottom) && ScreenPixel(x, y) == 0xFF00FF;
    EXPECT_EQ(keyed, 0) << "pixels of the key colour around the form";
  }
  const uint32_t border = extended ? colors.MaskColor(exBorder, active) : colors.Frame("FORM", active);
  for (const auto& [x, y] : {std::pair{1, h / 2}, {w - 2, h / 2}, {w / 2, h - 2}})
    EXPECT_EQ(ScreenPixel(r.left + x, r.top + y), border) << "frame at " << x << "," << y;
  if (!extended && colors.Section("FORMTITLE")) {
    EXPECT_EQ(ScreenPixel(r.left + w / 2, r.top + 1), colors.Frame("FORMTITLE", active)) << "title";
  }
  // A place of the client area no control covers: the form's colour of a state (a form that
  // lost the focus repaints its frame only).
  win::POINT client{Form == demo->Form ? probe::DemoControlColumns : 4, 8};
  win::ClientToScreen(Form->Handle(), &client);
  const uint32_t background = ScreenPixel(client.x, client.y);
  EXPECT_TRUE(background == colors.Color("FORM", active) || background == colors.Color("FORM", !active))
      << "client " << std::hex << background;
}

// Points of a control's window, in from the given corner (a negative coordinate counts from
// the right or bottom edge): where it shows only its section over its parent's background
// when skinned (X, Y), and where it shows its own look when not (OwnX, OwnY: inside the client
// area of an edit-like control, clear of its text; the edge of a check box's box, a radio
// button's ring and a group box's line). A control of the Parent look (the frame) shows its
// parent's background there, which a skinned form paints in its skin's colour: its own look
// shows with the skin off. The tool bar keeps the system's painting of its face.
enum class TLook { Own, Parent };
struct TSectionPoint {
  const char* Name;
  int X, Y, OwnX, OwnY;
  TLook Look = TLook::Own;
};

namespace {

constexpr int kMiddle = 1 << 16;  // the middle of the side

constexpr TSectionPoint kSectionPoints[] = {
    {"Button1", 3, kMiddle, 3, kMiddle},
    {"BitBtn1", 3, kMiddle, 3, kMiddle},
    {"CheckBox1", -2, kMiddle, 0, kMiddle},
    {"RadioButton1", -2, kMiddle, 0, kMiddle},
    {"RadioButton2", -2, kMiddle, 0, kMiddle},
    {"SpeedButton1", 2, kMiddle, 2, kMiddle},
    {"SpeedButton2", 2, kMiddle, 2, kMiddle},
    {"GroupBox1", kMiddle, kMiddle, 0, kMiddle},
    {"Edit1", 1, kMiddle, -4, -4},
    {"ListBox1", 1, kMiddle, -4, -4},
    {"ComboBox1", 1, kMiddle, kMiddle, kMiddle},
    {"ComboBox2", 1, 10, -4, 10},
    {"ComboBox3", 1, kMiddle, kMiddle, kMiddle},
    {"ListView1", 1, kMiddle, -4, -4},
    {"TreeView1", 1, kMiddle, -4, -4},
    {"Panel1", 3, 3, 3, 3},
    {"PageControl1", kMiddle, -3, kMiddle, -3},
    {"TabControl1", kMiddle, -3, kMiddle, -3},
    // On its border: an opaque frame fills its inside with its section's colour.
    {"Frame1", 1, kMiddle, -3, -3, TLook::Parent},
    {"FrameButton1", 3, kMiddle, 3, kMiddle},
    {"FrameCheckBox1", -2, kMiddle, 0, kMiddle},
    {"FrameEdit1", 1, kMiddle, -4, -4},
    {"VirtualTree1", 1, kMiddle, -4, -4},
    {"DropEdit1", 1, kMiddle, -4, -4},
    {"Grid1", 1, kMiddle, -4, -4},
    {"GridEh1", 1, kMiddle, -4, -4},
    {"StatusBar1", -40, 1, -40, 1},
};

int At(int Coordinate, int Size) {
  if (Coordinate == kMiddle) return Size / 2;
  return Coordinate < 0 ? Size + Coordinate : Coordinate;
}

gui::TControl* DemoControl(const probe::TDemoForm& Demo, const char* Name) {
  for (const probe::TDemoControl& c : Demo.Controls)
    if (c.Name == Name) return c.Control;
  return nullptr;
}

// The screen point of a control's window at (X, Y) as the table gives them.
gui::TPoint ScreenPoint(gui::TControl* Control, int X, int Y) {
  return Control->Parent()->ClientToScreen(
      {Control->Left() + At(X, Control->Width()), Control->Top() + At(Y, Control->Height())});
}

// The skin data a control is painted with: its window adapter's, a frame's adapter's, or for
// a graphic control (a speed button) one made like its handler's.
TsCommonData* PaintedData(gui::TControl* Control, std::unique_ptr<TsCommonData>& Made) {
  if (auto* frame = dynamic_cast<gui::TCustomFrame*>(Control)) {
    for (int i = 0; i < frame->ComponentCount(); ++i)
      if (auto* adapter = dynamic_cast<TsFrameAdapter*>(frame->Components(i))) return adapter->SkinData();
    return nullptr;
  }
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(Control)) {
    TacMainWnd* adapter = GetWndAdapter(windowed->Handle());
    return adapter ? adapter->CommonData : nullptr;
  }
  Made = std::make_unique<TsCommonData>(Control, true);
  auto* button = dynamic_cast<gui::TSpeedButton*>(Control);
  Made->SetSkinSection(button && button->Flat() ? "SPEEDBUTTON_SMALL" : "SPEEDBUTTON");
  Made->ResolveIndexes();
  return Made.get();
}

}  // namespace

void SkinEndToEnd::RememberOwnLook() {
  // A demo form like the one the tests use, in the same place, shown before any skin.
  probe::TDemoForm plain;
  plain.Show();
  Settle();
  for (const TSectionPoint& point : kSectionPoints) {
    gui::TControl* control = DemoControl(plain, point.Name);
    ASSERT_NE(control, nullptr) << point.Name;
    const gui::TPoint at = ScreenPoint(control, point.OwnX, point.OwnY);
    ownLook[point.Name] = ScreenPixel(at.x, at.y);
  }
  delete plain.Form;
  Settle();
}

void SkinEndToEnd::ExpectOwnLook(const TSectionPoint& Point) {
  gui::TControl* control = DemoControl(*demo, Point.Name);
  ASSERT_NE(control, nullptr) << Point.Name;
  const gui::TPoint at = ScreenPoint(control, Point.OwnX, Point.OwnY);
  const uint32_t own = ownLook[Point.Name];
  EXPECT_EQ(ScreenPixel(at.x, at.y), own) << Point.Name << " does not show its own look " << std::hex << own;
}

void SkinEndToEnd::ExpectControls(const std::string& Step) {
  SCOPED_TRACE(Step);
  for (const TSectionPoint& point : kSectionPoints) {
    gui::TControl* control = DemoControl(*demo, point.Name);
    ASSERT_NE(control, nullptr) << point.Name;
    std::unique_ptr<TsCommonData> made;
    TsCommonData* data = PaintedData(control, made);
    ASSERT_NE(data, nullptr) << point.Name << " has no adapter";
    // A skin without the control's section leaves it as the system draws it, in its own
    // colours, whatever an earlier skin gave it.
    if (!SectionIndexValid(&manager->Skin(), data->FSectionIndex)) {
      if (point.Look == TLook::Own) ExpectOwnLook(point);
      continue;
    }
    EXPECT_EQ(QueryControlCmd(control, SMC_ISSKINNED), 1) << point.Name << " is not skinned";
    // The section's image in either state over the parent's background, from the skin as it
    // is now, against the screen.
    TacBgInfo info;
    QueryControlBg(info, control->Parent(), false);
    const int w = control->Width(), h = control->Height(), x = At(point.X, w), y = At(point.Y, h);
    uint32_t states[2] = {};
    for (int state = 0; state < 2; ++state) {
      auto image = graphics::MakeBitmap32(w, h);
      PaintControlItem(*data, BgInfoToCacheInfo(info), true, image.get(), {control->Left(), control->Top()},
                       gui::Rect(0, 0, w, h), state);
      states[state] = Rgb(static_cast<const uint32_t*>(image->ScanLine(y))[x]);
    }
    const gui::TPoint screen = ScreenPoint(control, point.X, point.Y);
    const uint32_t shown = ScreenPixel(screen.x, screen.y);
    EXPECT_TRUE(shown == states[0] || shown == states[1])
        << point.Name << " at " << x << "," << y << ": " << std::hex << shown << " not " << states[0] << " or "
        << states[1];
  }
}

void SkinEndToEnd::ExpectSkinned(const std::string& Step) {
  EXPECT_FALSE(AnimationRunning) << Step;
  ExpectAllShowing();
  ExpectFormFrame(demo->Form, Step);
  ExpectFormFrame(hooked, Step);
  ExpectControls(Step);
}

void SkinEndToEnd::ExpectMessageBox(const std::string& Step, bool Skinned, const std::string& Shot) {
  SCOPED_TRACE(Step + ": message box");
  bool seen = false;
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "MessageBox") return std::nullopt;
    seen = true;
    const TSkinColors colors(*manager);
    win::RECT r{};
    win::GetWindowRect(Window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A skin without a dialog section leaves dialogs as the system draws them.
    const uint32_t frame = colors.Frame("DIALOG", true), left = ScreenPixel(r.left + 1, r.top + h / 2);
    if (Skinned && colors.Section("DIALOG")) {
      EXPECT_EQ(left, frame);
      EXPECT_EQ(ScreenPixel(r.right - 2, r.top + h / 2), frame);
      if (colors.Section("FORMTITLE")) {
        EXPECT_EQ(ScreenPixel(r.left + w / 2, r.top + 1), colors.Frame("FORMTITLE", true));
      }
    } else {
      EXPECT_NE(left, frame);
    }
    if (!Shot.empty()) SaveShot(Window, Shot);
    return win::IDOK;
  });
  EXPECT_EQ(win::MessageBoxA(demo->Form->Handle(), "All images compared.", "Quorvex", win::MB_OK | win::MB_ICONINFORMATION),
            win::IDOK);
  win::SetDialogResponder(nullptr);
  EXPECT_TRUE(seen);
  Settle();
}

void SkinEndToEnd::ExpectMenu(const std::string& Step, bool Skinned, const std::string& Shot) {
  SCOPED_TRACE(Step + ": menu");
  win::RECT item{};
  ASSERT_TRUE(win::GetMenuItemRect(demo->Form->Handle(), demo->Menu->Handle(), 0, &item));
  bool seen = false;
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "Menu" || seen) return -1;
    seen = true;
    const TSkinColors colors(*manager);
    win::RECT r{};
    win::GetWindowRect(Window, &r);
    const uint32_t glyph = uint32_t(gui::ColorToRGB(probe::DemoGlyphColor));
    const int checkMask = colors.Mask("GLOBALINFO", "CHECK");
    const uint32_t check = colors.MaskColor(checkMask, 0);
    int glyphs = 0, checks = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint32_t c = ScreenPixel(x, y);
        glyphs += c == glyph;
        checks += c == check;
      }
    EXPECT_EQ(glyphs, 16 * 16);
    // The checked item shows the skin's check image, when the skin has one.
    if (Skinned && checkMask >= 0) {
      EXPECT_GT(checks, 20);
    } else {
      EXPECT_EQ(checks, 0);
    }
    if (!Shot.empty()) SaveShot(Window, Shot);
    return -1;
  });
  // Time enough since any earlier click that this one makes no double click with it.
  session.AdvanceTime(1000);
  QueueClick({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  Settle();
  win::SetDialogResponder(nullptr);
  EXPECT_TRUE(seen);
}

void SkinEndToEnd::ExpectUnskinned(const std::string& Step) {
  SCOPED_TRACE(Step);
  EXPECT_FALSE(AnimationRunning);
  ExpectAllShowing();
  for (const probe::TDemoControl& c : demo->Controls)
    if (auto* windowed = dynamic_cast<gui::TWinControl*>(c.Control)) {
      EXPECT_EQ(GetWndAdapter(windowed->Handle()), nullptr) << c.Name << " keeps an adapter";
    }
  for (const TSectionPoint& point : kSectionPoints) ExpectOwnLook(point);
}

}  // namespace skin::e2e
