#pragma once
// The clipboard, shared by every window of the process: one opener at a time, data blocks
// in global memory that the clipboard owns once set, text synthesised between CF_TEXT
// (UTF-8, the 8-bit code page) and CF_UNICODETEXT (UTF-16), and private formats registered
// by name.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Types.h"
#include "platform/win/kernel/GlobalMemory.h"

namespace win {

inline constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_DIB = 8, CF_UNICODETEXT = 13, CF_HDROP = 15;
// First id handed out by RegisterClipboardFormat.
inline constexpr UINT kFirstRegisteredClipboardFormat = 0xC000;
// Sent to the clipboard's owner when EmptyClipboard takes the clipboard from it (or another
// program takes the display's clipboard).
inline constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;
// Sent to the owner when someone asks for a format it set with null data (delayed rendering):
// the owner answers with SetClipboardData(format, block), allowed to it while it renders.
inline constexpr UINT WM_RENDERFORMAT = 0x0305;

// FALSE (ERROR_ACCESS_DENIED) while another window or thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees the data; the opener becomes the owner, and the previous owner is told.
BOOL EmptyClipboard();
// Takes ownership of `data` (a global memory block) and answers it; null when the
// clipboard is not open by the caller (the caller then keeps the block). Null data promises
// the format, rendered on demand by the owner.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The block for a format, owned by the clipboard; text formats are synthesised, promised
// formats rendered by their owner.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The format after `format` (0 starts), 0 at the end; formats come in the order set, then
// the synthesised ones. The clipboard must be open.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// An id from 0xC000 up, the same for names that differ only in case; 0 for an empty name.
UINT RegisterClipboardFormatA(const char* name);
inline UINT RegisterClipboardFormat(const char* name) { return RegisterClipboardFormatA(name); }
// Copies a registered format's name; answers its length, 0 for other formats.
int GetClipboardFormatNameA(UINT format, char* buffer, int size);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// For a display that serves the clipboard to other programs, without opening it: the
// formats the program's clipboard holds or promises (none while it holds another
// program's data), and a format's bytes, rendered by the owner when promised (waited for
// a few seconds at most; any thread but the owner's) or made from the other text format.
std::vector<UINT> ClipboardFormatsHeld();
std::optional<std::string> ClipboardBytes(UINT format);

}  // namespace win
