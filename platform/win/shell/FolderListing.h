#pragma once
// A folder's entries read one by one: a listing that ends is told from one that fails, and the
// folder is closed however the reading ends. Tests make its steps fail (ListingFaults.h).
#include <dirent.h>

#include <memory>

namespace win::detail {

struct CloseListing {
  void operator()(DIR* dir) const { closedir(dir); }
};
using Listing = std::unique_ptr<DIR, CloseListing>;

// The folder at `path` open for listing; null (errno set) when it cannot be read.
Listing OpenListing(const char* path);
// The folder `name` in the open folder `folder` (whose path is `path`) open for listing, never
// through a link: a link there gives null (errno ELOOP or ENOTDIR).
Listing OpenListingAt(int folder, const char* name, const char* path);
// The folder's next entry (`first`: the first read of `path`); null at its end (errno 0) or
// when reading fails (errno set).
const dirent* NextEntry(DIR* dir, const char* path, bool first);

}  // namespace win::detail
