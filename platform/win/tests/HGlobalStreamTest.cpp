// Streams over global memory blocks.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/com/ComObject.h"
#include "platform/win/com/Stream.h"
#include "platform/win/tests/ComTestSupport.h"

namespace win {
namespace {

LARGE_INTEGER Offset(int64_t value) {
  LARGE_INTEGER offset;
  offset.QuadPart = value;
  return offset;
}

// A move of zero from the current position reports where the stream stands without changing it.
uint64_t Position(IStream* stream) {
  ULARGE_INTEGER at{};
  stream->Seek(Offset(0), STREAM_SEEK_CUR, &at);
  return at.QuadPart;
}

// Reads at most 64 bytes from the current position and moves past them, so longer content comes
// back cut off. Callers seek first when they want the start.
std::string ReadAll(IStream* stream) {
  std::string bytes(64, '\0');
  ULONG read = 0;
  EXPECT_EQ(stream->Read(bytes.data(), ULONG(bytes.size()), &read), S_OK);
  bytes.resize(read);
  return bytes;
}

TEST(HGlobalStream, WritesGrowTheBlockAndReadBack) {
  ComPtr<IStream> stream;
  // With no block given, the stream makes its own, and TRUE ties that block's life to the
  // stream's.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf()), S_OK);
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream.Get(), &block), S_OK);
  EXPECT_EQ(GlobalSize(block), 0u);

  std::string big(100000, 'x');
  ULONG written = 0;
  ASSERT_EQ(stream->Write("head", 4, &written), S_OK);
  ASSERT_EQ(stream->Write(big.data(), ULONG(big.size()), &written), S_OK);
  EXPECT_EQ(written, big.size());
  EXPECT_EQ(GlobalSize(block), 100004u);  // same handle, grown
  EXPECT_EQ(Position(stream.Get()), 100004u);

  ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
  std::string back(100004, '\0');
  ULONG read = 0;
  ASSERT_EQ(stream->Read(back.data(), ULONG(back.size()), &read), S_OK);
  EXPECT_EQ(read, 100004u);
  EXPECT_EQ(back, "head" + big);
  // At the end a read gives nothing and succeeds.
  EXPECT_EQ(ReadAll(stream.Get()), "");

  STATSTG stat;
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 100004u);

  // Shrinking keeps the front of the block: the first two bytes of "head" remain. The position is
  // set to 0 afterwards, so the read doesn't depend on where SetSize leaves it.
  ULARGE_INTEGER size{};
  size.QuadPart = 2;
  ASSERT_EQ(stream->SetSize(size), S_OK);
  ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(ReadAll(stream.Get()), "he");
}

TEST(HGlobalStream, SeekStaysWithinZeroAndFourGigabytes) {
  HGLOBAL block = test::BlockOf("0123456789");
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, stream.ReleaseAndGetAddressOf()), S_OK);
  ULARGE_INTEGER at{};
  // Three back from the end of 10 bytes is 7. The read that follows leaves the position at 10,
  // which the refused seeks below start from.
  ASSERT_EQ(stream->Seek(Offset(-3), STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 7u);
  EXPECT_EQ(ReadAll(stream.Get()), "789");

  // Size and position are both 10 here, so -11 from either lands on -1. From the end, 0xFFFFFFFF -
  // 9 gives exactly 2^32, one past the last position allowed. INT64_MAX plus 10 would overflow a
  // signed sum, and origin 3 is none of the three seek origins.
  const struct {
    int64_t move;
    DWORD origin;
  } refused[] = {
      {-1, STREAM_SEEK_SET}, {-11, STREAM_SEEK_END}, {-11, STREAM_SEEK_CUR}, {int64_t(1) << 32, STREAM_SEEK_SET},
      {0xFFFFFFFF - 9, STREAM_SEEK_END}, {INT64_MIN, STREAM_SEEK_CUR}, {INT64_MAX, STREAM_SEEK_END}, {0, 3},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(stream->Seek(Offset(c.move), c.origin, &at), STG_E_INVALIDFUNCTION) << c.move << " from " << c.origin;
    // A refused seek must leave the position alone, or the next relative case would start from
    // somewhere else.
    EXPECT_EQ(Position(stream.Get()), 10u);
  }
  // The last position below 4 GiB can be reached; a write from there cannot fit.
  ASSERT_EQ(stream->Seek(Offset(0xFFFFFFFF), STREAM_SEEK_SET, &at), S_OK);
  // Starts non-zero to show that a failed write reports 0 bytes and doesn't leave the count
  // untouched.
  ULONG written = 7;
  EXPECT_EQ(stream->Write("ab", 2, &written), STG_E_MEDIUMFULL);
  EXPECT_EQ(written, 0u);
  ULARGE_INTEGER size{};
  size.QuadPart = uint64_t(1) << 32;
  EXPECT_EQ(stream->SetSize(size), STG_E_INVALIDFUNCTION);

  // Past the end: reads give nothing, a write fills the gap.
  ASSERT_EQ(stream->Seek(Offset(12), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(ReadAll(stream.Get()), "");
  // Writing one byte at 12 in a 10-byte block makes it 13 long. Bytes 10 and 11 are the gap, and
  // their content is not checked.
  ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
  EXPECT_EQ(GlobalSize(block), 13u);
  EXPECT_EQ(test::BytesOf(block).substr(0, 10), "0123456789");
  EXPECT_EQ(test::BytesOf(block)[12], '!');

  // Drops the only reference. The block was passed with FALSE, so it outlives the stream and the
  // test frees it; GlobalFree returns null on success.
  stream.Reset();
  EXPECT_EQ(GlobalSize(block), 13u);  // not deleted on release
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(HGlobalStream, ClonesShareTheBlockWhichGoesWithTheLastStream) {
  HGLOBAL block = test::BlockOf("abc");
  ComPtr<IStream> stream, clone;
  ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, stream.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(stream->Seek(Offset(1), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(stream->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  // The clone starts at the original's position, but from then on each has its own. After the
  // clone writes at the end, the original still reads from 1 and sees the new bytes.
  EXPECT_EQ(Position(clone.Get()), 1u);
  ASSERT_EQ(clone->Seek(Offset(0), STREAM_SEEK_END, nullptr), S_OK);
  ASSERT_EQ(clone->Write("def", 3, nullptr), S_OK);
  EXPECT_EQ(ReadAll(stream.Get()), "bcdef");

  // CopyTo from a stream into its own clone.
  ASSERT_EQ(stream->Seek(Offset(0), STREAM_SEEK_SET, nullptr), S_OK);
  // The source reads from 0 while the clone stands at 6, so "ab" lands at the end and the shared
  // block grows from 6 to 8 bytes during the copy.
  ULARGE_INTEGER bytes{}, read{}, written{};
  bytes.QuadPart = 2;
  ASSERT_EQ(stream->CopyTo(clone.Get(), bytes, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 2u);
  EXPECT_EQ(written.QuadPart, 2u);
  EXPECT_EQ(test::BytesOf(block), "abcdefab");

  stream.Reset();
  EXPECT_EQ(GlobalSize(block), 8u);
  clone.Reset();
  EXPECT_EQ(GlobalSize(block), 0u);  // freed with the last stream
  // GlobalFree hands the handle back when it fails, which confirms that the block had already
  // gone.
  EXPECT_EQ(GlobalFree(block), block);
}

TEST(HGlobalStream, RefusesBadBlocksAndForeignStreams) {
  // Any non-null value will do. It is never followed, and only shows that the failed call sets the
  // result to null.
  IStream* stream = reinterpret_cast<IStream*>(&stream);
  HGLOBAL dead = GlobalAlloc(GHND, 4);
  GlobalFree(dead);
  EXPECT_EQ(CreateStreamOnHGlobal(dead, FALSE, &stream), E_INVALIDARG);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, nullptr), E_INVALIDARG);

  // The stale handle serves as a non-null start, so the null below must come from the call.
  HGLOBAL block = dead;
  EXPECT_EQ(GetHGlobalFromStream(nullptr, &block), E_INVALIDARG);
  EXPECT_EQ(block, nullptr);
}

}  // namespace
}  // namespace win
