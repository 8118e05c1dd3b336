#pragma once
// The skin command message: the one channel between skin managers, skinned forms, adapters
// and controls. wParam carries the sub-command in its high word and a flag in its low word
// (1 = set, or at once); lParam is the sub-command's argument; the result is the answer, 0
// when the receiver does not know the sub-command.
#include <cstdint>
#include <string>

#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/Types.h"

namespace skin {

// The message number every sender and receiver uses. It is fixed at 0xA100 once the module
// has started, whatever registering its name answered.
extern win::UINT SM_ALPHACMD;

inline constexpr int SMC_NEWSKIN = 1;
inline constexpr int SMC_REMOVESKIN = 2;
inline constexpr int SMC_REFRESH = 3;
inline constexpr int SMC_GETPROVIDER = 4;
inline constexpr int SMC_CHILDPAINTED = 5;
inline constexpr int SMC_PARENTUPDATED = 6;
inline constexpr int SMC_ISSKINNED = 7;
inline constexpr int SMC_SETUPDATING = 8;
inline constexpr int SMC_SETURGENT = 9;
inline constexpr int SMC_ISUPDATING = 10;
inline constexpr int SMC_ISHALFVISIBLE = 11;
inline constexpr int SMC_REFRESHSECTION = 13;
inline constexpr int SMC_MENUBORDERDRAWN = 14;
inline constexpr int SMC_SETSECTION = 15;
inline constexpr int SMC_BEFOREREFRESH = 16;
inline constexpr int SMC_BGCHANGED = 17;
inline constexpr int SMC_INVALIDATE = 18;
inline constexpr int SMC_ISTRANSPARENT = 19;
inline constexpr int SMC_PARENTBGCHANGED = 20;
inline constexpr int SMC_GETBGCOLOR = 21;
inline constexpr int SMC_SETHALFVISIBLE = 22;
inline constexpr int SMC_UPDATEBGCACHE = 23;
inline constexpr int SMC_SECTIONCHANGED = 25;
inline constexpr int SMC_GETSECTIONINFO = 26;
inline constexpr int SMC_CTRLINFO = 27;
inline constexpr int SMC_SKINCHILDREN = 28;
inline constexpr int SMC_MOUSEENTER = 29;
inline constexpr int SMC_MOUSELEAVE = 30;
inline constexpr int SMC_BEGINUPDATE = 31;
inline constexpr int SMC_ENDUPDATE = 32;
inline constexpr int SMC_GETBGINFO = 34;
inline constexpr int SMC_GETDISABLEDKIND = 35;
inline constexpr int SMC_OPAQUESTATE = 36;
inline constexpr int SMC_PRINTING = 38;
inline constexpr int SMC_BEFORESCROLL = 51;
inline constexpr int SMC_AFTERSCROLL = 52;
inline constexpr int SMC_GETAPPLICATION = 60;
inline constexpr int SMC_GETCLIENTOFFSET = 61;

// wParam of a skin command: the sub-command in the high word, the flag in the low word.
constexpr win::WPARAM MakeSkinCmdWParam(int SubCommand, int Flag = 0) {
  return win::WPARAM((uint32_t(Flag) & 0xFFFF) | (uint32_t(SubCommand) << 16));
}
// The sub-command a receiver reads: the unsigned high word of wParam.
constexpr int SkinCmdOf(win::WPARAM WParam) { return int((uint32_t(WParam) >> 16) & 0xFFFF); }
// The flag counts as set only when the low word is exactly 1.
constexpr bool SkinCmdFlagSet(win::WPARAM WParam) { return (uint32_t(WParam) & 0xFFFF) == 1; }

// Passed by address with SMC_SETSECTION and SMC_GETSECTIONINFO.
struct TacSectionInfo {
  int32_t SkinIndex = -1;
  std::string Name;
  uint8_t Flag = 0;
};

// Registers "SM_ALPHACMD", then fixes the number at 0xA100.
void InitializeSkinCommand();
extern const gui::TModule SkinCommandModule;

}  // namespace skin
