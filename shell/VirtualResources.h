#pragma once
// The shared texts of the explorer controls and the change notifier: filled by the unit's
// start-up, emptied by its finalisation.
#include <array>
#include <string>

namespace shell {

extern std::u16string STR_NOTIFY_NOT_REGISTERED, STR_DISPATCH_THREAD_REGISTERED, STR_SHELL_THREAD_REGISTERED,
    STR_KERNEL_NOTIFIER_REGISTERED;
extern std::u16string STR_PATH_NOT_FOUND, STR_INVALID_PATH;
extern std::u16string STR_COLUMNMENU_MORE, STR_COLUMN_SETTINGS, STR_COLUMN_SETTINGS_HINT, STR_COLUMN_WIDTH_LABEL,
    STR_PIXELS_WIDE, STR_LIVEUPDATE, STR_OK, STR_CANCEL;
extern std::u16string STR_VERB_PROPERTIES, STR_VERB_PRINT, STR_VERB_A, STR_VERB_UNKNOWN;
// The change kinds, in the order of the notifier's kinds.
extern std::array<std::u16string, 20> STR_SHELL_CHANGE_NAMES;
extern std::u16string STR_OVERWRITE, STR_SHORTCUT, STR_FOLDER, STR_NEW, STR_INVALID_CUSTOM_ROOT, STR_MORE,
    STR_FOLDERS, STR_SYSTEM_FOLDERS;
// Gigantic, Large, Medium, Small, Tiny, Zero.
extern std::array<std::u16string, 6> STR_SIZE_GROUPS;
// From "A long time ago" to "Last hour".
extern std::array<std::u16string, 13> STR_TIME_GROUPS;
extern std::u16string STR_OPEN, STR_WARNING;

void InitVirtualResourcesTexts();
void FinalizeVirtualResourcesTexts();

}  // namespace shell
