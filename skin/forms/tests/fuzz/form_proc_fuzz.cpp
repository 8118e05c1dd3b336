// libFuzzer target of the skinned form's window procedure: the input is a stream of steps
// played on a skinned form on the headless display: any border style and size, the messages
// the procedure handles with any values (points, hit codes, system commands, position records
// with any sizes and flags, skin commands with the arguments their senders pass), its setters
// switched at any time, and paints and prints into a memory DC. Menus that open are closed at once. Between the kit's
// full skin and its extended-border one, with extended borders on or off, whose frame widths,
// title heights and offsets the input sets to any numbers. The form may be docked in a host
// form, where it may grow past any image a bitmap can hold (a top-level form that large would
// first cost the display its pixels). Every input starts from the full skin as loaded. Nothing
// may crash or hang.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/forms/FormSkinningModule.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace {

using namespace win;

display::HeadlessSession* Session = nullptr;
skin::TsSkinManager* Manager = nullptr;
gui::TForm* Host = nullptr;
std::filesystem::path SkinDir;
// The full skin's extended frame values as loaded.
skin::TsSkinData FullFrames;

// Reads the input a byte or a word at a time; zeros once it runs out.
struct TReader {
  const uint8_t* Data;
  size_t Size, At = 0;
  bool More() const { return At < Size; }
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  int16_t Word() { return int16_t(Byte() | Byte() << 8); }
  int32_t Long() { return int32_t(uint32_t(uint16_t(Word())) | uint32_t(uint16_t(Word())) << 16); }
};

// The messages of the procedure whose parameters are plain values.
constexpr UINT kPlainMessages[] = {
    WM_NCHITTEST,     WM_NCLBUTTONDOWN, WM_NCLBUTTONUP,  WM_LBUTTONUP,   WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDOWN,
    WM_NCRBUTTONUP,   WM_MOUSEMOVE,     WM_MOUSELEAVE,   WM_NCACTIVATE,  WM_NCPAINT,         WM_ACTIVATE,
    WM_SETREDRAW,     WM_SIZE,          WM_MOVE,         WM_ERASEBKGND,  WM_PAINT,           WM_SHOWWINDOW,
    WM_EXITSIZEMOVE,  WM_ENTERIDLE,     WM_SETTINGCHANGE, WM_SYSCOLORCHANGE, skin::WM_TASKBARMENU,
    skin::WM_REGIONQUERY, gui::CM_MENUCHANGED, gui::CM_ENABLEDCHANGED, gui::CM_MOUSELEAVE, WM_PARENTNOTIFY,
};

constexpr WPARAM kCommands[] = {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_KEYMENU,
                                SC_CONTEXTHELP, skin::SC_DRAGMOVE, SC_SIZE + 1, SC_SIZE + 8};

constexpr gui::TFormBorderStyle kStyles[] = {gui::bsNone,   gui::bsSingle,     gui::bsSizeable,
                                            gui::bsDialog, gui::bsToolWindow, gui::bsSizeToolWin};

// What skin commands point at when their argument is a record.
struct TSkinCmdArguments {
  skin::TacBgInfo Bg;
  skin::TacSectionInfo Section;
  uint8_t DisabledKind = 1;
};

// The argument a real sender passes with the command: a record's address, the manager, the
// control, a device context, or the plain value the command takes. Receivers read objects
// from those arguments, so nothing else may stand where one is.
LPARAM SkinCmdArgument(int Command, TReader& In, TSkinCmdArguments& Args, gui::TControl* Control, HDC DC) {
  switch (Command) {
    case skin::SMC_GETBGINFO: return reinterpret_cast<LPARAM>(&Args.Bg);
    case skin::SMC_SETSECTION:
    case skin::SMC_GETSECTIONINFO: return reinterpret_cast<LPARAM>(&Args.Section);
    case skin::SMC_GETDISABLEDKIND: return reinterpret_cast<LPARAM>(&Args.DisabledKind);
    case skin::SMC_NEWSKIN:
    case skin::SMC_REMOVESKIN:
    case skin::SMC_REFRESH:
    case skin::SMC_BEFOREREFRESH:
    case skin::SMC_MOUSELEAVE: return reinterpret_cast<LPARAM>(Manager);
    case skin::SMC_MOUSEENTER: return In.Byte() & 1 ? reinterpret_cast<LPARAM>(Manager) : 0;
    case skin::SMC_SECTIONCHANGED: return In.Byte() & 1 ? reinterpret_cast<LPARAM>(Control) : 0;
    case skin::SMC_PRINTING: return In.Byte() & 1 ? reinterpret_cast<LPARAM>(DC) : 0;
    case skin::SMC_OPAQUESTATE: return In.Byte() & 1;
    case skin::SMC_GETBGCOLOR: return In.Byte() & 1 ? 0xFF00FF : 0;
    case skin::SMC_BEFORESCROLL:
    case skin::SMC_AFTERSCROLL:
      return MAKELPARAM(In.Byte() % 9, In.Byte() & 1 ? WM_VSCROLL : WM_HSCROLL);
    default: return 0;
  }
}

// Every input starts where the first did: the full skin as loaded, no extended borders. What
// an input leaves behind (another skin, borders, frame values) would make the next one slow
// or fail where it alone does not.
void StartFromTheFullSkin() {
  if (Manager->SkinName() != "Full") Manager->SetSkinName("Full");
  Manager->SetExtendedBorders(false);
  skin::TsSkinData& data = Manager->SkinData();
  data.ExtBorderWidth = FullFrames.ExtBorderWidth;
  data.ExtTitleHeight = FullFrames.ExtTitleHeight;
  data.ExtMaxTitleHeight = FullFrames.ExtMaxTitleHeight;
  data.ExtCenterOffset = FullFrames.ExtCenterOffset;
  data.ExtFormOffset = FullFrames.ExtFormOffset;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const gui::TModule modules[] = {gui::FormsModule,         graphics::LayeredBindingModule, skin::ThemeBindingModule,
                                  skin::SkinManagerModule,  skin::FormSkinningModule,       skin::AdapterModule,
                                  skin::SkinCommandModule};
  gui::InitializeModules(modules);
  Session = new display::HeadlessSession();
  delete gui::Application;
  gui::Application = new gui::TApplication();
  // Menus that open are closed at once, message boxes answered with their first button.
  SetDialogResponder([](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
    return Info.Kind == "MessageBox" && !Info.Choices.empty() ? Info.Choices.front().Result : -1;
  });
  // The skins stay on disk while the target runs: a change of skin or border reloads.
  SkinDir = std::filesystem::temp_directory_path() / ("form-fuzz-" + std::to_string(getpid()));
  for (skin::kit::TSkin skin : {skin::kit::FullSkin(), skin::kit::ExtendedSkin()})
    skin::kit::WriteFolder(skin, (SkinDir / skin.Name).string());
  std::atexit([] { std::filesystem::remove_all(SkinDir); });
  Manager = new skin::TsSkinManager();
  // A skin change fades every form over many frames: the input's changes come at once.
  Manager->AnimEffects()->SkinChanging()->SetActive(false);
  Manager->SetSkinDirectory(SkinDir.string());
  Manager->SetSkinName("Full");
  FullFrames = Manager->SkinData();
  Host = new gui::TForm(gui::Application);
  Host->SetBounds(0, 0, 400, 300);
  Host->Show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFromTheFullSkin();
  TReader in{data, size};
  auto* form = new gui::TForm(gui::Application);
  const uint8_t kind = in.Byte();
  form->SetBorderStyle(kStyles[kind % 6]);
  // Docked before its window is made: a child window, drawn in the host's pixels.
  const bool docked = kind & 0x80;
  if (docked) {
    form->SetDragKind(gui::dkDock);
    form->SetParent(Host);
  }
  form->SetBounds(in.Byte() * 2, in.Byte() * 2, in.Byte() * 2 + 1, in.Byte() * 2 + 1);
  form->HandleNeeded();
  auto* provider = new skin::TsSkinProvider(form);
  provider->PrepareForm();
  form->Show();
  Session->PumpUntilIdle();
  const HWND wnd = form->Handle();
  auto canvas = graphics::MakeBitmap32(300, 300);
  for (int steps = 0; in.More() && steps < 48 && IsWindow(wnd); ++steps) {
    switch (in.Byte() % 11) {
      case 0:
      case 1: {
        const UINT msg = kPlainMessages[in.Byte() % std::size(kPlainMessages)];
        SendMessageA(wnd, msg, WPARAM(in.Word()), MAKELPARAM(in.Word(), in.Word()));
        break;
      }
      case 2:
        SendMessageA(wnd, WM_SYSCOMMAND, kCommands[in.Byte() % std::size(kCommands)], in.Byte() & 1 ? ' ' : 0);
        break;
      case 3: {
        WINDOWPOS pos{wnd, nullptr, in.Word(), in.Word(), in.Word(), in.Word(), UINT(in.Word())};
        SendMessageA(wnd, in.Byte() & 1 ? WM_WINDOWPOSCHANGING : WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        break;
      }
      case 4: {
        MINMAXINFO info{};
        SendMessageA(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        break;
      }
      case 5: {
        const int command = in.Byte() % 64;
        TSkinCmdArguments args;
        args.Bg.PleaseDraw = in.Byte() & 1;
        args.Bg.DC = canvas->Canvas()->Handle();
        args.Bg.R = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
        args.Section.Name = (in.Byte() & 1) ? "FORM" : "NOSUCHSECTION";
        const LPARAM arg = SkinCmdArgument(command, in, args, form, canvas->Canvas()->Handle());
        SendMessageA(wnd, skin::SM_ALPHACMD, skin::MakeSkinCmdWParam(command, in.Byte() & 1), arg);
        break;
      }
      case 6:
        switch (in.Byte() % 5) {
          case 0: provider->SetDrawNonClientArea(in.Byte() & 1); break;
          case 1: provider->SetResizeMode(in.Byte() & 1 ? skin::rmBorder : skin::rmStandard); break;
          case 2: provider->SetScreenSnap(in.Byte() & 1); provider->SetSnapBuffer(in.Byte()); break;
          case 3: provider->SetGripMode(in.Byte() & 1 ? skin::gmRightBottom : skin::gmNone); break;
          default: provider->SetShowAppIcon(in.Byte() & 1); break;
        }
        break;
      case 7: {  // up to 765 x 765; a docked form's 255 x 255 is larger than any image may be
        const int x = in.Word(), y = in.Word(), cx = in.Byte(), cy = in.Byte();
        const bool past = docked && cx == 0xFF && cy == 0xFF;
        SetWindowPos(wnd, nullptr, x, y, past ? 20000 : cx * 3, past ? 15000 : cy * 3, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      case 8:
        SendMessageA(wnd, WM_PRINT, WPARAM(canvas->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT);
        break;
      case 9: {  // another skin or border, then any extended frame values
        const uint8_t change = in.Byte();
        if (change & 1) Manager->SetSkinName(change & 2 ? "Extended" : "Full");
        if (change & 4) Manager->SetExtendedBorders(change & 8);
        skin::TsSkinData& data = Manager->SkinData();
        data.ExtBorderWidth = in.Word();
        data.ExtTitleHeight = in.Word();
        data.ExtMaxTitleHeight = in.Word();
        data.ExtCenterOffset = in.Word();
        data.ExtFormOffset = in.Word();
        SendMessageA(wnd, WM_NCPAINT, 1, 0);
        break;
      }
      default:
        form->SetCaption(std::string(in.Byte() % 40, 'x'));
        break;
    }
    Session->PumpUntilIdle();
  }
  ReleaseCapture();
  skin::BorderDragActive = false;
  skin::BorderDragHitCode = 0;
  delete form;
  Session->PumpUntilIdle();
  return 0;
}
