/*
 * Checks that assigning items and lists copies the image file bytes along with the formats.
 */
#include <gtest/gtest.h>

#include "graphics/ImgListItems.h"
#include "graphics/tests/ImageFiles.h"

namespace graphics {
namespace {

using testing::ItemBytes;

TEST(TsImgListItem, AssignCopiesFormatPixelFormatAndBytes) {
  TsImgListItems items(nullptr);
  TsImgListItem* a = items.Add();
  a->SetImageFormat(ifICO);
  a->SetPixelFormat(gui::pf24bit);
  // The zero byte in front shows that the length counts, not a terminator.
  a->ImgData().WriteBuffer("\0\1\2icon", 7);
  TsImgListItem* b = items.Add();
  // Longer than the 7 bytes assigned next, so a leftover tail would show.
  b->ImgData().WriteBuffer("old bytes", 9);
  b->Assign(a);
  EXPECT_EQ(b->ImageFormat(), ifICO);
  EXPECT_EQ(b->PixelFormat(), gui::pf24bit);
  EXPECT_EQ(ItemBytes(*b), std::string("\0\1\2icon", 7));
  EXPECT_EQ(b->ImgData().Position(), 0);

  TsImgListItems copy(nullptr);
  copy.Assign(&items);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(ItemBytes(*copy.Items(1)), ItemBytes(*a));
  EXPECT_EQ(copy.Items(0)->ImageFormat(), ifICO);
}

}  // namespace
}  // namespace graphics
