// Every painter of sections, captions and control borders over every section of skins with
// hostile values: images whose rectangles lie partly or wholly outside their bitmaps, borders
// wider than their images, state counts of 0 and below, transparencies and percents out of
// range, parents naming each other. Run under the sanitizers, they must stay inside their
// bitmaps; a section's background never reaches past its rectangle.
#include <gtest/gtest.h>

#include <string>

#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/ControlBorder.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/tests/PaintSkin.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;

// Starts from the kit's full skin and overrides single values, so sections not named here stay
// well formed and are painted beside the damaged ones.
kit::TSkin HostileSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Name = "Hostile";
  skin.Section("FORM").Set("BORDERSMASK", kit::CaretValue(gui::Rect(200, 0, 400, 300), {60, 60, 60, 60}, 3, 2, 7, 0));
  // The image is 5 x 5 but each border is 10, so left and right together ask for 20 columns out of
  // 5.
  skin.Section("BUTTON").Set("BORDERSMASK", kit::CaretValue(gui::Rect(0, 0, 5, 5), {10, 10, 10, 10}, 9, 1, 4, 0));
  skin.Section("EDIT").Set("BORDERSMASK", kit::HashValue("#BORDERSMASK", gui::Rect(-30, -30, 20, 10), 0, 0, 0, 5));
  skin.Section("GROUPBOX")
      .Set("IMGTOPLEFT", kit::HashValue("#IMGTOPLEFT", gui::Rect(-20, -20, 30, 30), 2, 1, 0, 0))
      .Set("IMGBTMRIGHT", kit::AtValue(gui::Rect(250, 250, 400, 900), 5, 3));
  // The hot pattern's rectangle is empty, so a hot state has a pattern entry with no pixels to
  // tile or divide by.
  skin.Section("SCROLLBTNTOP")
      .Set("PATTERN", kit::TildeValue(gui::Rect(240, 0, 300, 40), 10, 1))
      .Set("HOTPATTERN", kit::TildeValue(gui::Rect(0, 0, 0, 0), 0))
      .Set("IMAGEPERCENT", 100)
      .Set("HOTIMAGEPERCENT", 50);
  skin.Section("PANEL").Set("TRANSPARENCY", -7);
  skin.Section("BAR").Set("TRANSPARENCY", 150).Set("IMAGEPERCENT", 70);
  skin.Section("TOOLBAR").Set("IMAGEPERCENT", 300).Set("GRADIENTPERCENT", -50);
  // The three values are in range here, so picture, gradient and background are all asked for at
  // once, unlike in the sections above.
  skin.Section("STATUSBAR").Set("TRANSPARENCY", 50).Set("IMAGEPERCENT", 50).Set("GRADIENTPERCENT", 50);
  skin.Section("COMBOBOX").Set("STATES", 0);
  skin.Section("CHECKBOX").Set("STATES", -3);
  return skin;
}

class HostileSections : public gui::testing::HeadlessAppTest {
protected:
  HostileSections() { InitializeSkinCommand(); }
};

TEST_F(HostileSections, PaintersStayInsideTheirBitmaps) {
  // The hostile skin must stay first: the loop below recognises it by its address.
  std::vector<kit::TSkin> skins = {HostileSkin()};
  for (kit::TSkinVariant& variant : kit::SkinVariants()) skins.push_back(std::move(variant.Skin));
  auto background = Bitmap32(30, 30, [](int x, int y) { return Where(x, y); });
  // The first background is shifted left by 40, more than its own width of 30, so lookups can miss
  // the bitmap; the second brings no bitmap at all.
  const graphics::TCacheInfo backgrounds[] = {graphics::MakeCacheInfo(background.get(), -40, 25),
                                              graphics::EmptyCacheInfo};
  int loaded = 0;
  for (const kit::TSkin& source : skins) {
    auto manager = LoadSkin(source);
    const TsSkinArrays& skin = manager->Skin();
    // Without this check a refused hostile skin would be skipped below and the test would pass
    // having painted none of it.
    if (&source == &skins.front()) {
      ASSERT_GT(skin.Masks.size(), 20u) << "the hostile skin loads";
    }
    if (skin.Sections.empty()) continue;  // a skin the loader refused
    ++loaded;
    const int masks = int(skin.Masks.size());
    for (int i = 0; i < int(skin.Sections.size()); ++i) {
      const std::string& name = skin.Sections[size_t(i)].SectionName;
      for (const graphics::TCacheInfo& bg : backgrounds)
        for (int state : {-1, 0, 1, 5}) {
          // A new target for each state, filled with one known value, so that a stray write shows
          // and is blamed on the right section.
          auto target = Bitmap32(40, 30, Untouched);
          const gui::TRect R = gui::Rect(5, 4, 33, 24);
          // Both indexes run from -1 (none) to masks - 1, in different orders. With 24 masks,
          // section 1 gets 0 and 6, and section 25 gets -1 again for the first.
          PaintSectionBackground(i, name, bg, SectionOwnColor, i % (masks + 1) - 1, (i * 7) % (masks + 1) - 1,
                                 manager.get(), target.get(), gui::Point(-3, 50), R, state);
          // Inside R the expected value is the pixel itself, so only the pixels outside R are
          // really compared, alpha included. This must come before the calls below, which draw on
          // the same target and may cover all of it.
          ExpectEvery(*target, 0xFFFFFFFF, [&](int x, int y) {
            const bool in = x >= R.left && x < R.right && y >= R.top && y < R.bottom;
            return in ? PixelAt(*target, x, y) : Untouched;
          }, source.Name + "." + name + " background");
          PaintSectionItem(i, name, bg, -1, -1, manager.get(), target.get(), gui::Point(9, -9), R, state);
          // The modulus is masks + 2 here, so the first index can also be one past the last mask:
          // with 24 masks, section 17 gives 51 % 26 - 1 = 24.
          PaintSectionWithMask(i, (i * 3) % (masks + 2) - 1, i % (masks + 1) - 1, manager.get(), target.get(),
                               gui::Point(0, 0), gui::Rect(0, 0, 40, 30), state, bg, name, (i * 5) % (masks + 1) - 1);
          WriteSkinText(target.get(), name, true, manager.get(), state != 0, i, 0, R);
          WriteTextForSection(target->Canvas(), name, state >= 0, manager.get(), state != 0, i, 0, R);
        }
    }
    // Both rectangles overrun their bitmaps: the target is 20 x 20, the source 30 x 30, and the
    // copy has to be clipped against each. Mask -1 stands for no mask.
    for (int m = -1; m < masks; ++m)
      for (int code : {13, 14, 16, 17}) {
        auto target = Bitmap32(20, 20, Key);
        CopyTransparentCorner(target.get(), background.get(), gui::Rect(-5, 3, 25, 40), code, manager.get(), m,
                              gui::Rect(10, -10, 60, 20));
      }

    // Skin data of a control inside a panel, for each section.
    gui::TPanel parent(nullptr);
    parent.SetBounds(0, 0, 100, 80);
    gui::TPanel control(nullptr);
    control.SetParent(&parent);
    // Ten of the control's 40 columns lie left of its parent, so the part of the parent under it
    // starts at a negative x.
    control.SetBounds(-10, 50, 40, 30);
    for (int i = 0; i < int(skin.Sections.size()); ++i) {
      // Fresh data for each section, so no index or cache is carried over. The section is set
      // first, then its indexes are resolved, then the cache is prepared, as the painters below
      // read all three.
      TsCommonData data(&control, true);
      data.SetSkinSection(skin.Sections[size_t(i)].SectionName);
      data.ResolveIndexes();
      data.PrepareCache();
      for (int state : {-2, 0, 1, 7}) {
        PaintControlItem(data, backgrounds[0], true, data.Cache(), gui::Point(-10, 50), gui::Rect(0, 0, 40, 30), state);
        PaintControlBorder(data, state);
        auto screen = Bitmap32(40, 30, Untouched);
        gui::TRect inner{};
        PaintBorderToCache(screen->Canvas()->Handle(), gui::Rect(0, 0, 40, 30), 5, inner, state, data);
        // This rectangle spans 95 x 95 on a 40 x 30 bitmap, and the 70 exceeds both sides of that
        // bitmap.
        PaintBorderToCache(screen->Canvas()->Handle(), gui::Rect(-5, -5, 90, 90), 70, inner, state, data);
        WriteTextForData(data.Cache()->Canvas(), "Text", state > 0, state == 1, data, 0, gui::Rect(0, 0, 40, 30));
      }
    }
    // Detached while both panels are still alive, before either is destroyed at the end of the
    // round.
    control.SetParent(nullptr);
  }
  // Skins the loader refuses are skipped above; this keeps the test from passing when nearly all
  // of them are.
  EXPECT_GE(loaded, 3);
}

}  // namespace
}  // namespace skin
