#include "platform/gui/graphics/Metafile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/MetafilePlayer.h"
#include "platform/gui/streams/ByteReader.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
using namespace metafile;

namespace {

constexpr uint32_t kEmfHeader = 1, kEmfSignature = 0x464D4520;
constexpr int64_t kMaxBytes = int64_t(1) << 30;

bool IsEnhanced(std::span<const uint8_t> data) {
  const ByteReader in(data, kInvalidMetafile);
  return data.size() >= 44 && in.U32(0) == kEmfHeader && in.U32(40) == kEmfSignature;
}

// The initial mapping of a placeable metafile: its bounding box onto its size in pixels.
void PlaceableMapping(const WmfInfo& info, int width, int height, MapState& map) {
  map.mapMode = win::MM_ANISOTROPIC;
  map.windowOrg = {info.bounds.left, info.bounds.top};
  map.windowExt = {RectWidth(info.bounds), RectHeight(info.bounds)};
  map.viewportOrg = {0, 0};
  map.viewportExt = {width, height};
}

}  // namespace

void TMetafile::LoadFromStream(TStream& Stream) {
  const int64_t count = Stream.Size() - Stream.Position();
  if (count <= 0 || count > kMaxBytes) throw EInvalidGraphic(kInvalidMetafile);
  // The headers are judged before the records are read: what is no metafile costs a header.
  const size_t header = size_t(std::min<int64_t>(count, int64_t(kMetafileHeaderBytes)));
  std::vector<uint8_t> data(header);
  Stream.ReadBuffer(data.data(), int64_t(header));
  if (IsEnhanced(data)) ReadEmfHeader(data);
  else ReadWmfHeader(data);
  data.resize(static_cast<size_t>(count));
  Stream.ReadBuffer(data.data() + header, count - int64_t(header));
  TMetafile m;
  if (IsEnhanced(data)) {
    const EmfInfo info = ReadEmf(data);
    m.FEnhanced = true;
    // The frame's corners are any 32-bit values: its sides are measured in 64 bits.
    const int64_t mmWidth = int64_t(info.frame.right) - info.frame.left;
    const int64_t mmHeight = int64_t(info.frame.bottom) - info.frame.top;
    if (mmWidth <= 0 || mmHeight <= 0 || mmWidth > INT32_MAX || mmHeight > INT32_MAX)
      throw EInvalidGraphic(kInvalidMetafile);
    m.FMMWidth = int(mmWidth);
    m.FMMHeight = int(mmHeight);
    m.FWidth = win::MulDiv(m.FMMWidth, 96, 2540);
    m.FHeight = win::MulDiv(m.FMMHeight, 96, 2540);
    // The frame in the reference device's pixels, which the records' device space is.
    const bool known = info.device.cx > 0 && info.device.cy > 0 && info.millimeters.cx > 0 && info.millimeters.cy > 0;
    const double perX = known ? double(info.device.cx) / info.millimeters.cx / 100 : 96 / 2540.0;
    const double perY = known ? double(info.device.cy) / info.millimeters.cy / 100 : 96 / 2540.0;
    m.FFrameLeft = info.frame.left * perX;
    m.FFrameTop = info.frame.top * perY;
    m.FFrameWidth = m.FMMWidth * perX;
    m.FFrameHeight = m.FMMHeight * perY;
  } else {
    const WmfInfo info = ReadWmf(data);
    if (info.placeable) {
      const int w = std::abs(RectWidth(info.bounds)), h = std::abs(RectHeight(info.bounds));
      m.FInch = info.inch;
      m.FWidth = win::MulDiv(w, 96, info.inch);
      m.FHeight = win::MulDiv(h, 96, info.inch);
      m.FMMWidth = win::MulDiv(w, 2540, info.inch);
      m.FMMHeight = win::MulDiv(h, 2540, info.inch);
      m.FFrameWidth = m.FWidth;
      m.FFrameHeight = m.FHeight;
    } else {
      Player measure(nullptr, {}, {});
      PlayWmf(data, info, measure);
      const TRect b = measure.Bounds();
      m.FWidth = RectWidth(b);
      m.FHeight = RectHeight(b);
      m.FMMWidth = win::MulDiv(m.FWidth, 2540, 96);
      m.FMMHeight = win::MulDiv(m.FHeight, 2540, 96);
      m.FFrameLeft = b.left;
      m.FFrameTop = b.top;
      m.FFrameWidth = m.FWidth;
      m.FFrameHeight = m.FHeight;
    }
  }
  // Callers draw a metafile into a bitmap of its size: one declaring more pixels than any
  // picture file may is refused like such a file.
  if (!WithinPixelCap(m.FWidth, m.FHeight)) throw EInvalidGraphic(kInvalidMetafile);
  // The bytes are moved in: a metafile's bytes may be a large bitmap.
  FData = std::move(data);
  TakeShape(m);
}

void TMetafile::SaveToStream(TStream& Stream) { Stream.WriteBuffer(FData.data(), int64_t(FData.size())); }

void TMetafile::Clear() { Assign(nullptr); }

void TMetafile::Assign(const TPersistent* Source) {
  const auto* m = dynamic_cast<const TMetafile*>(Source);
  if (Source && !m) return inherited::Assign(Source);
  if (m == this) return;
  const TMetafile empty;
  if (!m) m = &empty;
  FData = m->FData;
  TakeShape(*m);
}

void TMetafile::TakeShape(const TMetafile& m) {
  FEnhanced = m.FEnhanced;
  FWidth = m.FWidth;
  FHeight = m.FHeight;
  FMMWidth = m.FMMWidth;
  FMMHeight = m.FMMHeight;
  FInch = m.FInch;
  FFrameLeft = m.FFrameLeft;
  FFrameTop = m.FFrameTop;
  FFrameWidth = m.FFrameWidth;
  FFrameHeight = m.FFrameHeight;
  Changed(this);
}

void TMetafile::SetExtent(int& pixels, int& hundredths, int newPixels, int newHundredths) {
  pixels = newPixels;
  hundredths = newHundredths;
  Changed(this);
}

void TMetafile::SetMMWidth(int Value) { SetExtent(FWidth, FMMWidth, win::MulDiv(Value, 96, 2540), Value); }
void TMetafile::SetMMHeight(int Value) { SetExtent(FHeight, FMMHeight, win::MulDiv(Value, 96, 2540), Value); }
void TMetafile::SetWidth(int Value) { SetExtent(FWidth, FMMWidth, Value, win::MulDiv(Value, 2540, 96)); }
void TMetafile::SetHeight(int Value) { SetExtent(FHeight, FMMHeight, Value, win::MulDiv(Value, 2540, 96)); }

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FData.empty() || FFrameWidth <= 0 || FFrameHeight <= 0) return;
  Placement place;
  place.sx = RectWidth(Rect) / FFrameWidth;
  place.sy = RectHeight(Rect) / FFrameHeight;
  place.ox = Rect.left - FFrameLeft * place.sx;
  place.oy = Rect.top - FFrameTop * place.sy;
  Player player(ACanvas->Handle(), place, Rect);
  if (FEnhanced) return PlayEmf(FData, ReadEmf(FData), player);
  const WmfInfo info = ReadWmf(FData);
  if (info.placeable) PlaceableMapping(info, int(FFrameWidth), int(FFrameHeight), player.Map());
  PlayWmf(FData, info, player);
}

}  // namespace gui
