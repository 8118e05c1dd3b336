/*
 * Holds the shared display texts as global strings that start out empty, along with the constant
 * values they are filled from. InitVirtualResourcesTexts copies the values in, and
 * FinalizeVirtualResourcesTexts empties the same globals again. Single texts go through one table
 * of target and value, while the three indexed groups are copied as whole arrays. Code that reads
 * a text before the first call or after the second gets an empty string, not an error. Neither
 * function takes a lock.
 */
#include "shell/VirtualResources.h"


namespace shell {

std::u16string STR_NOTIFY_NOT_REGISTERED, STR_DISPATCH_THREAD_REGISTERED, STR_SHELL_THREAD_REGISTERED,
    STR_KERNEL_NOTIFIER_REGISTERED;
std::u16string STR_PATH_NOT_FOUND, STR_INVALID_PATH;
std::u16string STR_COLUMNMENU_MORE, STR_COLUMN_SETTINGS, STR_COLUMN_SETTINGS_HINT, STR_COLUMN_WIDTH_LABEL,
    STR_PIXELS_WIDE, STR_LIVEUPDATE, STR_OK, STR_CANCEL;
std::u16string STR_VERB_PROPERTIES, STR_VERB_PRINT, STR_VERB_A, STR_VERB_UNKNOWN;
std::array<std::u16string, 20> STR_SHELL_CHANGE_NAMES;
std::u16string STR_OVERWRITE, STR_SHORTCUT, STR_FOLDER, STR_NEW, STR_INVALID_CUSTOM_ROOT, STR_MORE, STR_FOLDERS,
    STR_SYSTEM_FOLDERS;
std::array<std::u16string, 6> STR_SIZE_GROUPS;
std::array<std::u16string, 13> STR_TIME_GROUPS;
std::u16string STR_OPEN, STR_WARNING;

namespace {

// Target points at one of the globals above and owns nothing; Value is a literal that lives as
// long as the program. Spaces at either end of a value are copied too, so "New " keeps its
// trailing space.
struct Text {
  std::u16string* Target;
  const char16_t* Value;
};

// Every single text with its value; the arrays are filled beside it.
const Text kTexts[] = {
    {&STR_NOTIFY_NOT_REGISTERED,
     u"A control must be registered with the VirtualChangeNotifier using RegisterShellChangeNotify before this "
     u"method may be used."},
    {&STR_DISPATCH_THREAD_REGISTERED, u"ChangeDispatchThread is still registered"},
    {&STR_SHELL_THREAD_REGISTERED, u"A ShellChangeThread is still registered with a Control"},
    {&STR_KERNEL_NOTIFIER_REGISTERED, u"A KernelChangeNotifier is still registered with a Control"},
    {&STR_PATH_NOT_FOUND, u" can not be found by Windows. Please check the spelling and try again."},
    {&STR_INVALID_PATH, u"Invalid Path"},
    {&STR_COLUMNMENU_MORE, u"More ..."},
    {&STR_COLUMN_SETTINGS, u"Column settings"},
    {&STR_COLUMN_SETTINGS_HINT,
     u"Check the columns you would like to make visible in this Folder.  Drag and Drop to reorder the columns. "},
    {&STR_COLUMN_WIDTH_LABEL, u"The selected column should be "},
    {&STR_PIXELS_WIDE, u"pixels wide"},
    {&STR_LIVEUPDATE, u"LiveUpdate"},
    {&STR_OK, u"OK"},
    {&STR_CANCEL, u"Cancel"},
    {&STR_VERB_PROPERTIES, u"properties"},
    {&STR_VERB_PRINT, u"print"},
    {&STR_VERB_A, u"a"},
    {&STR_VERB_UNKNOWN, u"Unknown Command"},
    {&STR_OVERWRITE, u"File exists.  Overwrite existing file?"},
    {&STR_SHORTCUT, u"Shortcut"},
    {&STR_FOLDER, u"Folder"},
    {&STR_NEW, u"New "},
    {&STR_INVALID_CUSTOM_ROOT, u"Invalid pathname for Custom Root Path"},
    {&STR_MORE, u"More..."},
    {&STR_FOLDERS, u"Folders"},
    {&STR_SYSTEM_FOLDERS, u"System Folders"},
    {&STR_OPEN, u"Open"},
    {&STR_WARNING, u"Warning"},
};

// Position is the key: index 0 is the association change, index 10 "Make Directory". An entry
// inserted midway shifts all later names, and a missing one compiles but leaves the last element
// empty.
const std::array<std::u16string, 20> kChangeNames = {
    u"Assocciation Changed", u"Attributes",       u"Item Create",     u"Item Delete",       u"Drive Add",
    u"Drive Add GUI",        u"Drive Removed",    u"Free Space",      u"Media Inserted",    u"Media Removed",
    u"Make Directory",       u"Network Share",    u"Network Unshare", u"Folder Rename",     u"Item Rename",
    u"Remove Directory",     u"Server Disconnect", u"Update Directory", u"Update Image",     u"Update Item"};
// Runs from largest to smallest, with "Zero" at index 5.
const std::array<std::u16string, 6> kSizeGroups = {u"Gigantic", u"Large", u"Medium", u"Small", u"Tiny", u"Zero"};
// Runs from oldest to newest: index 0 is "A long time ago", index 10 "This week", index 12 "Last
// hour".
const std::array<std::u16string, 13> kTimeGroups = {
    u"A long time ago",  u"Earlier this year", u"Six months ago", u"Five months ago", u"Four months ago",
    u"Three months ago", u"Two months ago",    u"A month ago",    u"Three weeks ago", u"Two weeks ago",
    u"This week",        u"Last twenty-four hours", u"Last hour"};

// N is deduced from the array (20, 6 or 13). Only the strings are emptied; the element count is
// fixed, so existing indexes stay valid.
template <size_t N>
void Clear(std::array<std::u16string, N>& texts) {
  for (auto& text : texts) text.clear();
}

}  // namespace

void InitVirtualResourcesTexts() {
  // A single text is set only through its row in kTexts; one declared without a row stays empty.
  // Calling this again overwrites changed texts with the defaults.
  for (const Text& text : kTexts) *text.Target = text.Value;
  STR_SHELL_CHANGE_NAMES = kChangeNames;
  STR_SIZE_GROUPS = kSizeGroups;
  STR_TIME_GROUPS = kTimeGroups;
}

void FinalizeVirtualResourcesTexts() {
  // Walking the same table as the fill means a new row is emptied here without further code.
  for (const Text& text : kTexts) text.Target->clear();
  Clear(STR_SHELL_CHANGE_NAMES);
  Clear(STR_SIZE_GROUPS);
  Clear(STR_TIME_GROUPS);
}

}  // namespace shell
