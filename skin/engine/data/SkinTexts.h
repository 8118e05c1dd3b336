#pragma once
// The skinning library's texts and process-wide constants, set up first at start-up: the 53
// texts of the program's string table, the texts read from the system's libraries, the
// four-digit-year flag and the default scroll-bar size.
#include <cstdint>
#include <span>
#include <string>

#include "platform/gui/rtl/ModuleInit.h"

namespace skin {

// Identifiers of the texts the library uses.
inline constexpr int acs_Restore = 58981;
inline constexpr int acs_Move = 58980;
inline constexpr int acs_Size = 58979;
inline constexpr int acs_Minimize = 58978;
inline constexpr int acs_Maximize = 58977;
inline constexpr int acs_Close = 58976;
inline constexpr int acs_AvailSkins = 58964;
inline constexpr int acs_InternalSkin = 58963;
inline constexpr int acs_FrameAdapterError = 58950;

// Every identifier loaded at start-up: the nine above and those of the library's dialogs
// and editors.
std::span<const int> SkinTextIds();
// The text of an identifier of SkinTextIds(); empty before start-up, after shut-down and for
// any other identifier.
const std::string& SkinText(int Id);
// The caption of the directory picker's root, kept beside the loaded texts.
extern std::string RootText;

// Marks "no colour known" wherever a colour is answered (a colour value, red in the low byte).
inline constexpr uint32_t NoColor = 0xFF00FF;
// Length of a scroll-bar button: 16 before start-up, then the system's SM_CXHSCROLL.
extern int DefaultArrowLength;
// The class library's short date format shows the year with four digits.
extern bool FourDigitYear;
// Strings 905 and 900 of "User32" and string 4163 of "comctl32.dll"; empty when the library
// does not load or lacks the string.
extern std::string User32Text905, User32Text900, ComCtl32Text4163;

// Texts and constants.
extern const gui::TModule SkinTextsModule;
// The four-digit-year flag and the two "User32" texts.
extern const gui::TModule SkinUserTextsModule;
// The "comctl32.dll" text.
extern const gui::TModule SkinComCtlTextModule;

}  // namespace skin
