#include "platform/gui/graphics/Metafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/MetafilePlayer.h"
#include "platform/gui/streams/ByteReader.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Fonts.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
using namespace metafile;

namespace {

constexpr uint32_t kEmfHeader = 1, kEmfSignature = 0x464D4520;
constexpr int64_t kMaxBytes = int64_t(1) << 30;
// A metafile read from a file stays there when it is larger than this: most of such a file
// is a bitmap, of which a drawing reads only the rows it shows.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr int64_t kHeldBytes = 0;  // the fuzzer's files take the road of large ones
#else
constexpr int64_t kHeldBytes = int64_t(4) << 20;
#endif
constexpr int64_t kCopyBlockBytes = int64_t(1) << 20;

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

// The absolute path of the file open on `fd`; empty when it has none.
std::string PathOf(int fd) {
  char link[PATH_MAX];
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(proc.c_str(), link, sizeof link);
  if (n <= 0 || size_t(n) >= sizeof link || link[0] != '/') return {};
  return std::string(link, size_t(n));
}

// The `count` bytes at `start` of the stream's file, when it reads a regular file and they are
// more than a metafile holds: read from the file as the metafile plays, after the stream is
// gone. Null otherwise.
std::shared_ptr<const Source> FileRegion(TStream& stream, int64_t start, int64_t count) {
  const auto* handle = dynamic_cast<const THandleStream*>(&stream);
  if (!handle || count <= kHeldBytes) return nullptr;
  struct stat st;
  const int flags = fcntl(handle->Handle(), F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY || fstat(handle->Handle(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size - start < count)
    return nullptr;
  std::string path = PathOf(handle->Handle());
  if (path.empty()) return nullptr;
  return std::make_shared<const Source>(std::move(path), uint64_t(st.st_dev), uint64_t(st.st_ino), start, count,
                                        handle->Handle());
}

}  // namespace

void TMetafile::LoadFromStream(TStream& Stream) {
  const int64_t start = Stream.Position(), count = Stream.Size() - start;
  if (count <= 0 || count > kMaxBytes) throw EInvalidGraphic(kInvalidMetafile);
  // The headers are judged before the records are read: what is no metafile costs a header.
  const size_t header = size_t(std::min<int64_t>(count, int64_t(kMetafileHeaderBytes)));
  std::vector<uint8_t> data(header);
  Stream.ReadBuffer(data.data(), int64_t(header));
  const bool enhanced = IsEnhanced(data);
  if (enhanced) ReadEmfHeader(data);
  else ReadWmfHeader(data);
  std::shared_ptr<const Source> source = FileRegion(Stream, start, count);
  if (source) {
    Stream.Seek(count - int64_t(header), soCurrent);
  } else {
    data.resize(static_cast<size_t>(count));
    Stream.ReadBuffer(data.data() + header, count - int64_t(header));
    source = std::make_shared<const Source>(std::move(data));
  }
  TMetafile m;
  if (enhanced) {
    const EmfInfo info = ReadEmf(*source);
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
    const WmfInfo info = ReadWmf(*source);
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
      PlayWmf(*source, info, measure);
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
  FData = std::move(source);
  TakeShape(m);
}

void TMetafile::SaveToStream(TStream& Stream) {
  if (!FData) return;
  if (!FData->InFile()) return Stream.WriteBuffer(FData->Held().data(), FData->Size());
  std::vector<uint8_t> block(size_t(std::min(FData->Size(), kCopyBlockBytes)));
  for (int64_t at = 0; at < FData->Size(); at += int64_t(block.size())) {
    const size_t n = size_t(std::min(int64_t(block.size()), FData->Size() - at));
    if (!FData->Read(at, block.data(), n)) throw EReadError("Stream read error");
    Stream.WriteBuffer(block.data(), int64_t(n));
  }
}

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
  if (!FData || FFrameWidth <= 0 || FFrameHeight <= 0) return;
  Placement place;
  place.sx = RectWidth(Rect) / FFrameWidth;
  place.sy = RectHeight(Rect) / FFrameHeight;
  place.ox = Rect.left - FFrameLeft * place.sx;
  place.oy = Rect.top - FFrameTop * place.sy;
  // The fonts and glyphs the play realises are its own, outlive the player's objects, and go with it.
  win::gdi::FontPlayScope fonts;
  Player player(ACanvas->Handle(), place, Rect);
  // The headers are read again: a metafile left in its file plays what the file holds now,
  // up to where that stops making sense.
  std::array<uint8_t, kMetafileHeaderBytes> bytes;
  const std::span<const uint8_t> header(bytes.data(), size_t(std::min<int64_t>(FData->Size(), int64_t(bytes.size()))));
  if (!FData->Read(0, bytes.data(), header.size())) return;
  EmfInfo emf;
  WmfInfo wmf;
  try {
    if (FEnhanced) emf = ReadEmfHeader(header);
    else wmf = ReadWmfHeader(header);
  } catch (const EInvalidGraphic&) {
    return;
  }
  if (FEnhanced) return PlayEmf(*FData, emf, player);
  if (wmf.placeable) PlaceableMapping(wmf, int(FFrameWidth), int(FFrameHeight), player.Map());
  PlayWmf(*FData, wmf, player);
}

}  // namespace gui
