#include "imaging/png/ImagingNetworkGraphicsChunks.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "imaging/core/ImagingCodecInput.h"
#include "imaging/png/ImagingNetworkGraphicsMessages.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

// Chunk types as the big-endian number of their four letters.
constexpr uint32_t ChunkType(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint32_t(uint8_t(name[3]));
}

constexpr uint32_t IHDR = ChunkType("IHDR"), IDAT = ChunkType("IDAT"), IEND = ChunkType("IEND"),
                   PLTE = ChunkType("PLTE"), tRNS = ChunkType("tRNS"), bKGD = ChunkType("bKGD"),
                   acTL = ChunkType("acTL"), fcTL = ChunkType("fcTL"), fdAT = ChunkType("fdAT"),
                   JHDR = ChunkType("JHDR"), JDAT = ChunkType("JDAT"), JDAA = ChunkType("JDAA"),
                   MHDR = ChunkType("MHDR"), MEND = ChunkType("MEND");

std::string ChunkName(uint32_t type) {
  return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// ---- Records -----------------------------------------------------------------------------

template <class TRecord, class TField>
TField FieldType(TField TRecord::*);

// A record's fields in file order; each is stored big-endian in as many bytes as it has.
template <auto... Fields>
struct TRecordLayout {
  static constexpr size_t Size = (sizeof(decltype(FieldType(Fields))) + ...);
  using TBytes = std::array<uint8_t, Size>;

  template <class TRecord>
  static void Read(TRecord& record, const uint8_t* p) {
    (ReadField(record.*Fields, p), ...);
  }
  template <class TRecord>
  static TBytes Write(const TRecord& record) {
    TBytes bytes;
    uint8_t* p = bytes.data();
    (WriteField(record.*Fields, p), ...);
    return bytes;
  }

private:
  template <class T>
  static void ReadField(T& value, const uint8_t*& p) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = v << 8 | *p++;
    value = T(v);
  }
  template <class T>
  static void WriteField(T value, uint8_t*& p) {
    for (size_t i = sizeof(T); i-- > 0;) *p++ = uint8_t(uint64_t(value) >> (8 * i));
  }
};

using TIHDRLayout = TRecordLayout<&TPngHeader::Width, &TPngHeader::Height, &TPngHeader::BitDepth, &TPngHeader::ColorType,
                                  &TPngHeader::Compression, &TPngHeader::Filter, &TPngHeader::Interlace>;
using TJHDRLayout =
    TRecordLayout<&TJngHeader::Width, &TJngHeader::Height, &TJngHeader::ColorType, &TJngHeader::SampleDepth,
                  &TJngHeader::Compression, &TJngHeader::Interlace, &TJngHeader::AlphaSampleDepth,
                  &TJngHeader::AlphaCompression, &TJngHeader::AlphaFilter, &TJngHeader::AlphaInterlace>;
using TfcTLLayout =
    TRecordLayout<&TFrameControl::SequenceNumber, &TFrameControl::Width, &TFrameControl::Height, &TFrameControl::XOffset,
                  &TFrameControl::YOffset, &TFrameControl::DelayNumerator, &TFrameControl::DelayDenominator,
                  &TFrameControl::DisposeOp, &TFrameControl::BlendOp>;
using TacTLLayout = TRecordLayout<&TAnimationControl::NumFrames, &TAnimationControl::NumPlay>;
using TMHDRLayout = TRecordLayout<&TMngHeader::FrameWidth, &TMngHeader::FrameHeight, &TMngHeader::TicksPerSecond,
                                  &TMngHeader::NominalLayerCount, &TMngHeader::NominalFrameCount,
                                  &TMngHeader::NominalPlayTime, &TMngHeader::SimplicityProfile>;

static_assert(TIHDRLayout::Size == 13 && TJHDRLayout::Size == 16 && TfcTLLayout::Size == 26 &&
              TacTLLayout::Size == 8 && TMHDRLayout::Size == 28);

// ---- Reading -----------------------------------------------------------------------------

struct TChunkHeader {
  uint32_t Length = 0;
  uint32_t Type = 0;
};

// Chunks read through the loader's I/O table. A chunk whose length reaches past the end of
// the data is a damaged file; the CRC after the data is read and not compared.
class TChunkReader {
public:
  TChunkReader(const TImagingIOTable& io, TImagingHandle handle)
      : FIO(io), FHandle(handle), FSize(SourceSize(io, handle)) {}

  bool ReadSignature(TNGSignature& signature) {
    return FIO.ReadBytes(FHandle, signature.data(), int64_t(signature.size())) == int64_t(signature.size());
  }
  // False when no whole chunk header is left.
  bool ReadHeader(TChunkHeader& chunk) {
    uint8_t bytes[8];
    if (FIO.ReadBytes(FHandle, bytes, sizeof bytes) != int64_t(sizeof bytes)) return false;
    TRecordLayout<&TChunkHeader::Length, &TChunkHeader::Type>::Read(chunk, bytes);
    return true;
  }
  bool AtEnd() const { return FIO.AtEnd(FHandle) || Remaining() <= 0; }
  int64_t Position() const { return FIO.CurrentPosition(FHandle); }

  // The chunk's data, all of it.
  const std::vector<uint8_t>& ReadData(const TChunkHeader& chunk) {
    CheckLength(chunk);
    FBuffer.resize(chunk.Length);
    if (FIO.ReadBytes(FHandle, FBuffer.data(), chunk.Length) != int64_t(chunk.Length)) Damaged(chunk);
    SkipCrc();
    return FBuffer;
  }
  // The chunk's data into the record, which it must be able to fill; bytes beyond it are
  // skipped.
  template <class TLayout, class TRecord>
  void ReadRecord(const TChunkHeader& chunk, TRecord& record) {
    if (chunk.Length < TLayout::Size) RaiseCodecError(SChunkTooShort, {ChunkName(chunk.Type), chunk.Length, TLayout::Size});
    TLayout::Read(record, ReadData(chunk).data());
  }
  void Skip(const TChunkHeader& chunk) {
    CheckLength(chunk);
    FIO.SeekTo(FHandle, int64_t(chunk.Length), SeekFromCurrent);
    SkipCrc();
  }

private:
  int64_t Remaining() const { return FSize - FIO.CurrentPosition(FHandle); }
  void CheckLength(const TChunkHeader& chunk) const {
    if (int64_t(chunk.Length) > Remaining()) Damaged(chunk);
  }
  [[noreturn]] static void Damaged(const TChunkHeader& chunk) { RaiseCodecError(SErrorReadingChunk, {ChunkName(chunk.Type)}); }
  void SkipCrc() {
    uint8_t crc[4];
    FIO.ReadBytes(FHandle, crc, sizeof crc);
  }

  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  int64_t FSize;
  std::vector<uint8_t> FBuffer;
};

void Append(gui::TMemoryStream& stream, const uint8_t* data, size_t count) {
  stream.Seek(0, gui::soEnd);
  stream.Write(data, int64_t(count));
}

// Image data in chunks of at most this many bytes are kept in memory: a place noted for each
// would take more than the bytes.
constexpr int64_t SmallChunkBytes = 256;

// The data of the chunk from `skip` bytes in: a small chunk's read into `memory`, where the
// small chunks of every frame lie one after another, what it grows by charged; a larger one's
// place in the file noted and the chunk passed over.
void TakeData(TChunkReader& reader, const TChunkHeader& chunk, uint32_t skip, std::vector<TDataPiece>& pieces,
              gui::TMemoryStream& memory, std::deque<TFileCharge>& charges) {
  const int64_t length = int64_t(chunk.Length) - skip;
  if (length > SmallChunkBytes) {
    pieces.push_back({reader.Position() + skip, length, false});
    return reader.Skip(chunk);
  }
  const std::vector<uint8_t>& data = reader.ReadData(chunk);
  if (length == 0) return;
  const int64_t end = memory.Size();
  if (pieces.empty() || !pieces.back().InMemory || pieces.back().Offset + pieces.back().Length != end)
    pieces.push_back({end, 0, true});
  pieces.back().Length += length;
  const int64_t capacity = memory.Capacity();
  Append(memory, data.data() + skip, size_t(length));
  if (memory.Capacity() > capacity) charges.emplace_back(memory.Capacity() - capacity);
}

// Data pieces as one stream, read where they lie as they are asked for.
class TPieceStream final : public gui::TStream {
  QUORVEX_CLASS(TPieceStream, gui::TStream)

public:
  TPieceStream(const TImagingIOTable& io, TImagingHandle handle, const std::vector<TDataPiece>& pieces,
               gui::TMemoryStream& memory)
      : FIO(io), FHandle(handle), FPieces(pieces), FMemory(memory) {
    for (const TDataPiece& piece : pieces) FSize += piece.Length;
  }

  int64_t Read(void* buffer, int64_t count) override {
    auto* target = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    // The pieces before the position, passed over from the piece last read (from the first
    // after a seek back), so that reading on costs no walk from the start.
    if (FPosition < FPieceStart) FPiece = 0, FPieceStart = 0;
    for (; FPiece < FPieces.size() && FPieceStart + FPieces[FPiece].Length <= FPosition; ++FPiece)
      FPieceStart += FPieces[FPiece].Length;
    int64_t start = FPieceStart;
    for (size_t i = FPiece; done < count && i < FPieces.size(); start += FPieces[i++].Length) {
      const TDataPiece& p = FPieces[i];
      const int64_t from = FPosition - start, n = std::min(count - done, p.Length - from);
      if (p.InMemory) {
        std::memcpy(target + done, static_cast<const uint8_t*>(FMemory.Memory()) + p.Offset + from, size_t(n));
      } else if (FIO.SeekTo(FHandle, p.Offset + from, SeekFromBeginning) != p.Offset + from ||
                 FIO.ReadBytes(FHandle, target + done, n) != n) {
        // The chunks lay inside the file when it was read; one that does no more was cut since.
        break;
      }
      done += n;
      FPosition += n;
    }
    return done;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, gui::TSeekOrigin origin) override {
    int64_t base = 0;
    switch (origin) {
      case gui::soBeginning: break;
      case gui::soCurrent: base = FPosition; break;
      case gui::soEnd: base = FSize; break;
      default: return -1;
    }
    if (offset < -base) return -1;
    return FPosition = base + offset;
  }
  int64_t Size() override { return FSize; }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  const std::vector<TDataPiece>& FPieces;
  gui::TMemoryStream& FMemory;
  int64_t FSize = 0, FPosition = 0;
  size_t FPiece = 0;  // the piece the last read began in, which starts at FPieceStart
  int64_t FPieceStart = 0;
};

// PLTE and tRNS: a frame keeps the first it gets; a non-empty chunk (or any chunk while no
// global one exists) is the frame's own, an empty one stands for the global data. Outside
// a frame the chunk is the global data.
// A chunk longer than such a table can be is refused before it is read.
void TakeFrameOrGlobal(TChunkReader& reader, const TChunkHeader& chunk, uint32_t most, TFrameInfo* frame,
                       TSharedBytes TFrameInfo::*member, TSharedBytes& global) {
  if (chunk.Length > most) RaiseCodecError(SChunkTooLong, {ChunkName(chunk.Type), chunk.Length, most});
  TSharedBytes data = reader.ReadData(chunk);
  if (!frame) {
    global = std::move(data);
    return;
  }
  TSharedBytes& own = frame->*member;
  if (!own.empty()) return;
  own = !data.empty() || global.empty() ? std::move(data) : global;
}

// ---- Writing -----------------------------------------------------------------------------

class TChunkWriter {
public:
  TChunkWriter(const TImagingIOTable& io, TImagingHandle handle) : FIO(io), FHandle(handle) {}

  void WriteBytes(const void* data, size_t count) {
    if (count > 0 && FIO.WriteBytes(FHandle, data, int64_t(count)) != int64_t(count)) RaiseCodecError(SPngWriteFailed, {});
  }
  // Length, type, the parts one after another as the data, and the CRC of type and data.
  void WriteChunk(uint32_t type, std::initializer_list<std::span<const uint8_t>> parts) {
    size_t length = 0;
    for (std::span<const uint8_t> part : parts) length += part.size();
    if (length > 0x7FFFFFFF) RaiseCodecError(SPngWriteFailed, {});
    const TChunkHeader header{uint32_t(length), type};
    const auto bytes = TRecordLayout<&TChunkHeader::Length, &TChunkHeader::Type>::Write(header);
    WriteBytes(bytes.data(), bytes.size());
    uint32_t crc = 0xFFFFFFFF;
    UpdateCrc32(crc, bytes.data() + 4, 4);
    for (std::span<const uint8_t> part : parts) {
      WriteBytes(part.data(), part.size());
      UpdateCrc32(crc, part.data(), part.size());
    }
    const uint32_t stored = ~crc;
    const uint8_t crcBytes[4] = {uint8_t(stored >> 24), uint8_t(stored >> 16), uint8_t(stored >> 8), uint8_t(stored)};
    WriteBytes(crcBytes, 4);
  }
  template <class TLayout, class TRecord>
  void WriteRecord(uint32_t type, const TRecord& record) {
    const auto bytes = TLayout::Write(record);
    WriteChunk(type, {bytes});
  }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
};

std::span<const uint8_t> Contents(gui::TMemoryStream& stream) {
  return {static_cast<const uint8_t*>(stream.Memory()), size_t(stream.Size())};
}

void WritePaletteAndTransparency(TChunkWriter& writer, const TFrameInfo& frame) {
  if (!frame.Palette.empty()) writer.WriteChunk(PLTE, {std::span<const uint8_t>(frame.Palette)});
  if (!frame.Transparency.empty()) writer.WriteChunk(tRNS, {std::span<const uint8_t>(frame.Transparency)});
}

void WriteJngFrame(TChunkWriter& writer, TFrameInfo& frame) {
  writer.WriteRecord<TJHDRLayout>(JHDR, frame.JngHeader);
  writer.WriteChunk(JDAT, {Contents(frame.JpegData)});
  if (frame.JngHeader.AlphaSampleDepth != 0) {
    if (frame.JngHeader.AlphaCompression != 0) writer.WriteChunk(JDAA, {Contents(frame.AlphaJpegData)});
    else writer.WriteChunk(IDAT, {Contents(frame.PixelData)});
  }
  writer.WriteChunk(IEND, {});
}

void WritePngFrame(TChunkWriter& writer, TFrameInfo& frame) {
  writer.WriteRecord<TIHDRLayout>(IHDR, frame.PngHeader);
  WritePaletteAndTransparency(writer, frame);
  writer.WriteChunk(IDAT, {Contents(frame.PixelData)});
  writer.WriteChunk(IEND, {});
}

// Sequence numbers count every fcTL and fdAT chunk from 0; only the first frame has its
// palette and transparency written.
void WriteAnimationFrame(TChunkWriter& writer, TFrameInfo& frame, bool first, const TAnimationControl& control,
                         uint32_t& sequence) {
  if (first) {
    writer.WriteRecord<TIHDRLayout>(IHDR, frame.PngHeader);
    WritePaletteAndTransparency(writer, frame);
    writer.WriteRecord<TacTLLayout>(acTL, control);
  }
  frame.FrameControl.SequenceNumber = sequence++;
  writer.WriteRecord<TfcTLLayout>(fcTL, frame.FrameControl);
  if (first) {
    writer.WriteChunk(IDAT, {Contents(frame.PixelData)});
  } else {
    const uint32_t number = sequence++;
    const uint8_t bytes[4] = {uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
    writer.WriteChunk(fdAT, {bytes, Contents(frame.PixelData)});
  }
}

}  // namespace

// ---- Frames and handlers -----------------------------------------------------------------

void WeighFrameImages(std::span<TFrameInfo* const> frames, std::string_view tooLarge) {
  int64_t bytes = 0;
  for (const TFrameInfo* frame : frames) {
    const int64_t pixels = int64_t(std::max(frame->Width, 0)) * std::max(frame->Height, 0);
    if (pixels > (MaxComposedBytes - bytes) / 8) RaiseCodecError(tooLarge, {MaxComposedBytes});
    bytes += pixels * 8;
  }
}

void TFrameInfo::CopySharedFrom(const TFrameInfo& first) {
  PngHeader = first.PngHeader;
  JngHeader = first.JngHeader;
  Palette = first.Palette;
  Transparency = first.Transparency;
}

TNGFileHandler::TNGFileHandler() { GetCurrentIO(FIO); }

void TNGFileHandler::ClearFrames() {
  Frames.clear();
  GlobalPalette = {};
  GlobalTransparency = {};
}

TFrameInfo& TNGFileHandler::NewFrame() { return *Frames.emplace_back(std::make_unique<TFrameInfo>()); }

bool TNGFileLoader::ReadChunks(TImagingHandle handle, size_t keepData) {
  ClearFrames();
  FSmallData.Clear();
  FSmallDataCharges.clear();
  FHandle = handle;
  TChunkReader reader(FIO, handle);
  TNGSignature signature;
  if (!reader.ReadSignature(signature)) return false;
  if (signature == PNGSignature) Kind = TNGKind::PNG;
  else if (signature == MNGSignature) Kind = TNGKind::MNG;
  else if (signature == JNGSignature) Kind = TNGKind::JNG;
  else return false;

  TChunkHeader chunk;
  if (Kind == TNGKind::MNG) {
    if (!reader.ReadHeader(chunk)) RaiseCodecError(SErrorReadingChunk, {"MHDR"});
    reader.ReadRecord<TMHDRLayout>(chunk, MngHeader);
  }
  while (reader.ReadHeader(chunk)) {
    TFrameInfo* frame = CurrentFrame();
    // A load of the first images builds no record of the frames after them.
    if ((chunk.Type == IHDR || chunk.Type == JHDR) && Frames.size() == keepData) break;
    switch (chunk.Type) {
      case IHDR: {
        TFrameInfo& created = NewFrame();
        reader.ReadRecord<TIHDRLayout>(chunk, created.PngHeader);
        created.Width = int32_t(created.PngHeader.Width);
        created.Height = int32_t(created.PngHeader.Height);
        break;
      }
      case JHDR: {
        TFrameInfo& created = NewFrame();
        created.IsJng = true;
        reader.ReadRecord<TJHDRLayout>(chunk, created.JngHeader);
        created.Width = int32_t(created.JngHeader.Width);
        created.Height = int32_t(created.JngHeader.Height);
        break;
      }
      case fcTL: {
        TFrameControl control;
        reader.ReadRecord<TfcTLLayout>(chunk, control);
        // The first fcTL before any image data describes the image of IHDR; every other one
        // starts a frame of the animation.
        if (Frames.size() != 1 || !Frames[0]->PixelPieces.empty()) {
          if (Frames.size() == keepData) return true;
          TFrameInfo& created = NewFrame();
          if (Frames.size() > 1) created.CopySharedFrom(*Frames[0]);
        }
        TFrameInfo& described = *CurrentFrame();
        described.FrameControl = control;
        described.HasFrameControl = true;
        described.Width = int32_t(control.Width);
        described.Height = int32_t(control.Height);
        break;
      }
      case IDAT:
      case fdAT:
        if (chunk.Type == fdAT && chunk.Length < 4) RaiseCodecError(SChunkTooShort, {"fdAT", chunk.Length, 4});
        if (frame)
          TakeData(reader, chunk, chunk.Type == fdAT ? 4 : 0, frame->PixelPieces, FSmallData, FSmallDataCharges);
        else reader.Skip(chunk);
        break;
      case JDAT:
      case JDAA:
        if (frame) {
          TakeData(reader, chunk, 0, chunk.Type == JDAT ? frame->JpegPieces : frame->AlphaJpegPieces, FSmallData,
                   FSmallDataCharges);
        } else {
          reader.Skip(chunk);
        }
        break;
      case PLTE: TakeFrameOrGlobal(reader, chunk, MaxPaletteBytes, frame, &TFrameInfo::Palette, GlobalPalette); break;
      case tRNS:
        TakeFrameOrGlobal(reader, chunk, MaxTransparencyBytes, frame, &TFrameInfo::Transparency, GlobalTransparency);
        break;
      case bKGD: {
        const std::vector<uint8_t>& data = reader.ReadData(chunk);
        if (frame && frame->Background.empty()) frame->Background = data;
        break;
      }
      case acTL:
        reader.ReadRecord<TacTLLayout>(chunk, AnimationControl);
        // Animation control means nothing inside an MNG or JNG file.
        if (Kind == TNGKind::PNG) Kind = TNGKind::AnimatedPNG;
        break;
      default: reader.Skip(chunk);
    }
    if (reader.AtEnd() || chunk.Type == MEND || (chunk.Type == IEND && Kind != TNGKind::MNG)) break;
  }
  return true;
}

std::function<size_t(const uint8_t*& data)> TNGFileLoader::PixelInput(const TFrameInfo& frame) const {
  constexpr int64_t BufferBytes = int64_t(64) << 10;
  auto buffer = std::make_shared<std::vector<uint8_t>>();
  size_t piece = 0;
  int64_t done = 0;  // bytes of the piece handed over
  return [this, &frame, buffer, piece, done](const uint8_t*& data) mutable -> size_t {
    while (piece < frame.PixelPieces.size() && done == frame.PixelPieces[piece].Length) {
      ++piece;
      done = 0;
    }
    if (piece == frame.PixelPieces.size()) return 0;
    const TDataPiece& p = frame.PixelPieces[piece];
    const int64_t count = std::min(p.Length - done, p.InMemory ? int64_t(UINT32_MAX) : BufferBytes);
    if (p.InMemory) {
      data = static_cast<const uint8_t*>(FSmallData.Memory()) + p.Offset + done;
    } else {
      buffer->resize(size_t(count));
      // The chunks lay inside the file when it was read; one that does no more was cut since.
      if (FIO.SeekTo(FHandle, p.Offset + done, SeekFromBeginning) != p.Offset + done ||
          FIO.ReadBytes(FHandle, buffer->data(), count) != count)
        RaiseCodecError(SPngDataTruncated);
      data = buffer->data();
    }
    done += count;
    return size_t(count);
  };
}

std::unique_ptr<gui::TStream> TNGFileLoader::PieceStream(const std::vector<TDataPiece>& pieces) {
  return std::make_unique<TPieceStream>(FIO, FHandle, pieces, FSmallData);
}

void TNGFileSaver::WriteChunks(TImagingHandle handle) {
  TChunkWriter writer(FIO, handle);
  switch (Kind) {
    case TNGKind::MNG:
      writer.WriteBytes(MNGSignature.data(), MNGSignature.size());
      writer.WriteRecord<TMHDRLayout>(MHDR, MngHeader);
      break;
    case TNGKind::JNG: writer.WriteBytes(JNGSignature.data(), JNGSignature.size()); break;
    default: writer.WriteBytes(PNGSignature.data(), PNGSignature.size());
  }
  uint32_t sequence = 0;
  for (size_t i = 0; i < Frames.size(); ++i) {
    TFrameInfo& frame = *Frames[i];
    if (frame.IsJng) {
      WriteJngFrame(writer, frame);
    } else if (Kind == TNGKind::AnimatedPNG) {
      WriteAnimationFrame(writer, frame, i == 0, AnimationControl, sequence);
      if (i + 1 == Frames.size()) writer.WriteChunk(IEND, {});
    } else {
      WritePngFrame(writer, frame);
    }
  }
  if (Kind == TNGKind::MNG) writer.WriteChunk(MEND, {});
}

}  // namespace imaging
