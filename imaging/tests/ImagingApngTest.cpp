// Animated PNG: frames composed as the fixture script composes them, the default image,
// when composition is needed at all, writing animations, and hostile frame records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "imaging/png/ImagingApng.h"
#include "imaging/ImagingNetworkGraphics.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// Options are shared by the whole process, so a test that turns composing off would affect those
// after it. TearDown switches it on again, also when an assertion has ended the test early.
class ApngCodec : public ::testing::Test {
protected:
  void SetUp() override { InitializeImaging(); }
  void TearDown() override { SetImagingOption(PNGLoadAnimatedOption, 1); }
  // Looks up the registered PNG format, so it may be used only after SetUp has initialised the
  // library.
  static TImageFileFormat& Png() { return *FileFormatForClass(TPNGFileFormat::StaticClass()); }
  static std::string Fixture(const std::string& name) { return ReadFileBytes(DataPath("apng/" + name)); }
};

// An 8-bit grey animation of a 4x4 canvas with one more frame described by `second`.
std::string TwoFrames(const std::string& second, const std::string& secondData) {
  // The fcTL chunk before IDAT makes the IDAT image frame 0. It uses sequence number 0, so the
  // caller's `second` starts at 1 and its data at 2. Nothing passed in is checked, which lets
  // tests insert malformed chunks.
  return std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(4, 4, 8, 0)) + Chunk("acTL", Be32(2) + Be32(0)) +
         FcTL(0, 4, 4, 0, 0) + Chunk("IDAT", GrayRows(4, 4, 9)) + second + secondData + Chunk("IEND");
}

}  // namespace

TEST_F(ApngCodec, FramesComposeAsTheScriptComposedThem) {
  const struct {
    const char* name;
    // Images after composing: default-image yields 2 here, while loading it as stored gives 3,
    // because its default image is not part of the animation.
    size_t frames;
    // Indexed frames come out as A8R8G8B8, since composed canvases are no longer indexed; the rgb
    // fixture keeps its format without alpha.
    F format;
  } cases[] = {
      {"full-frames", 3, F::A8R8G8B8}, {"dispose-blend", 7, F::A8R8G8B8}, {"default-image", 2, F::A8R8G8B8},
      {"indexed", 3, F::A8R8G8B8},     {"rgb", 3, F::R8G8B8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Images images;
    ASSERT_TRUE(LoadAll(Png(), Fixture(std::string(c.name) + ".png"), images));
    ASSERT_EQ(images.list.size(), c.frames);
    const std::string expected = Fixture(std::string(c.name) + ".rgba");
    // The file holds the frames one after another, 20 * 14 * 4 = 1120 bytes each. Checking the
    // total first keeps the pointer computed below inside the buffer.
    ASSERT_EQ(expected.size(), c.frames * 20 * 14 * 4);
    for (size_t i = 0; i < c.frames; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      ASSERT_EQ(images.list[i].Width, 20);
      ASSERT_EQ(images.list[i].Height, 14);
      EXPECT_EQ(images.list[i].Format, c.format);
      const auto* frame = reinterpret_cast<const uint8_t*>(expected.data()) + i * 20 * 14 * 4;
      ExpectRgbaEqual(ToRgba(images.list[i]), std::span(frame, 20 * 14 * 4), 20);
    }
  }
}

TEST_F(ApngCodec, WithoutComposingEveryFrameComesAtItsOwnSize) {
  // Turns composing off; frames then arrive as they are stored, with the default image in front of
  // them.
  SetImagingOption(PNGLoadAnimatedOption, 0);
  Images images;
  ASSERT_TRUE(LoadAll(Png(), Fixture("default-image.png"), images));
  ASSERT_EQ(images.list.size(), 3u);  // the default image and two frames
  const int32_t sizes[3][2] = {{20, 14}, {12, 9}, {20, 14}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(images.list[i].Width, sizes[i][0]);
    EXPECT_EQ(images.list[i].Height, sizes[i][1]);
  }
  Images indexed;
  ASSERT_TRUE(LoadAll(Png(), Fixture("indexed.png"), indexed));
  // Without composing, the frame keeps its palette format and its own width of 9 on a canvas 20
  // pixels wide.
  EXPECT_EQ(indexed.list[1].Format, F::Index8);
  EXPECT_EQ(indexed.list[1].Width, 9);
}

TEST_F(ApngCodec, AnAnimationWithoutFramesShowsItsDefaultImage) {
  // The acTL chunk announces 0 frames and no fcTL follows, so the IDAT image is all there is to
  // show.
  const std::string file = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(4, 4, 8, 0)) +
                           Chunk("acTL", Be32(0) + Be32(0)) + Chunk("IDAT", GrayRows(4, 4, 5)) + Chunk("IEND");
  Images images;
  ASSERT_TRUE(LoadAll(Png(), file, images));
  ASSERT_EQ(images.list.size(), 1u);
  EXPECT_EQ(ReadPixel32(images.list[0], 3, 3), (TPixel32{5, 5, 5, 255}));
}

// Calls the decision directly on hand-made frame records, without a file. It may say no only where
// showing each frame by itself gives the same pictures as composing them.
TEST_F(ApngCodec, CompositionIsNeededWhenFramesDoMoreThanReplaceTheCanvas) {
  struct FrameShape {
    int32_t w, h;
    // The values are those of the fcTL chunk. Dispose: 0 keeps the canvas, 1 clears it, 2 restores
    // the previous one. Blend: 0 replaces, 1 draws over.
    uint8_t dispose, blend;
  };
  const struct {
    const char* what;
    std::vector<FrameShape> frames;
    // The frame count announced by acTL. One less than the number of records means that the first
    // record is a default image outside the animation.
    uint32_t count;
    // Blending alone does not force composition: over a cleared canvas it gives the same result as
    // replacing. It does once an earlier frame has been kept, as with dispose 0 before blend 1.
    bool needed;
  } cases[] = {
      {"full frames replacing each other", {{8, 6, 0, 0}, {8, 6, 0, 0}}, 2, false},
      {"cleared canvases under blending", {{8, 6, 1, 1}, {8, 6, 1, 1}, {8, 6, 1, 0}}, 3, false},
      {"a frame smaller than the canvas", {{8, 6, 0, 0}, {4, 6, 0, 0}}, 2, true},
      {"a default image", {{8, 6, 0, 0}, {8, 6, 0, 0}}, 1, true},
      {"dispose to previous", {{8, 6, 2, 0}, {8, 6, 0, 0}}, 2, true},
      {"blending over a kept frame", {{8, 6, 0, 0}, {8, 6, 1, 1}}, 2, true},
      {"blending over a restored canvas", {{8, 6, 1, 0}, {8, 6, 2, 0}, {8, 6, 0, 1}}, 3, true},
      {"an unknown blend operation", {{8, 6, 1, 2}}, 1, true},
  };
  for (const auto& c : cases) {
    // Owns the records, while `frames` lists plain pointers to them for the call. The records sit
    // on the heap, so growing this vector does not move them.
    std::vector<std::unique_ptr<TFrameInfo>> owned;
    std::vector<TFrameInfo*> frames;
    for (const FrameShape& shape : c.frames) {
      auto& frame = owned.emplace_back(std::make_unique<TFrameInfo>());
      // The header gives the canvas, 8 x 6 in all cases; the frame's own size is set separately
      // below.
      frame->PngHeader.Width = 8;
      frame->PngHeader.Height = 6;
      frame->Width = shape.w;
      frame->Height = shape.h;
      frame->FrameControl.DisposeOp = shape.dispose;
      frame->FrameControl.BlendOp = shape.blend;
      frames.push_back(frame.get());
    }
    EXPECT_EQ(TAPNGAnimator::NeedsComposition(frames, {c.count, 0}), c.needed) << c.what;
  }
}

TEST_F(ApngCodec, WritingAnAnimation) {
  // 16x16 and 32x8: a 32x16 canvas, the first frame padded with zero pixels.
  Images source;
  for (auto [w, h] : {std::pair{16, 16}, {32, 8}}) {
    TImageData& image = source.list.emplace_back();
    ASSERT_TRUE(CreateImageData(w, h, F::A8R8G8B8, image));
    // The width is mixed into the pattern so that the two images differ from their first byte.
    for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t(i * 7 + w);
  }
  const std::string file = SaveAll(Png(), source.list);
  // The first frame travels in IDAT, where readers without animation support find it; later frames
  // go into fdAT.
  EXPECT_EQ(ChunkTypes(file), "IHDR acTL fcTL IDAT fcTL fdAT IEND");
  const std::vector<ParsedChunk> chunks = ParseChunks(file);
  // The canvas takes the larger width and the larger height of the two images. Colour type 6 is
  // RGB with alpha.
  EXPECT_EQ(chunks[0].Data, IhdrData(32, 16, 8, 6));
  // Two frames, played once.
  EXPECT_EQ(chunks[1].Data, Be32(2) + Be32(1));
  // Delay as a fraction, 1/3 of a second, followed by dispose 0 and blend 0.
  const std::string delay = Be16(1) + Be16(3) + char(0) + char(0);
  // The first frame is recorded at the full canvas size because it has been padded, while the
  // second below keeps its own 32 x 8.
  EXPECT_EQ(chunks[2].Data, Be32(0) + Be32(32) + Be32(16) + Be32(0) + Be32(0) + delay);
  EXPECT_EQ(chunks[4].Data, Be32(1) + Be32(32) + Be32(8) + Be32(0) + Be32(0) + delay);
  // The fdAT chunk starts with a sequence number taken from the same counter as the fcTL chunks: 0
  // and 1 went to those, so 2 follows.
  EXPECT_EQ(chunks[5].Data.substr(0, 4), Be32(2));
  // An extra check by an outside tool, skipped where it is not installed.
  if (ToolExists("pngcheck")) {
    EXPECT_EQ(std::system(("pngcheck -q " + WriteTempFile("anim.png", file) + " >/dev/null").c_str()), 0);
  }

  // Read back as stored, and by libpng as its first image.
  SetImagingOption(PNGLoadAnimatedOption, 0);
  Images loaded;
  ASSERT_TRUE(LoadAll(Png(), file, loaded));
  ASSERT_EQ(loaded.list.size(), 2u);
  Image padded(32, 16, F::A8R8G8B8);
  // Image starts out zeroed, so copying the source into its top left corner gives the expected
  // padding.
  CopyImageRect(source.list[0], 0, 0, 16, 16, padded.image, 0, 0);
  EXPECT_EQ(std::vector<uint8_t>(loaded.list[0].Bits, loaded.list[0].Bits + loaded.list[0].Size), padded.Bytes());
  EXPECT_EQ(std::vector<uint8_t>(loaded.list[1].Bits, loaded.list[1].Bits + loaded.list[1].Size),
            std::vector<uint8_t>(source.list[1].Bits, source.list[1].Bits + source.list[1].Size));
  // libpng decodes the IDAT image alone, so it must see the padded first frame.
  ExpectSameRgba16(DecodeWithLibpng(file), ToRgba16(padded.image), "first frame in libpng");
}

TEST_F(ApngCodec, LaterFramesOfOtherFormatsTakeTheFirstFramesFormat) {
  Images source;
  // A PNG file has one colour type for all its frames, so the grey first image decides and the
  // second is converted to grey on saving.
  for (F format : {F::Gray8, F::A8R8G8B8}) {
    TImageData& image = source.list.emplace_back();
    ASSERT_TRUE(CreateImageData(5, 5, format, image));
    for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t(i * 11);
  }
  SetImagingOption(PNGLoadAnimatedOption, 0);
  Images loaded;
  ASSERT_TRUE(LoadAll(Png(), SaveAll(Png(), source.list), loaded));
  EXPECT_EQ(loaded.list[1].Format, F::Gray8);
}

TEST_F(ApngCodec, IndexedFramesKeepTheirColours) {
  // Frames with palettes of their own cannot share the file's one palette: the animation is
  // saved in full colour. Frames with one palette stay indexed.
  for (bool samePalette : {true, false}) {
    Images source;
    for (int k = 0; k < 2; ++k) {
      TImageData& image = source.list.emplace_back();
      ASSERT_TRUE(CreateImageData(6, 4, F::Index8, image));
      // Uses entries 0 to 4 only. Entry 4 is transparent, so alpha has to survive saving in both
      // cases.
      for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t(i % 5);
      for (int i = 0; i < 256; ++i)
        image.Palette[i] = {uint8_t(i * 40 + (samePalette ? 0 : k * 100)), uint8_t(i * 3), 50, uint8_t(i == 4 ? 0 : 255)};
    }
    const std::string file = SaveAll(Png(), source.list);
    // Byte 9 of IHDR, after width, height and bit depth, is the colour type: 3 is indexed and 6 is
    // RGB with alpha.
    EXPECT_EQ(uint8_t(ParseChunks(file)[0].Data[9]), samePalette ? 3 : 6);
    SetImagingOption(PNGLoadAnimatedOption, 0);
    Images loaded;
    ASSERT_TRUE(LoadAll(Png(), file, loaded));
    // Colours are compared rather than formats, so the same check serves the indexed and the
    // full-colour file.
    for (size_t k = 0; k < 2; ++k) ExpectRgbaEqual(ToRgba(loaded.list[k]), ToRgba(source.list[k]), 6);
  }
}

TEST_F(ApngCodec, HostileFrameRecordsFailWithTheirReason) {
  const std::string sig(PngSignatureBytes);
  const std::string frame = GrayRows(2, 2, 7);
  // Each case breaks one rule and expects the complete message. In the offset case, 4294967295 + 2
  // wraps to 1 in 32 bits, so a check done in that width would accept a frame far outside the
  // canvas.
  const struct {
    const char* what;
    std::string file;
    const char* error;
  } cases[] = {
      {"zero-sized frame", TwoFrames(FcTL(1, 0, 2, 0, 0), FdAT(2, frame)),
       "Animation frame 1 of 0 x 2 at 0, 0 is empty or lies outside the 4 x 4 canvas."},
      {"frame past the right edge", TwoFrames(FcTL(1, 2, 2, 3, 0), FdAT(2, frame)),
       "Animation frame 1 of 2 x 2 at 3, 0 is empty or lies outside the 4 x 4 canvas."},
      {"offset that wraps around", TwoFrames(FcTL(1, 2, 2, 0, 0xFFFFFFFFu), FdAT(2, frame)),
       "Animation frame 1 of 2 x 2 at 0, 4294967295 is empty or lies outside the 4 x 4 canvas."},
      {"first frame smaller than the canvas",
       sig + Chunk("IHDR", IhdrData(4000, 4000, 8, 0)) + Chunk("acTL", Be32(1) + Be32(0)) + FcTL(0, 2, 2, 0, 0) +
           Chunk("IDAT", frame) + Chunk("IEND"),
       "The first animation frame, 2 x 2 at 0, 0, does not cover the 4000 x 4000 canvas."},
      {"fcTL too short", TwoFrames(Chunk("fcTL", std::string(25, '\0')), FdAT(2, frame)),
       "The fcTL chunk holds 25 bytes where 26 are needed."},
      {"acTL too short",
       sig + Chunk("IHDR", IhdrData(4, 4, 8, 0)) + Chunk("acTL", Be32(1)) + Chunk("IDAT", GrayRows(4, 4, 1)) + Chunk("IEND"),
       "The acTL chunk holds 4 bytes where 8 are needed."},
      {"fdAT without a sequence number", TwoFrames(FcTL(1, 2, 2, 0, 0), Chunk("fdAT", "abc")),
       "The fdAT chunk holds 3 bytes where 4 are needed."},
      {"frame data missing", TwoFrames(FcTL(1, 2, 2, 0, 0), ""), "PNG image data end before the image is complete."},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadFailure(Png(), c.file), c.error) << c.what;
  // The same frame inside the canvas loads.
  Images images;
  // The counterpart to the refused cases: a 2 x 2 frame at 2, 2 ends exactly at the edge of the 4
  // x 4 canvas.
  ASSERT_TRUE(LoadAll(Png(), TwoFrames(FcTL(1, 2, 2, 2, 2, 0, 1), FdAT(2, frame)), images));
  EXPECT_EQ(ReadPixel32(images.list[1], 3, 3), (TPixel32{7, 7, 7, 255}));
  // Outside the second frame the canvas still shows the 9 of the first, which was kept.
  EXPECT_EQ(ReadPixel32(images.list[1], 1, 1), (TPixel32{9, 9, 9, 255}));
}

// The first image alone is what a picture shows: it is made of the frames it needs and no
// more, composed or not. A later frame whose data are broken shows that it was never decoded.
TEST_F(ApngCodec, TheFirstImageAloneDecodesOnlyTheFramesItIsMadeOf) {
  for (int animated : {1, 0}) {
    SetImagingOption(PNGLoadAnimatedOption, animated);
    for (const char* name : {"full-frames.png", "dispose-blend.png", "default-image.png", "indexed.png", "rgb.png"}) {
      SCOPED_TRACE(std::string(name) + (animated ? ", composed" : ", as stored"));
      Images all, first;
      ASSERT_TRUE(LoadAll(Png(), Fixture(name), all));
      // The last argument asks for the first image only; the result must equal the first of a full
      // load in both modes.
      ASSERT_TRUE(LoadAll(Png(), Fixture(name), first, true));
      ASSERT_EQ(first.list.size(), 1u);
      EXPECT_EQ(first.list[0].Format, all.list[0].Format);
      // An assertion, since the pixel comparison below uses this width to lay out rows.
      ASSERT_EQ(first.list[0].Width, all.list[0].Width);
      ExpectRgbaEqual(ToRgba(first.list[0]), ToRgba(all.list[0]), all.list[0].Width);
    }
  }
  // The loop ended with composing switched off, and the next part depends on it being on.
  SetImagingOption(PNGLoadAnimatedOption, 1);
  // A default image left out of the animation, a first frame blended over the cleared
  // canvas, and a second frame whose data end early.
  const std::string file = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(4, 4, 8, 0)) +
                           Chunk("acTL", Be32(2) + Be32(0)) + Chunk("IDAT", GrayRows(4, 4, 9)) +
                           FcTL(0, 2, 2, 1, 1, 0, 1) + FdAT(1, GrayRows(2, 2, 7)) + FcTL(2, 4, 4, 0, 0) +
                           FdAT(3, GrayRows(4, 4, 5).substr(0, 8));
  // Loading everything has to fail first: this shows that the second frame really is broken, so
  // the success below means it was left alone.
  EXPECT_EQ(LoadFailure(Png(), file), "PNG image data end before the image is complete.");
  Images first;
  ASSERT_TRUE(LoadAll(Png(), file, first, true));
  ASSERT_EQ(first.list.size(), 1u);
  // The 2 x 2 frame sits at 1, 1, so this is its first pixel, while 0, 0 below lies outside it.
  EXPECT_EQ(ReadPixel32(first.list[0], 1, 1), (TPixel32{7, 7, 7, 255}));
  EXPECT_EQ(ReadPixel32(first.list[0], 0, 0).R, 0);  // cleared, not the default image's 9
}

// The composed images are canvas-size copies: together they may take at most twice the
// largest image, weighed before anything is decoded. The first image alone is one canvas.
TEST_F(ApngCodec, CompositionIsWeighedBeforeAnythingIsDecoded) {
  // Frames of 1 x 1 on a canvas of 2^27 pixels (512 MB composed), the data far too short.
  const auto animation = [](uint32_t frames) {
    // IDAT holds a single pixel where 16384 x 8192 are announced, so a load that gets as far as
    // decoding ends with the data error. The two messages therefore tell which check came first.
    std::string file = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(16384, 8192, 8, 0)) +
                       Chunk("acTL", Be32(frames) + Be32(0)) + FcTL(0, 16384, 8192, 0, 0) + Chunk("IDAT", GrayRows(1, 1, 1));
    // Frame i takes two sequence numbers, 2i - 1 for its fcTL and 2i for its fdAT, following the 0
    // of the first frame.
    for (uint32_t i = 1; i < frames; ++i) file += FcTL(2 * i - 1, 1, 1, 0, 0) + FdAT(2 * i, GrayRows(1, 1, 2));
    return file + Chunk("IEND");
  };
  const std::string tooShort = "PNG image data end before the image is complete.";
  // Two canvases of 536870912 bytes stay below twice the largest image, 4294967294 bytes, so
  // decoding starts and fails on the data.
  EXPECT_EQ(LoadFailure(Png(), animation(2)), tooShort);
  // Nine canvases need 4831838208 bytes and are refused before the short data are noticed.
  EXPECT_EQ(LoadFailure(Png(), animation(9)), "Animation of 9 frames of 16384 x 8192 pixels is too large to compose.");
  // With the first image alone one canvas is needed, so the same file passes the size check and
  // fails later.
  EXPECT_EQ(LoadFailure(Png(), animation(9), true), tooShort);
  // As stored, the frames are their own sizes: nothing is composed.
  SetImagingOption(PNGLoadAnimatedOption, 0);
  EXPECT_EQ(LoadFailure(Png(), animation(9)), tooShort);
}

// The three fixtures lead damaged input through disposal and blending, a separate default image,
// and palettes.
TEST_F(ApngCodec, DamagedCopiesFailCleanly) {
  for (const char* name : {"dispose-blend.png", "default-image.png", "indexed.png"})
    ExpectCleanLoadsOfDamagedCopies(Png(), Fixture(name));
}
