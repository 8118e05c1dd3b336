/*
 * Registers two classes for the same extension and checks through gui::TPicture that the later one
 * loads the file, and that the earlier one takes over again once the later is withdrawn.
 */
#include "graphics/PNGRegistration.h"

#include <gtest/gtest.h>

#include "graphics/PNGGraphic.h"
#include "graphics/tests/PNGTestSupport.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/tests/TempDir.h"

namespace graphics {
namespace {

// Another class that claims "png" first, as the imaging library does at start-up.
class TOtherPNG : public gui::TBitmap {
  QUORVEX_CLASS(TOtherPNG, gui::TBitmap)

public:
  // Leaves the stream unread and sets a size of 1x1, so the width of 16 expected below cannot come
  // from this class.
  void LoadFromStream(gui::TStream&) override { SetSize(1, 1); }
};

TEST(PNGRegistration, TheLastRegistrationOfPngLoadsPngFilesInAnyLetterCase) {
  gui::testing::TempDir dir;
  const std::string path = dir.Write("x.PNG", testing::Fixture("ct6_d08_plain_extras.png"));

  gui::TPicture::RegisterFileFormat("png", "Other PNG", TOtherPNG::StaticClass());
  InitializePNGGraphic();
  gui::TPicture picture;
  picture.LoadFromFile(path);
  ASSERT_NE(dynamic_cast<TPNGGraphic*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 16);
  const auto formats = gui::GetFileFormats();
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats.front().Description, "Portable network graphics (SheenControls)");

  FinalizePNGGraphic();
  gui::TPicture other;
  other.LoadFromFile(path);  // the earlier class answers again
  EXPECT_EQ(other.Graphic()->ClassType(), TOtherPNG::StaticClass());
  // The registration would outlast this test, so it is taken back for the tests that run after it.
  gui::TPicture::UnregisterGraphicClass(TOtherPNG::StaticClass());
}

}  // namespace
}  // namespace graphics
