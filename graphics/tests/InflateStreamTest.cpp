/*
 * Checks reading zlib data through TZDecompressionStream, from plain reads to seeks, damaged input
 * and error texts. The tests compress sample text, place it in a memory stream and compare what
 * comes out with the raw text. TPacked lays two compressed entries between a header and a trailer,
 * because the stream must start at the source's current position and leave the source right after
 * the entry it has read.
 */
#include "graphics/InflateStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/gui/streams/Streams.h"

namespace graphics {
namespace {

// compressBound gives a buffer large enough for the worst case; compress2 then lowers size to the
// length written, and out is cut to it.
std::string Compress(const std::string& raw, int level = 6) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                      uLong(raw.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

// Data that compresses, but not to nothing: more than one input block for the large sizes.
std::string Sample(size_t size, unsigned seed) {
  std::string s(size, '\0');
  uint32_t v = seed;
  for (size_t i = 0; i < size; ++i) {
    // Unsigned arithmetic wraps, so the sequence depends on the seed alone. Every seventh byte
    // comes from it; the others are letters a to e that change every 13 bytes, which keeps the
    // text compressible.
    v = v * 1103515245 + 12345;
    s[i] = char(i % 7 == 0 ? (v >> 16) : 'a' + (i / 13) % 5);
  }
  return s;
}

std::string ReadAll(gui::TStream& stream, int64_t count) {
  std::string out(size_t(count), '\0');
  stream.ReadBuffer(out.data(), count);
  return out;
}

// A packed file: a header, two entries back to back, then a trailer; the source stands at
// the first entry.
struct TPacked {
  // Members are initialised in the order written, so the raw texts must come before their
  // compressed forms, and Bytes before Source, which is given its address.
  std::string Header = "HEAD", First = Sample(300000, 1), Second = Sample(5000, 2), Trailer = "TAIL";
  std::string C1 = Compress(First), C2 = Compress(Second);
  std::string Bytes = Header + C1 + C2 + Trailer;
  gui::TCustomMemoryStream Source{Bytes.data(), int64_t(Bytes.size())};

  TPacked() { Source.SetPosition(int64_t(Header.size())); }
};

// A stream over the first entry.
class FirstEntry : public ::testing::Test {
protected:
  TPacked packed;
  // Declared after packed, so it is built once the source stands at the first entry and destroyed
  // before the source.
  TZDecompressionStream z{packed.Source};
};

TEST(TZDecompressionStream, ReadsEntriesBackToBackAndLeavesTheSourceAfterEach) {
  TPacked packed;
  ASSERT_GT(packed.C1.size(), 65536u);  // more than one input block
  {
    TZDecompressionStream z(packed.Source);
    EXPECT_EQ(ReadAll(z, int64_t(packed.First.size())), packed.First);
    EXPECT_EQ(z.Read(nullptr, 0), 0);
    char more;
    EXPECT_EQ(z.Read(&more, 1), 0);  // the data have ended
    // Input is taken in blocks of up to 65536 bytes, so the last block can reach into the second
    // entry; the source must still stand at the first byte after C1.
    EXPECT_EQ(packed.Source.Position(), int64_t(packed.Header.size() + packed.C1.size()));
  }
  TZDecompressionStream z(packed.Source);
  EXPECT_EQ(ReadAll(z, int64_t(packed.Second.size())), packed.Second);
  EXPECT_EQ(ReadAll(packed.Source, 4), "TAIL");
}

TEST_F(FirstEntry, ReadingPutsBackASourceThatWasMoved) {
  const std::string head = ReadAll(z, 1000);
  // The stream must remember its own place in the source: the second read has to go on from there
  // and not from position 0.
  packed.Source.SetPosition(0);
  EXPECT_EQ(head + ReadAll(z, 1000), packed.First.substr(0, 2000));
}

TEST_F(FirstEntry, SeeksForwardByInflatingAndDiscarding) {
  ReadAll(z, 10);
  EXPECT_EQ(z.Seek(100, gui::soCurrent), 110);
  EXPECT_EQ(ReadAll(z, 5), packed.First.substr(110, 5));
  EXPECT_EQ(z.Seek(0, gui::soCurrent), 115);
  EXPECT_EQ(z.Position(), 115);
  EXPECT_EQ(z.Seek(100000, gui::soBeginning), 100000);
  EXPECT_EQ(ReadAll(z, 3), packed.First.substr(100000, 3));
  // Finding the end means inflating the rest, which also leaves the source after the entry.
  EXPECT_EQ(z.Seek(0, gui::soEnd), int64_t(packed.First.size()));
  EXPECT_EQ(packed.Source.Position(), int64_t(packed.Header.size() + packed.C1.size()));
  EXPECT_THROW(z.Seek(10, gui::soCurrent), gui::EReadError);  // past the end
}

TEST_F(FirstEntry, SeekingToZeroStartsTheEntryAgainWhereverItLies) {
  ReadAll(z, 70000);
  // Position 0 is the start of the entry, 4 bytes into the source here, not the start of the
  // source.
  EXPECT_EQ(z.Seek(0, gui::soBeginning), 0);
  EXPECT_EQ(ReadAll(z, 20), packed.First.substr(0, 20));

  // Copying "the whole stream" seeks to 0 and reads the size by seeking to the end.
  z.Seek(0, gui::soBeginning);
  gui::TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(z, 0), int64_t(packed.First.size()));
  EXPECT_EQ(std::string(static_cast<const char*>(copy.Memory()), size_t(copy.Size())), packed.First);
}

TEST_F(FirstEntry, RefusesBackwardAndOtherSeeksAndEveryWrite) {
  ReadAll(z, 50);
  struct Case {
    int64_t offset;
    gui::TSeekOrigin origin;
  };
  // The position is 50. A seek from the beginning to 50 itself is refused too, while an offset of
  // 0 from the current position is allowed elsewhere; a number outside the three origins fails as
  // well.
  for (const Case& c : {Case{-1, gui::soCurrent}, Case{50, gui::soBeginning}, Case{20, gui::soBeginning},
                        Case{-5, gui::soEnd}, Case{5, gui::soEnd}, Case{0, gui::TSeekOrigin(7)}}) {
    try {
      z.Seek(c.offset, c.origin);
      ADD_FAILURE() << "seek " << c.offset << " from " << int(c.origin) << " passed";
    } catch (const EZDecompressionError& e) {
      EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
    }
  }
  EXPECT_EQ(z.Position(), 50);
  try {
    z.Write("x", 1);
    ADD_FAILURE() << "write passed";
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "Invalid ZStream operation!");
  }
  EXPECT_THROW(z.WriteBuffer("x", 1), EZDecompressionError);
}

TEST(TZDecompressionStream, CorruptDataRaiseDataError) {
  std::string bytes = Compress(Sample(20000, 3));
  // Leaves the two zlib header bytes alone, so that the damage is met in the compressed data.
  for (size_t i = 10; i < 40; ++i) bytes[i] = char(bytes[i] ^ 0x5A);
  gui::TCustomMemoryStream source(bytes.data(), int64_t(bytes.size()));
  TZDecompressionStream z(source);
  std::string out(20000, '\0');
  try {
    z.Read(out.data(), int64_t(out.size()));
    FAIL() << "corrupt data read";
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "data error");
    EXPECT_EQ(e.ErrorCode(), Z_DATA_ERROR);
  }
}

TEST(TZDecompressionStream, ATruncatedSourceGivesAShortRead) {
  const std::string raw = Sample(20000, 4), whole = Compress(raw);
  const std::string bytes = whole.substr(0, whole.size() / 2);
  gui::TCustomMemoryStream source(bytes.data(), int64_t(bytes.size()));
  TZDecompressionStream z(source);
  std::string out(raw.size(), '\0');
  const int64_t got = z.Read(out.data(), int64_t(out.size()));
  EXPECT_GT(got, 0);
  EXPECT_LT(got, int64_t(raw.size()));
  EXPECT_EQ(out.substr(0, size_t(got)), raw.substr(0, size_t(got)));
  // Read reports a short count, whereas ReadBuffer raises when it cannot deliver all it was asked
  // for.
  EXPECT_THROW(z.ReadBuffer(out.data(), 10), gui::EReadError);
}

// Data that ask for a preset dictionary cannot be inflated here; they fail instead of
// asking forever.
TEST(TZDecompressionStream, DataNeedingADictionaryFail) {
  z_stream d{};
  ASSERT_EQ(deflateInit(&d, 6), Z_OK);
  const std::string dictionary = "abcdefgh", raw = Sample(1000, 5);
  // Has to come before the first deflate call, since the header written there then asks for the
  // dictionary.
  deflateSetDictionary(&d, reinterpret_cast<const Bytef*>(dictionary.data()), uInt(dictionary.size()));
  std::string bytes(2000, '\0');
  d.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  d.avail_in = uInt(raw.size());
  d.next_out = reinterpret_cast<Bytef*>(bytes.data());
  d.avail_out = uInt(bytes.size());
  ASSERT_EQ(deflate(&d, Z_FINISH), Z_STREAM_END);
  bytes.resize(d.total_out);
  deflateEnd(&d);

  gui::TCustomMemoryStream source(bytes.data(), int64_t(bytes.size()));
  TZDecompressionStream z(source);
  try {
    ReadAll(z, 10);
    FAIL() << "read without the dictionary";
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), "need dictionary");
    EXPECT_EQ(e.ErrorCode(), Z_NEED_DICT);
  }
}

TEST_F(FirstEntry, ReportsProgressAfterEveryRefill) {
  int calls = 0;
  z.OnProgress = [&](gui::TObject* sender) {
    EXPECT_EQ(sender, &z);
    ++calls;
  };
  ReadAll(z, int64_t(packed.First.size()));
  // Rounds up to whole blocks: 70000 compressed bytes would take 2 refills.
  EXPECT_EQ(calls, int((packed.C1.size() + 65535) / 65536));
}

TEST(EZLibError, CarriesZlibsTextAndTheCode) {
  const std::pair<int, const char*> texts[] = {{2, "need dictionary"}, {1, "stream end"},     {0, "ok"},
                                               {-1, "file error"},     {-2, "stream error"},  {-3, "data error"},
                                               {-4, "insufficient memory"}, {-5, "buffer error"}, {-6, "incompatible version"}};
  for (const auto& [code, text] : texts) {
    const EZLibError e(code);
    EXPECT_EQ(e.Message(), text);
    EXPECT_EQ(e.ErrorCode(), code);
  }
  // Z_STREAM_END is 1 and comes back as it is; the negative Z_MEM_ERROR raises.
  EXPECT_EQ(CheckInflateResult(Z_STREAM_END), Z_STREAM_END);
  EXPECT_THROW(CheckInflateResult(Z_MEM_ERROR), EZDecompressionError);
}

}  // namespace
}  // namespace graphics
