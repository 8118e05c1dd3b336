#pragma once
// TMetafile: a Windows metafile (.wmf, with or without the placeable header) or an enhanced
// metafile (.emf), kept as its bytes and played onto a canvas record by record, scaled to the
// target rectangle. A large one loaded from a file stays in the file, read as it plays (the
// copies Assign makes share it); the few descriptors such metafiles keep open are shared
// between them all (MetafileSource.h), and the last copy lets its own go. Sizes are pixels at 96 dpi: a placeable header gives them from its bounding box and
// units per inch, an enhanced header from its frame (0.01 mm), and a plain Windows metafile
// from the bounds of what its records draw.
#include <cstdint>
#include <memory>

#include "platform/gui/graphics/Graphic.h"

namespace gui {

namespace metafile {
class Source;
}

class TMetafile : public TGraphic {
  QUORVEX_CLASS(TMetafile, TGraphic)

public:
  TMetafile() = default;

  void Assign(const TPersistent* Source) override;
  // Recognises the kind by content. Raises EInvalidGraphic "Metafile is not valid" for
  // malformed or truncated data (every record must lie inside the data, the last one must be
  // the end record); the metafile is unchanged then.
  void LoadFromStream(TStream& Stream) override;
  // The bytes that were loaded. Raises EReadError "Stream read error" when they stayed in a
  // file that no longer holds them.
  void SaveToStream(TStream& Stream) override;
  void Clear();

  bool Enhanced() const { return FEnhanced; }
  // Size in 0.01 mm.
  int MMWidth() const { return FMMWidth; }
  int MMHeight() const { return FMMHeight; }
  void SetMMWidth(int Value);
  void SetMMHeight(int Value);
  // Units per inch of a placeable metafile, 0 otherwise.
  int Inch() const { return FInch; }

  bool GetEmpty() const override { return !FData; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  void SetExtent(int& pixels, int& hundredths, int newPixels, int newHundredths);
  // Takes everything of m but its bytes, and tells the change.
  void TakeShape(const TMetafile& m);

  std::shared_ptr<const metafile::Source> FData;
  bool FEnhanced = false;
  int FWidth = 0, FHeight = 0, FMMWidth = 0, FMMHeight = 0, FInch = 0;
  // The picture's rectangle in the metafile's device space: what Draw maps onto its target.
  double FFrameLeft = 0, FFrameTop = 0, FFrameWidth = 0, FFrameHeight = 0;
};

}  // namespace gui
