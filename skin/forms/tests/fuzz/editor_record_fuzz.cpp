// libFuzzer target of the editor preview's WM_COPYDATA: the input is the block a window
// titled as the skin editor sends to the announced preview form. The first byte picks whether
// the block keeps its own size or is cut or padded with zeros to the record's size, so that
// both the size check and the record's fields (name, folder, options text) are reached, and
// whether the folder field is set to the kit skin's folder.
// Nothing may crash or hang. The kit skin is loaded again whenever an input replaced it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/LayeredBinding.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/CopyData.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/forms/FormSkinningModule.h"
#include "skin/forms/PreviewHandshake.h"
#include "skin/forms/SkinProvider.h"

namespace {

display::HeadlessSession* Session = nullptr;
skin::TsSkinManager* Manager = nullptr;
gui::TForm* Form = nullptr;
win::HWND Editor = nullptr;
std::filesystem::path SkinDir;
// Where the record keeps the skins' folder.
constexpr size_t kFolderAt = 132, kFolderSize = 513;

void LoadKitSkin() {
  Manager->SetSkinDirectory(SkinDir.string());
  Manager->SetSkinName("Full");
  Manager->SetActive(true);
}

win::LRESULT EditorProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  if (Msg == skin::WM_SKINEDITOR) return 1;
  return win::DefWindowProcA(Wnd, Msg, WParam, LParam);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const gui::TModule modules[] = {gui::FormsModule, graphics::LayeredBindingModule, skin::SkinManagerModule,
                                  skin::FormSkinningModule, skin::SkinCommandModule};
  gui::InitializeModules(modules);
  Session = new display::HeadlessSession();
  delete gui::Application;
  gui::Application = new gui::TApplication();
  win::SetDialogResponder([](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> { return win::IDOK; });
  SkinDir = std::filesystem::temp_directory_path() / ("editor-fuzz-" + std::to_string(getpid()));
  skin::kit::WriteFolder(skin::kit::FullSkin(), (SkinDir / "Full").string());
  std::atexit([] { std::filesystem::remove_all(SkinDir); });
  Manager = new skin::TsSkinManager();
  LoadKitSkin();

  win::WNDCLASSA wc{};
  wc.lpfnWndProc = &EditorProc;
  wc.lpszClassName = "FuzzSkinEditor";
  win::RegisterClassA(&wc);
  Editor = win::CreateWindowExA(0, "FuzzSkinEditor", skin::SkinEditorTitle, win::WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
  gui::SetCommandLine(std::vector<std::string>{"/acpreview"});
  gui::Application->CreateForm(Form);
  Form->SetBounds(40, 40, 300, 200);
  new skin::TsSkinProvider(Form);
  Form->Show();
  Session->PumpUntilIdle();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> block(data + 1, data + size);
  if (data[0] & 1) block.resize(30646, 0);
  // The folder field names the kit's folder, so that the named skin is found and the record's
  // options text reaches the loader.
  const std::string folder = SkinDir.string();
  if ((data[0] & 2) && block.size() >= kFolderAt + kFolderSize && folder.size() < kFolderSize) {
    std::fill_n(block.begin() + kFolderAt, kFolderSize, 0);
    std::copy(folder.begin(), folder.end(), block.begin() + kFolderAt);
  }
  win::COPYDATASTRUCT copy{0, win::DWORD(block.size()), block.data()};
  win::SendMessageA(Form->Handle(), win::WM_COPYDATA, reinterpret_cast<win::WPARAM>(Editor),
                    reinterpret_cast<win::LPARAM>(&copy));
  Session->PumpUntilIdle();
  if (!Manager->Active() || Manager->SkinName() != "Full") {
    LoadKitSkin();
    Session->PumpUntilIdle();
  }
  return 0;
}
