#pragma once
// Where the checkout and the build keep what a test program reads or starts. A test program
// defines the ones it uses in a source the build generates for it (quorvex_test_paths in
// cmake/Quorvex.cmake), so that no test object depends on the folder the checkout is in and
// every clone shares them through the compiler cache.
namespace gui::testing::paths {

extern const char* const TestData;       // the library's tests/data folder
extern const char* const Resources;      // the finder's stored forms
extern const char* const PngFixtures;    // the PNG files of the graphics tests
extern const char* const Jp2Fixtures;    // the JPEG 2000 files of the imaging tests
extern const char* const FinderE2EDir;   // the finder's end-to-end tree and its script
extern const char* const Program;        // the finder itself
extern const char* const FinderProbe;
extern const char* const VtProbe;
extern const char* const ShellProbe;
extern const char* const ExplorerProbe;
extern const char* const FailingListing;  // a library preloaded to make a folder's listing fail
extern const char* const LvProbe;
extern const char* const SkinProbe;
extern const char* const MakeTestSkins;
extern const char* const Imgconv;
extern const char* const ShellExample;   // examples that take a file or folder
extern const char* const ImagingExample;
extern const char* const GraphicsExample;
extern const char* const SourceRoot;     // the checkout, for checks that read the sources

}  // namespace gui::testing::paths
