// Streams across the interface boundary: a class library stream seen as an IStream, an
// IStream read and written as a class library stream, and the two stacked.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/streams/StreamAdapters.h"

namespace gui {
namespace {

using namespace win;

// Seek takes its distance as a LARGE_INTEGER, which has no conversion from a plain integer, so
// this wraps the value for the calls below.
LARGE_INTEGER Move(int64_t Value) {
  LARGE_INTEGER move;
  move.QuadPart = Value;
  return move;
}

TEST(StreamAdapter, ReadsWritesAndSeeksTheStreamItWraps) {
  TStringStream stream("hello world");
  ComPtr<IStream> adapter(new TStreamAdapter(&stream));
  char buffer[32] = {};
  ULONG done = 0;
  EXPECT_EQ(adapter->Read(buffer, 5, &done), S_OK);
  EXPECT_EQ(std::string(buffer, done), "hello");
  ULARGE_INTEGER position{};
  // Five back from the end of 11 bytes is position 6, the start of "world". Writing 6 bytes there
  // replaces those 5 and makes the stream one byte longer.
  EXPECT_EQ(adapter->Seek(Move(-5), STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position.QuadPart, 6u);
  EXPECT_EQ(adapter->Write("there!", 6, &done), S_OK);
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(stream.DataString(), "hello there!");
  // Fewer bytes than asked at the end is no failure.
  EXPECT_EQ(adapter->Seek(Move(10), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(adapter->Read(buffer, 20, &done), S_OK);
  // The stream is 12 bytes long at this point, so from position 10 there are 2 left.
  EXPECT_EQ(done, 2u);
  ULARGE_INTEGER size;
  size.QuadPart = 5;
  EXPECT_EQ(adapter->SetSize(size), S_OK);
  EXPECT_EQ(stream.DataString(), "hello");
  STATSTG stat;
  EXPECT_EQ(adapter->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.cbSize.QuadPart, 5u);
}

TEST(StreamAdapter, FailuresComeBackAsCodes) {
  const char memory[] = "fixed";
  TCustomMemoryStream readOnly(memory, 5);
  ComPtr<IStream> adapter(new TStreamAdapter(&readOnly));
  // Starts at 7 so that the 0 expected below must have been stored by the failing call.
  ULONG done = 7;
  EXPECT_EQ(adapter->Write("x", 1, &done), STG_E_ACCESSDENIED);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(adapter->Read(nullptr, 1, &done), STG_E_INVALIDPOINTER);
  // 7 is none of the three seek origins an IStream knows.
  EXPECT_EQ(adapter->Seek(Move(0), 7, nullptr), STG_E_INVALIDFUNCTION);
  ULARGE_INTEGER size;
  size.QuadPart = 2;
  EXPECT_EQ(adapter->SetSize(size), E_FAIL);  // a stream of fixed size
  // A non-null start value shows that Clone clears the pointer when it fails. The value is never
  // dereferenced.
  IStream* clone = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(adapter->Clone(&clone), E_NOTIMPL);
  EXPECT_EQ(clone, nullptr);
  EXPECT_STREQ(memory, "fixed");
}

TEST(StreamAdapter, AnOwnedStreamGoesWithTheAdapter) {
  // Adds one to the caller's counter when destroyed, which makes the moment of release visible.
  struct TCounted : TMemoryStream {
    int* Count;
    explicit TCounted(int* C) : Count(C) {}
    ~TCounted() override { ++*Count; }
  };
  int freed = 0;
  {
    ComPtr<IStream> owned(new TStreamAdapter(new TCounted(&freed), soOwned));
    TCounted kept(&freed);
    ComPtr<IStream> borrowed(new TStreamAdapter(&kept));
    // Releases the borrowing adapter while its stream is still in scope; the count must stay at 0.
    borrowed = nullptr;
    EXPECT_EQ(freed, 0);
  }
  EXPECT_EQ(freed, 2);  // the owned one with its adapter, the kept one with its scope
}

TEST(OleStream, ReadsAndWritesAGlobalMemoryStream) {
  ComPtr<IStream> global;
  // TRUE lets the stream free its memory block when the last reference goes.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, global.GetAddressOf()), S_OK);
  TOleStream stream(global.Get());
  stream.WriteBuffer("node data", 9);
  EXPECT_EQ(stream.Size(), 9);
  EXPECT_EQ(stream.Position(), 9);
  stream.SetPosition(5);
  char buffer[16] = {};
  // From position 5 of 9 there are 4 bytes left. The zeroed buffer ends the text for the string
  // comparison.
  EXPECT_EQ(stream.Read(buffer, 16), 4);
  EXPECT_STREQ(buffer, "data");
  stream.SetSize(4);
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_EQ(stream.Seek(-1, soBeginning), -1);  // refused by the interface
  // One tebibyte is more than the memory stream can provide, and the error code comes back as an
  // exception. The cast is needed because shifting a plain int by 40 is undefined.
  EXPECT_THROW(stream.SetSize(int64_t(1) << 40), EWriteError);
}

TEST(OleStream, StackedOverAnAdapterReachesTheFirstStream) {
  TStringStream inner("abcdef");
  ComPtr<IStream> adapter(new TStreamAdapter(&inner));
  TOleStream outer(adapter.Get());
  outer.SetPosition(2);
  char buffer[8] = {};
  outer.ReadBuffer(buffer, 3);
  EXPECT_STREQ(buffer, "cde");
  // The read left the position at 5, so X replaces the f and Y extends the stream. The position is
  // then 7, the end, and reading one more byte raises.
  outer.WriteBuffer("XY", 2);
  EXPECT_EQ(inner.DataString(), "abcdeXY");
  EXPECT_THROW(outer.ReadBuffer(buffer, 1), EReadError);
}

}  // namespace
}  // namespace gui
