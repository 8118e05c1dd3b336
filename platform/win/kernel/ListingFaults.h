#pragma once
// Tests make the file system fail as a failing disk, a full one or a lost network mount does: a
// step on a folder answers the errno set for it instead of asking the system. Nothing is set
// outside tests.
#include <functional>
#include <string>
#include <string_view>

namespace win::detail {

enum class ListingStep {
  Open,    // opening the folder for listing
  Read,    // reading its entries: the first read fails
  Look,    // looking at an entry directly in it
  Change,  // making, renaming, moving or removing the entry at this path or one directly in it
  Watch,   // placing a change watch on it
  Mount,   // taking it for a folder another file system is mounted on (any errno: it is one)
};

// `error` 0 takes the fault away.
void SetListingFault(const std::string& folder, ListingStep step, int error);
void ClearListingFaults();
// The errno set for `step` on `folder` (0: none); one atomic load while none is set.
int ListingFault(ListingStep step, std::string_view folder);

// What another program does between a look at a folder and its opening for listing: `action`
// runs with the folder's path just before each open (null: nothing).
void SetBeforeListingOpen(std::function<void(const std::string&)> action);
void BeforeListingOpen(const std::string& folder);

// The same between the checks of a change and the change: `action` runs with the path of the
// entry just before it is made, renamed, moved or removed (null: nothing).
void SetBeforeChange(std::function<void(const std::string&)> action);
void BeforeChange(const std::string& path);

}  // namespace win::detail
