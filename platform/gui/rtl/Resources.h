#pragma once
// Resources: the files under resources/ are built into the program (cmake/Resources.cmake)
// and found by type and name, as a module's resources are. The name is the file name without
// its extension (case ignored); the type comes from the extension: .bmp RT_BITMAP, .cur
// RT_CURSOR, .ico RT_ICON, .str RT_STRING (string tables), anything else (form descriptions,
// PNGs) RT_RCDATA.
//
// A string table holds lines "<id>=<text>"; in the text \n, \t and \\ stand for a line break,
// a tab and a backslash. Blank lines and lines starting with ';' are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/streams/Streams.h"
#include "platform/win/Types.h"

namespace gui {

using TResourceType = uint16_t;
inline constexpr TResourceType RT_CURSOR = 1;
inline constexpr TResourceType RT_BITMAP = 2;
inline constexpr TResourceType RT_ICON = 3;
inline constexpr TResourceType RT_STRING = 6;
inline constexpr TResourceType RT_RCDATA = 10;

// The generated tables.
struct TResourceEntry {
  TResourceType Type;
  const char* Name;
  const unsigned char* Begin;
  const unsigned char* End;
};
struct TResourceModule {
  const char* Name;
  const TResourceEntry* Entries;
  size_t Count;
};

// The program's own resources (the folder resources/).
extern const win::HINSTANCE HInstance;
// Makes a further table (a test's own resources) a module with a handle of its own;
// registering a table again gives the same handle.
win::HINSTANCE RegisterResourceModule(const TResourceModule& Module);
// The first module, the program's own first, that holds the resource; nullptr when none does.
win::HINSTANCE FindResourceHInstance(std::string_view Name, TResourceType Type);

struct HRSRC__;
using HRSRC = HRSRC__*;

// nullptr when the module has no such resource or the handle is not a module's.
HRSRC FindResource(win::HINSTANCE Module, std::string_view Name, TResourceType Type);
// The resource's bytes (read-only, for the life of the program); nullptr for a bad handle.
const void* LoadResource(win::HINSTANCE Module, HRSRC ResInfo);
inline const void* LockResource(const void* ResData) { return ResData; }
// 0 for a bad handle.
uint32_t SizeofResource(win::HINSTANCE Module, HRSRC ResInfo);

// A read-only stream over a resource. EResNotFound "Resource %s not found" when there is none;
// writing raises EStreamError "Can't write to a read-only resource stream".
class TResourceStream : public TCustomMemoryStream {
  QUORVEX_CLASS(TResourceStream, TCustomMemoryStream)

public:
  TResourceStream(win::HINSTANCE Instance, std::string_view ResName, TResourceType ResType);
};

// The string of that id in the program's string tables; empty when there is none.
std::string LoadStr(int Ident);
// Copies the string (at most BufferMax - 1 bytes and a terminating zero) and answers the number
// of bytes copied; 0 when there is no such string.
int LoadString(win::HINSTANCE Instance, uint32_t ID, char* Buffer, int BufferMax);

}  // namespace gui
