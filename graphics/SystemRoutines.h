#pragma once
// System queries the skinning library makes, and its background-cache helper. The module's
// start-up binds IsWow64Process and keeps glow effects off for a 32-bit process on a 64-bit
// system without desktop composition.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/SkinShared.h"
#include "platform/gui/rtl/FileSearch.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/Types.h"

namespace gui {
class TIcon;
}

namespace graphics {

extern const gui::TModule SystemRoutinesModule;

// The caption font of the non-client metrics: its height field (0 on failure), or a new font
// made from it that the caller deletes (0 on failure).
int32_t GetCaptionFontHeight();
win::HFONT CreateCaptionFont();

// The minimise/restore animation; setting it does not write the user's profile.
bool GetSysAnimation();
bool SetSysAnimation(bool On);

bool IsWindowsXPOrLater();
// True when IsWow64Process was bound at start-up and reports a 32-bit process on 64 bits.
bool IsWow64();

// Handles the application's messages at least once, then again until Milliseconds have passed.
void WaitProcessing(uint32_t Milliseconds);

int SearchFirst(const std::string& Path, int Attributes, gui::TSearchRec& Rec);
int SearchNext(gui::TSearchRec& Rec);
void SearchClose(gui::TSearchRec& Rec);

// The shell's icon of an existing file (Flags: SHGFI_SMALLICON for the small one); nil when
// the file is missing or the shell gives no icon.
std::unique_ptr<gui::TIcon> GetShellFileIcon(const std::string& FileName, win::UINT Flags);

// A ready background record over Bmp at (X, Y), fill colour the key colour.
TCacheInfo MakeCacheInfo(gui::TBitmap* Bmp, int32_t X = 0, int32_t Y = 0);

}  // namespace graphics
