// The demo form, a message box, the menus and a hook-skinned form while the skin, its source
// and the manager's settings change at run time; after every change the screen shows the new
// skin everywhere, nothing is left locked or hidden and no animation is left running.
#include <gtest/gtest.h>

#include "platform/win/Surface.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/forms/tests/e2e/EndToEnd.h"

namespace skin::e2e {
namespace {

class KitSkinEndToEnd : public SkinEndToEnd, public ::testing::WithParamInterface<int> {
protected:
  std::string Name() const { return kit::KitSkins()[size_t(GetParam())].Name; }
  // The demo form's window as the screen shows it.
  win::Surface FormPixels() {
    win::RECT r{};
    win::GetWindowRect(demo->Form->Handle(), &r);
    const win::Surface& screen = session.Display().Screen();
    win::Surface out;
    out.Resize(int(r.right - r.left), int(r.bottom - r.top));
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.Row(y)[x] = screen.pixels[size_t(r.top + y) * size_t(screen.width) + size_t(r.left + x)];
    return out;
  }
};

// The same skin read from a folder, a packed file and the manager's stored skins looks the
// same to the pixel; screenshots of the form, a message box and the menu per skin.
TEST_P(KitSkinEndToEnd, FolderPackedAndStoredShowTheSameSkin) {
  Load(TSource::Folder, Name());
  ExpectSkinned(Name() + " folder");
  const win::Surface folder = FormPixels();
  SaveShot(demo->Form->Handle(), "e2e_" + Name() + "_demo.png");
  for (TSource source : {TSource::Packed, TSource::Stored}) {
    const std::string step = Name() + " " + SourceName(source);
    Load(source, Name());
    ExpectSkinned(step);
    const win::Surface shown = FormPixels();
    EXPECT_TRUE(shown.pixels == folder.pixels) << step << " differs from the folder's skin";
  }
  ExpectMessageBox(Name(), true, "e2e_" + Name() + "_dialog.png");
  ExpectMenu(Name(), true, "e2e_" + Name() + "_menu.png");
}

INSTANTIATE_TEST_SUITE_P(KitSkins, KitSkinEndToEnd, ::testing::Range(0, int(kit::KitSkins().size())),
                         [](const auto& Info) { return kit::KitSkins()[size_t(Info.param)].Name; });

}  // namespace
}  // namespace skin::e2e
