/*
 * Asks the system about caption fonts, window animation, its version and file icons, and pumps
 * messages while waiting. SystemRoutinesModule holds the start-up that binds IsWow64Process and
 * the shut-down that releases it; IsWow64 depends on that state and answers false outside this
 * span. The other functions keep nothing between calls.
 */
#include "graphics/SystemRoutines.h"

#include <cstddef>

#include "graphics/DwmBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/Files.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/shell/FileInfo.h"

namespace graphics {
namespace {

using namespace win;

using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);

// isWow64Process points into this library, so it may be used only while the module is held.
HMODULE kernelModule = nullptr;
IsWow64ProcessFn isWow64Process = nullptr;

// The record as the library asks for it: 340 bytes, without the padded border width.
bool CaptionMetrics(NONCLIENTMETRICSA& Metrics) {
  // Must be set before the call, since the system goes by it to tell which form of the record to
  // fill.
  Metrics.cbSize = UINT(offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth));
  return SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, Metrics.cbSize, &Metrics, 0);
}

void InitializeSystemRoutines() {
  if (!kernelModule) kernelModule = LoadLibraryA("kernel32.dll");
  isWow64Process = kernelModule ? reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernelModule, "IsWow64Process")) : nullptr;
  // Has to follow the binding above, or IsWow64 would be false. The switch is only ever turned on
  // here, so a value set earlier survives.
  if (IsWow64() && !DwmCompositionOn()) GlowDisabled = true;
}

void FinalizeSystemRoutines() {
  // Cleared before the library is released, so that no pointer into an unloaded module remains.
  isWow64Process = nullptr;
  if (kernelModule) FreeLibrary(kernelModule);
  kernelModule = nullptr;
}

}  // namespace

const gui::TModule SystemRoutinesModule{"graphics.SystemRoutines", &InitializeSystemRoutines, &FinalizeSystemRoutines};

int32_t GetCaptionFontHeight() {
  NONCLIENTMETRICSA metrics;
  // The height may be negative, which in GDI means character height rather than cell height.
  return CaptionMetrics(metrics) ? metrics.lfCaptionFont.lfHeight : 0;
}

HFONT CreateCaptionFont() {
  NONCLIENTMETRICSA metrics;
  return CaptionMetrics(metrics) ? CreateFontIndirectA(&metrics.lfCaptionFont) : nullptr;
}

bool GetSysAnimation() {
  ANIMATIONINFO info;
  return SystemParametersInfoA(SPI_GETANIMATION, sizeof info, &info, 0) && info.iMinAnimate != 0;
}

bool SetSysAnimation(bool On) {
  ANIMATIONINFO info;
  info.iMinAnimate = On ? -1 : 0;
  return SystemParametersInfoA(SPI_SETANIMATION, sizeof info, &info, 0);
}

bool IsWindowsXPOrLater() {
  const DWORD version = GetVersion();
  // The major version is in the lowest byte and the minor in the next: 0x0105 is 5.1 and passes,
  // 0x0005 is 5.0 and does not.
  const DWORD major = version & 0xFF, minor = (version >> 8) & 0xFF;
  return major > 5 || (major == 5 && minor > 0);
}

bool IsWow64() {
  BOOL wow64 = FALSE;
  return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

void WaitProcessing(uint32_t Milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (gui::Application) gui::Application->ProcessMessages();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    if (GetTickCount() - start >= Milliseconds) return;
    // Rather than spin: gives the time to others, and lets a virtual clock move on.
    Sleep(1);
  }
}

std::unique_ptr<gui::TIcon> GetShellFileIcon(const std::string& FileName, UINT Flags) {
  if (!gui::FileExists(FileName)) return nullptr;
  // Zeroed so that hIcon is still null if the call fills in nothing; the test below relies on it,
  // not on the return value.
  SHFILEINFOA info{};
  SHGetFileInfoA(FileName.c_str(), 0, &info, sizeof info, SHGFI_ICON | Flags);
  if (!info.hIcon) return nullptr;
  auto icon = std::make_unique<gui::TIcon>();
  icon->SetHandle(info.hIcon);
  return icon;
}

int SearchFirst(const std::string& Path, int Attributes, gui::TSearchRec& Rec) {
  return gui::FindFirst(Path, Attributes, Rec);
}
int SearchNext(gui::TSearchRec& Rec) { return gui::FindNext(Rec); }
void SearchClose(gui::TSearchRec& Rec) { gui::FindClose(Rec); }

// The fill colour is a fixed literal, so changing SkinKeyColor does not affect these records.
TCacheInfo MakeCacheInfo(gui::TBitmap* Bmp, int32_t X, int32_t Y) { return {Bmp, X, Y, 0xFF00FF, true}; }

}  // namespace graphics
