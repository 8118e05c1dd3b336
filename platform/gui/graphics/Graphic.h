#pragma once
// TGraphic: the base of every picture kind (bitmap, icon, metafile, JPEG, and the classes
// other libraries add). A canvas draws a graphic through its Draw operation; the picture
// object makes graphics from their class reference (the virtual constructor) and loads them
// from files and streams.
#include <cstdint>
#include <string>

#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/Types.h"

namespace gui {

class TBitmap;
class TCanvas;
class TStretchSampling;

// What a graphic made of a picture loaded for drawing onto white (TGraphic::LoadSampledOnWhite).
enum class TLoadedAs : uint8_t { Whole, Sampled, DrawnOnWhite };

// The most pixels a picture file may declare: every decoder refuses a larger one before it
// makes any pixel buffer, as image libraries' default policies do (2^27, 128 megapixels).
inline constexpr int64_t MaxPicturePixels = int64_t(1) << 27;

// Whether width x height stays within MaxPicturePixels (non-positive sizes do).
constexpr bool WithinPixelCap(int64_t width, int64_t height) {
  return width <= 0 || height <= 0 || width <= MaxPicturePixels / height;
}

// A GDI object could not be made (sizes beyond what GDI allows, or no memory).

enum TProgressStage : uint8_t { psStarting, psRunning, psEnding };
using TProgressEvent = TEvent<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                                   const TRect& R, const std::string& Msg)>;

// A class reference to a TGraphic descendant: Create<TGraphic>() makes one.
using TGraphicClass = TClass;

class TGraphic : public TPersistent {
  QUORVEX_CLASS(TGraphic, TPersistent)
  friend class TCanvas;

public:
  TGraphic() = default;

  virtual void LoadFromFile(const std::string& FileName);
  virtual void SaveToFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  // Loads the picture as only the pixels a stretch to Sampling's size picks (see
  // StretchSampling.h) and returns true. A class that cannot hand out its rows, or a picture
  // that must be drawn whole onto what lies under it (transparency), is loaded as by
  // LoadFromStream instead, and the result is false.
  virtual bool LoadSampled(TStream& Stream, TStretchSampling& Sampling);
  // LoadSampled for a picture that is only to be drawn onto white at Sampling's size. A class
  // that can draws the sampled picture straight into Target at load, making it a 24-bit
  // bitmap of that size with the very bytes that loading the picture and drawing it there
  // on white give; the graphic keeps nothing of it (DrawnOnWhite). Otherwise (and by
  // default) the picture loads as LoadSampled loads it (Sampled or Whole), Target unchanged.
  virtual TLoadedAs LoadSampledOnWhite(TStream& Stream, TStretchSampling& Sampling, TBitmap& Target);
  // The picture's bytes inside stored form descriptions ("Picture.Data", "Glyph.Data"); by
  // default the graphic's own file format, and no bytes at all for an empty graphic.
  virtual void ReadData(TStream& Stream);
  virtual void WriteData(TStream& Stream);
  // Same class and same stored bytes.
  virtual bool Equals(TGraphic* Graphic);

  bool Empty() const { return GetEmpty(); }
  int Width() const { return GetWidth(); }
  int Height() const { return GetHeight(); }
  win::HPALETTE Palette() { return GetPalette(); }
  bool Transparent() const { return GetTransparent(); }
  virtual bool GetEmpty() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual void SetSize(int AWidth, int AHeight);
  virtual win::HPALETTE GetPalette() { return nullptr; }
  virtual void SetPalette(win::HPALETTE) {}
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);

  bool Modified() const { return FModified; }
  // Setting true reports a change (OnChange); false just clears the flag.
  void SetModified(bool Value);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  // "Data": the graphic's bytes (ReadData/WriteData), stored unless the graphic is empty or,
  // in a descendant form, equal to its ancestor's.
  void DefineProperties(TFiler* Filer) override;
  virtual void Changed(TObject* Sender);
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  void Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow, const TRect& R,
                const std::string& Msg);

  bool FTransparent = false;

private:
  bool FModified = false;
};

}  // namespace gui
