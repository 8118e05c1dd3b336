#include "app/BandedRender.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/win/gdi/Gdi.h"

namespace app {

using namespace gui;

namespace {

// Bytes of one band at 24 bits. Bands are drawn one after another, each freed before the next.
constexpr int64_t BandBytes = int64_t(4) << 20;

// A run of picked source indexes, first and last inclusive.
struct TSpan {
  int First, Last;
};

// The picked indexes (non-decreasing, repeats allowed) in runs of at most `extent` indexes.
std::vector<TSpan> Runs(const std::vector<int>& picks, int64_t extent) {
  std::vector<TSpan> runs;
  for (const int pick : picks) {
    if (!runs.empty() && int64_t(pick) - runs.back().First < extent) runs.back().Last = pick;
    else runs.push_back({pick, pick});
  }
  return runs;
}

// The first position of `picks` from which the picked index is at least `at`.
size_t FirstFrom(const std::vector<int>& picks, int at) {
  return size_t(std::lower_bound(picks.begin(), picks.end(), at) - picks.begin());
}

}  // namespace

bool DrawsInBands(const TGraphic& Picture) {
  return Picture.ClassType()->InheritsFrom(TMetafile::StaticClass()) &&
         int64_t(Picture.Width()) * Picture.Height() * 3 > BandBytes;
}

void RenderInBands(TGraphic& Picture, TBitmap& Bitmap, int Width, int Height) {
  TStretchSampling sampling(Width, Height, MaxPicturePixels);
  sampling.SetSource(Picture.Width(), Picture.Height());
  const std::vector<int>& columns = sampling.Columns();
  const std::vector<int>& rows = sampling.Rows();
  TBitmap out;
  out.AdoptImage(TDibImage(Width, Height, pf24bit));
  for (const TSpan across : Runs(columns, BandBytes / 3)) {
    const int bandWidth = across.Last - across.First + 1;
    const int64_t bandRows = std::max<int64_t>(1, BandBytes / (int64_t(bandWidth) * 3));
    // Every band of these columns has one size (the last may reach below the picture, where
    // nothing is drawn or picked), so one bitmap serves them all.
    TBitmap kept;
    kept.AdoptImage(TDibImage(bandWidth, int(std::min<int64_t>(bandRows, Picture.Height())), pf24bit));
    for (const TSpan down : Runs(rows, bandRows)) {
      // Drawn through a bitmap object of its own, so that no state one drawing leaves in the
      // canvas (a metafile's objects, colours, mapping) reaches the next.
      TBitmap band;
      band.SetHandle(kept.ReleaseHandle());
      for (int y = 0; y < band.Height(); ++y) std::memset(band.ScanLine(y), 0xFF, size_t(bandWidth) * 3);
      const win::HDC dc = band.Canvas()->Handle();
      win::SetViewportOrgEx(dc, -across.First, -down.First, nullptr);
      win::SetBrushOrgEx(dc, -across.First, -down.First, nullptr);
      band.Canvas()->Draw(0, 0, &Picture);
      const size_t fromColumn = FirstFrom(columns, across.First);
      for (size_t r = FirstFrom(rows, down.First); r < rows.size() && rows[r] <= down.Last; ++r) {
        const auto* in = static_cast<const uint8_t*>(band.ScanLine(rows[r] - down.First));
        auto* target = static_cast<uint8_t*>(out.ScanLine(int(r)));
        for (size_t t = fromColumn; t < columns.size() && columns[t] <= across.Last; ++t)
          std::memcpy(target + t * 3, in + size_t(columns[t] - across.First) * 3, 3);
      }
      kept.SetHandle(band.ReleaseHandle());
    }
  }
  Bitmap.SetHandle(out.ReleaseHandle());
}

}  // namespace app
