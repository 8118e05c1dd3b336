#pragma once
// A skin manager holding a kit skin, for the painter tests: the skin is written into a
// temporary folder, loaded by name as a program loads it, and the folder removed again.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin::testing {

inline std::unique_ptr<TsSkinManager> LoadSkin(const kit::TSkin& Skin) {
  namespace fs = std::filesystem;
  if (!gui::Application) {
    const gui::TModule modules[] = {gui::FormsModule};
    gui::InitializeModules(modules);
  }
  const fs::path dir = fs::path(::testing::TempDir()) / ("paintskin-" + std::to_string(getpid()));
  fs::remove_all(dir);
  kit::WriteFolder(Skin, (dir / Skin.Name).string());
  // A load error would show a box; answer it so the test sees the failure instead of waiting.
  win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
  auto manager = std::make_unique<TsSkinManager>();
  manager->SetSkinDirectory(dir.string());
  manager->SetSkinName(Skin.Name);
  win::SetDialogResponder(nullptr);
  fs::remove_all(dir);
  return manager;
}

// A key-coloured canvas image for a kit skin, to place mask strips in (they make it higher).
inline kit::TImage CanvasImage(std::string Name, int Width, int Height = 0) {
  kit::TImage image;
  image.Name = std::move(Name);
  image.Kind = kit::TFileKind::Bmp;
  image.Bits = 24;
  image.Width = Width;
  image.Height = Height;
  return image;
}

// State frames of one colour each, Width x Height, with layer rows below them.
inline kit::TStrip SolidFrames(std::vector<kit::TRgba> Colors, int Width, int Height, int Holes = 0,
                               std::vector<uint8_t> Layers = {}) {
  kit::TStrip strip;
  strip.FrameWidth = Width;
  strip.FrameHeight = Height;
  strip.Frames = std::move(Colors);
  strip.Holes = Holes;
  strip.Layers = std::move(Layers);
  return strip;
}

// A pixel as a 32-bit bitmap holds it for a kit colour: blue low, alpha on top.
constexpr uint32_t Pixel(kit::TRgba c) {
  return 0xFF000000u | uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B);
}

// Tests sharing one manager that holds the skin Make gives.
template <kit::TSkin (*Make)()>
class TSkinSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() { manager = LoadSkin(Make()).release(); }
  static void TearDownTestSuite() {
    delete manager;
    manager = nullptr;
  }
  static inline TsSkinManager* manager = nullptr;
};

// Every pixel of a Width x Height picture as Got gives it against what Want gives; the first
// difference fails the test with its place.
inline void ExpectEveryPixel(int Width, int Height, const std::function<uint32_t(int, int)>& Got,
                             const std::function<uint32_t(int, int)>& Want, const std::string& Case) {
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (Got(x, y) != Want(x, y)) {
        ADD_FAILURE() << Case << ": pixel (" << x << ", " << y << ") is " << std::hex << Got(x, y) << ", expected "
                      << Want(x, y);
        return;
      }
}

// The same for a 32-bit bitmap, compared on the bits of Mask.
inline void ExpectEvery(gui::TBitmap& Bitmap, uint32_t Mask, const std::function<uint32_t(int, int)>& Want,
                        const std::string& Case) {
  ExpectEveryPixel(
      Bitmap.Width(), Bitmap.Height(), [&](int x, int y) { return PixelAt(Bitmap, x, y) & Mask; },
      [&](int x, int y) { return Want(x, y) & Mask; }, Case);
}

inline void FillBitmapRect(gui::TBitmap& Bitmap, uint32_t Pixel) {
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x) SetPixelAt(Bitmap, x, y, Pixel);
}

inline int Section(TsSkinManager& Manager, std::string_view Name) { return SectionIndexOf(&Manager.Skin(), Name); }

}  // namespace skin::testing
