#pragma once
// The blocks the shell hands items around in, on the clipboard and in drag and drop:
//   "Shell IDList Array" (CIDA): u32 cidl, u32 offsets[cidl + 1] (the parent folder's
//     absolute list, then each child's list relative to it), then the lists, each with its
//     terminator; offsets count from the block's start.
//   CF_HDROP (DROPFILES): a 20-byte header (u32 offset of the names, the drop point, u32
//     non-client flag, u32 wide flag), then the paths, each NUL-terminated, an empty one last.
// Blocks come from anyone: the readers take nothing on trust and refuse a block at the first
// count, offset, item or name that does not fit inside it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win {

struct CIDA {
  UINT cidl;
  UINT aoffset[1];
};

struct DROPFILES {
  DWORD pFiles;
  POINT pt;
  BOOL fNC;
  BOOL fWide;
};

inline constexpr char CFSTR_SHELLIDLIST[] = "Shell IDList Array";
inline constexpr char CFSTR_PREFERREDDROPEFFECT[] = "Preferred DropEffect";

// A CIDA of `parent` (an absolute list) and `children` (lists relative to it), each given as
// its bytes with the terminator.
std::string MakeIdListArray(std::string_view parent, const std::vector<std::string>& children);
// The children of a CIDA as absolute lists (bytes with terminator) of this platform's layout;
// nothing for a block that does not hold one whole.
std::optional<std::vector<std::string>> ReadIdListArray(const void* block, size_t size);

// A DROPFILES block of these paths, with wide names.
std::string MakeDropFiles(const std::vector<std::string>& paths);
// The paths of a DROPFILES block (wide or 8-bit names, UTF-8 for the latter); nothing for a
// block whose names do not end inside it.
std::optional<std::vector<std::string>> ReadDropFiles(const void* block, size_t size);

}  // namespace win
