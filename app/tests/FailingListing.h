#pragma once
// Folders whose listing fails as on a failing disk or a stale network mount: readdir answers
// null with errno set, at once or after some entries; or an entry that cannot be looked at. Built into the test program, and as a
// library preloaded into a program the tests start.
#include <string>

namespace app::testing {

// While it lives, every listing of Folder in this process fails with Error once After entries
// ("." and ".." among them) have been read.
class TFailingListing {
public:
  TFailingListing(const std::string& Folder, int Error, int After);
  ~TFailingListing();
  TFailingListing(const TFailingListing&) = delete;
  TFailingListing& operator=(const TFailingListing&) = delete;
};

// While it lives, looking at the entry Name of Folder (statx relative to the open folder, as
// a listing looks at its entries) fails with Error; the entry is there and opens.
class TFailingLook {
public:
  TFailingLook(const std::string& Folder, const std::string& Name, int Error);
  ~TFailingLook();
  TFailingLook(const TFailingLook&) = delete;
  TFailingLook& operator=(const TFailingLook&) = delete;
};

// A program the tests start fails the same way with the library preloaded and this variable
// set to "ERRNO AFTER FOLDER".
inline constexpr const char* FailingListingVariable = "QUORVEX_TEST_LISTING_FAILURE";

}  // namespace app::testing
