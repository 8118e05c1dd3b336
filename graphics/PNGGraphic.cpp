#include "graphics/PNGGraphic.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/rtl/AllocationBudget.h"

namespace graphics {

namespace {

// Puts the pixels of a row of the sampling's width back where the sampling picked them from
// in a source row: the inverse of Gather for the picked columns.
void Scatter(const gui::TStretchSampling& sampling, const uint8_t* picked, uint8_t* source, int bitsPerPixel) {
  const std::vector<int>& columns = sampling.Columns();
  if (bitsPerPixel >= 8) {
    const size_t bytes = size_t(bitsPerPixel / 8);
    for (size_t t = 0; t < columns.size(); ++t) std::memcpy(source + size_t(columns[t]) * bytes, picked + t * bytes, bytes);
    return;
  }
  const unsigned mask = (1u << bitsPerPixel) - 1;
  for (size_t t = 0; t < columns.size(); ++t) {
    const size_t from = t * size_t(bitsPerPixel), to = size_t(columns[t]) * size_t(bitsPerPixel);
    const unsigned value = (picked[from / 8] >> (8 - bitsPerPixel - from % 8)) & mask;
    const int shift = 8 - bitsPerPixel - int(to % 8);
    source[to / 8] = uint8_t((source[to / 8] & ~(mask << shift)) | (value << shift));
  }
}

}  // namespace

// The reader's view of the picture's bitmap. With a sampling, rows are decoded into a
// scratch row and only the picked pixels of the picked rows are kept, in a bitmap of the
// sampling's size, in the format and with the palette and transparency of the whole
// picture, so that drawing it blends each pixel as drawing the whole would. An interlaced
// picture's passes write each row in parts: a picked row's kept pixels are put back into the
// scratch row before a pass writes it, so that what the pass leaves stays as it was.
class TPNGGraphic::TBitmapTarget : public TPNGTarget {
public:
  TBitmapTarget(TPNGGraphic& owner, gui::TStretchSampling* sampling) : FOwner(owner), FSampling(sampling) {}

  void SetPixelFormat(int bitsPerPixel) override {
    FBitsPerPixel = bitsPerPixel;
    FOwner.SetPixelFormat(FOwner.FColorManager->TargetPixelFormat(1));
  }

  void SetImage(int width, int height, const std::vector<TPaletteColor>& palette, uint32_t background,
                uint32_t transparent) override {
    if (FSampling) {
      FSampling->SetSource(width, height);
      const size_t rowBytes = (size_t(width) * size_t(FBitsPerPixel) + 7) / 8;
      FRowCharge.emplace(int64_t(rowBytes));
      if (!FRowCharge->Held()) gui::RefuseForBudget(width, height);
      FRow = FSampling->Scratch(rowBytes);
      width = FSampling->Width();
      height = FSampling->Height();
    }
    if (!palette.empty()) FOwner.SetPalette(CreateLogPalette(palette));
    // A new bitmap is filled with the canvas brush: set to the background, sizing fills it.
    gui::TCanvas* canvas = FOwner.Canvas();
    canvas->Lock();
    try {
      canvas->Brush()->SetColor(gui::TColor(background));
      FOwner.SetSize(width, height);
    } catch (...) {
      canvas->Unlock();
      throw;
    }
    canvas->Unlock();
    FOwner.FBackgroundColor = background;
    if (transparent != PNGNoColor) {
      FOwner.SetTransparentColor(gui::TColor(transparent));
      FOwner.SetTransparent(true);
    }
  }

  uint8_t* ScanLine(int y) override {
    if (!FSampling) return static_cast<uint8_t*>(FOwner.ScanLine(y));
    KeepPicked();
    FPending = y;
    if (FOwner.FImageProperties.Interlaced) {
      const std::vector<int>& picks = FSampling->Rows();
      const auto first = std::lower_bound(picks.begin(), picks.end(), y);
      if (first != picks.end() && *first == y)
        Scatter(*FSampling, static_cast<const uint8_t*>(FOwner.ScanLine(int(first - picks.begin()))), FRow,
                FBitsPerPixel);
    }
    return FRow;
  }

  void Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const win::RECT& rect,
                const std::string& message) override {
    FOwner.Progress(&FOwner, stage, percent, redraw, rect, message);
  }

  // Keeps the picked pixels of the row last handed out, for every target row that picks it.
  // A row the data never gave keeps the background.
  void KeepPicked() {
    if (!FSampling || FPending < 0) return;
    const std::vector<int>& picks = FSampling->Rows();
    const auto [first, last] = std::equal_range(picks.begin(), picks.end(), FPending);
    const size_t bytes = (size_t(FSampling->Width()) * size_t(FBitsPerPixel) + 7) / 8;
    for (auto r = first; r != last; ++r) {
      auto* target = static_cast<uint8_t*>(FOwner.ScanLine(int(r - picks.begin())));
      if (r != first) std::memcpy(target, FOwner.ScanLine(int(first - picks.begin())), bytes);
      else FSampling->Gather(FRow, target, FBitsPerPixel);
    }
    FPending = -1;
  }

  bool Sampled() const { return FSampling; }

private:
  TPNGGraphic& FOwner;
  gui::TStretchSampling* FSampling;
  int FBitsPerPixel = 0;
  uint8_t* FRow = nullptr;
  std::optional<gui::TCharge> FRowCharge;
  int FPending = -1;  // the row in FRow, not yet kept
};

TPNGGraphic::TPNGGraphic() : FColorManager(std::make_unique<TColorManager>()) {}

TPNGGraphic::~TPNGGraphic() = default;

void TPNGGraphic::Assign(const gui::TPersistent* Source) {
  if (const auto* png = dynamic_cast<const TPNGGraphic*>(Source)) FImageProperties = png->FImageProperties;
  inherited::Assign(Source);
}

void TPNGGraphic::DecodeStream(gui::TStream& Stream) { Decode(Stream, nullptr); }

bool TPNGGraphic::LoadSampled(gui::TStream& Stream, gui::TStretchSampling& Sampling) {
  return Decode(Stream, &Sampling);
}

bool TPNGGraphic::Decode(gui::TStream& Stream, gui::TStretchSampling* Sampling) {
  // Nothing of the previous picture stays: image, palette, format and transparency.
  inherited::Assign(nullptr);
  SetTransparent(false);
  SetTransparentColor(gui::clDefault);
  FBackgroundColor = 0xFFFFFF;
  // What the decode holds beside the picture is bounded as the imaging codecs' is, so a file
  // gets one verdict whichever class reads it.
  const gui::TAllocationBudget budget;
  TBitmapTarget target(*this, Sampling);
  TPNGReader(Stream, *FColorManager, FImageProperties).Decode(target);
  target.KeepPicked();
  return target.Sampled();
}

bool TPNGGraphic::ReadHeaderInfo(gui::TStream& Stream) {
  return TPNGReader(Stream, *FColorManager, FImageProperties).ReadHeaderInfo();
}

}  // namespace graphics
