// The picture object's registrations once the program has started: which class loads each of
// the 23 extensions the finder scans (the newest registration of an extension wins).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/StrUtils.h"

namespace app {
namespace {

// The class the picture object picks for an extension, "" when none.
std::string ClassFor(const std::string& extension) {
  for (const gui::TFileFormat& f : gui::GetFileFormats())
    if (gui::SameText(f.Extension, extension)) return std::string(f.GraphicClass->ClassName());
  return {};
}

TEST(PictureRegistry, EveryScannedExtensionResolvesAsTheStartUpOrderSays) {
  display::HeadlessSession session;
  gui::InitializeModules();
  const struct {
    const char* extension;
    const char* graphicClass;
  } table[] = {
      {"jpg", "TJPEGImage"},       {"jpeg", "TJPEGImage"},       {"jng", "TImagingJNG"},
      {"jp2", "TImagingGraphic"},  {"bmp", "TImagingBitmap"},    {"png", "TPNGGraphic"},
      {"apng", ""},                {"gif", "TImagingGIF"},       {"tga", "TImagingTarga"},
      {"dds", "TImagingDDS"},      {"mng", "TImagingMNG"},       {"tif", "TImagingGraphic"},
      {"pgm", "TImagingGraphic"},  {"ppm", "TImagingGraphic"},   {"pfm", "TImagingGraphic"},
      {"pam", "TImagingGraphic"},  {"xpm", "TImagingGraphic"},   {"pcx", "TImagingGraphic"},
      {"pbm", "TImagingGraphic"},  {"wmf", "TMetafile"},         {"emf", "TMetafile"},
      {"ico", "TIcon"},            {"psd", "TImagingGraphic"},
  };
  std::printf("%-6s %s\n", "ext", "graphic class");
  for (const auto& row : table) {
    const std::string found = ClassFor(row.extension);
    std::printf(".%-5s %s\n", row.extension, found.empty() ? "(none)" : found.c_str());
    EXPECT_EQ(found, row.graphicClass) << "." << row.extension;
  }
  EXPECT_EQ(ClassFor("JPG"), "TJPEGImage");  // extensions match in any letter case
  gui::FinalizeModules();
}

}  // namespace
}  // namespace app
