/*
 * Drives the file, buffered file, memory and string streams through the interface they share:
 * reading, writing, seeking, resizing and copying. Read reports a short count at the end of the
 * data, while ReadBuffer raises when it cannot deliver everything asked for. File tests work in a
 * temporary folder of their own, and failures are compared by exception type and mostly by exact
 * message. The buffered stream is checked step by step against the plain one on the same file.
 */
#include "platform/gui/streams/Streams.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/tests/TempDir.h"

namespace gui {
namespace {

using testing::TempDir;

// Returns the whole content whatever the position was, and leaves the position at the end.
// ReadBuffer raises if the stream delivers fewer bytes than its Size promises.
std::string ReadAll(TStream& stream) {
  std::string bytes(size_t(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
  return bytes;
}

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The product alone would repeat every 256 bytes, and the second term shifts it, so a block
  // copied from the wrong place is noticed. Index 0 gives 0, while index 256 gives 1792 + 1, which
  // is 1 in a byte.
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + i / 251);
  return bytes;
}

// Expects f to throw E with exactly the given message.
template <class E>
void ExpectRaises(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    // Reached when f returns normally. An exception of another type is not caught here and fails
    // the test by itself.
    ADD_FAILURE() << "nothing raised, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(FileStream, WritesSeeksAndReadsBack) {
  TempDir dir;
  const std::string name = dir / "data.bin";
  {
    TFileStream stream(name, fmCreate);
    EXPECT_EQ(stream.FileName(), name);
    stream.WriteBuffer("0123456789", 10);
    EXPECT_EQ(stream.Size(), 10);
    // Three back from 10 is 7 and two back from there is 5, so "ab" replaces the digits 5 and 6
    // and the position ends at 7.
    EXPECT_EQ(stream.Seek(-3, soEnd), 7);
    EXPECT_EQ(stream.Seek(-2, soFromCurrent), 5);
    stream.WriteBuffer("ab", 2);
    EXPECT_EQ(stream.Position(), 7);
  }
  // The block above has closed the writing stream by now, so this open, which denies other
  // writers, does not meet it.
  TFileStream stream(name, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(ReadAll(stream), "01234ab789");
  char buffer[8];
  stream.SetPosition(8);
  EXPECT_EQ(stream.Read(buffer, 8), 2);  // a short read is no error
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_EQ(stream.Seek(0, TSeekOrigin(3)), -1);
  // Opened for reading only, the file refuses writes.
  ExpectRaises<EWriteError>([&] { stream.WriteBuffer("x", 1); }, "Stream write error");
}

TEST(FileStream, SetSizeTruncatesAndExtends) {
  TempDir dir;
  TFileStream stream(dir.Write("f", "abcdef"), fmOpenReadWrite);
  stream.SetSize(3);
  EXPECT_EQ(ReadAll(stream), "abc");
  stream.SetSize(5);
  // The length is given because a plain literal would end at its first zero byte.
  EXPECT_EQ(ReadAll(stream), std::string("abc\0\0", 5));
}

TEST(FileStream, FailuresNameTheFileAndTheReason) {
  TempDir dir;
  const std::string file = dir.Write("file.txt", "x");
  const std::string missing = dir / "missing.txt";
  const std::string folder = dir / "x.jpg";
  const std::string inMissingFolder = dir / "nowhere/new.txt";
  mkdir(folder.c_str(), 0755);

  ExpectRaises<EFOpenError>([&] { TFileStream(missing, fmOpenRead); },
                            "Cannot open file \"" + missing + "\". No such file or directory");
  // Linux opens folders like files; the stream must not.
  for (uint16_t mode : {fmOpenRead, uint16_t(fmOpenRead | fmShareDenyWrite), fmOpenReadWrite})
    ExpectRaises<EFOpenError>([&] { TFileStream(folder, mode); },
                              "Cannot open file \"" + folder + "\". Is a directory");
  // The file exists, so the failure comes from the mode: 3 is none of the three access modes.
  ExpectRaises<EFOpenError>([&] { TFileStream(file, 3); }, "Cannot open file \"" + file + "\". Invalid argument");
  ExpectRaises<EFCreateError>([&] { TFileStream(inMissingFolder, fmCreate); },
                              "Cannot create file \"" + inMissingFolder + "\". No such file or directory");
  ExpectRaises<EFCreateError>([&] { TFileStream(folder, fmCreate); },
                              "Cannot create file \"" + folder + "\". Is a directory");
  // Both are stream errors, as callers that catch the family expect.
  EXPECT_THROW(TFileStream(missing, fmOpenRead), EStreamError);
}

// A FIFO, with or without a writer, a socket and a device are no files to read: opening
// them for reading fails at once (a read could wait for good). Writing only reaches them.
TEST(FileStream, ModesThatReadOpenRegularFilesOnly) {
  TempDir dir;
  const std::string fifo = dir / "pipe.jpg", heldFifo = dir / "held.png", socketPath = dir / "socket.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(heldFifo.c_str(), 0644), 0);
  // Opening a FIFO for both directions does not wait for a partner on Linux. While this descriptor
  // is open, a reader finds no end of file and would wait for data.
  const int writer = open(heldFifo.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never writes
  ASSERT_GE(writer, 0);
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly smaller, so that the terminator copied by strcpy fits into the fixed array as well.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding creates the socket's entry in the folder; nothing needs to listen for the open to be
  // tried.
  ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string link = dir / "zero.tga";
  // The link has an ordinary name but leads to a device, so the kind of the target must decide,
  // not the name or the link.
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);

  for (const std::string& path : {fifo, heldFifo, socketPath, link, std::string("/dev/null")}) {
    const std::string message = "Cannot open file \"" + path + "\". No such device or address";
    ExpectRaises<EFOpenError>([&] { TBufferedFileStream stream(path); }, message);
    for (uint16_t mode : {uint16_t(fmOpenRead | fmShareDenyWrite), fmOpenReadWrite})
      ExpectRaises<EFOpenError>([&] { TFileStream stream(path, mode); }, message);
  }
  TFileStream devNull("/dev/null", fmOpenWrite);
  EXPECT_EQ(devNull.Write("abc", 3), 3);
  TFileStream created("/dev/null", fmCreate);
  EXPECT_EQ(created.Write("abc", 3), 3);
  close(server);
  close(writer);
}

// Every step seeks, then reads; the buffered stream must answer each as the plain one does.
// Its size, asked between the steps, moves nothing.
TEST(BufferedFileStream, ReadsAndSeeksAsTheUnbufferedStreamDoes) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(1000);
  const std::string name = dir.Write("data.bin", std::string(bytes.begin(), bytes.end()));
  struct Step {
    TSeekOrigin Origin;
    int64_t Offset, Count;
  };
  const Step steps[] = {
      {soCurrent, 0, 10},         // fills the buffer
      {soCurrent, 0, 60},         // across its end
      {soCurrent, -30, 5},        // back into it
      {soBeginning, 5, 200},      // larger than the buffer: straight from the file
      {soCurrent, 0, 3},          // after that
      {soEnd, -10, 20},           // a short read at the end
      {soEnd, 5, 4},              // beyond the end: nothing
      {soBeginning, -1, 1},       // refused, the position kept
      {soCurrent, -2000, 1},      // refused
      {TSeekOrigin(3), 0, 1},     // no such origin
      {soBeginning, 990, 63},     // the last buffer holds less than asked
      {soCurrent, -100, 100},     // inside what was read straight
      {soBeginning, 0, 1000},     // all of it
  };
  TFileStream plain(name, fmOpenRead);
  // A buffer of 64 bytes is small against the 1000 byte file, so the steps can cross its end, go
  // back into it and ask for more than it holds.
  TBufferedFileStream buffered(name, 64);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    // Compares the returned position too, including the -1 of a refused seek, after which both
    // streams must go on from where they were.
    EXPECT_EQ(buffered.Seek(s.Offset, s.Origin), plain.Seek(s.Offset, s.Origin)) << i;
    std::string want(size_t(s.Count), '\0'), got(size_t(s.Count), '\0');
    const int64_t n = plain.Read(want.data(), s.Count);
    EXPECT_EQ(buffered.Read(got.data(), s.Count), n) << i;
    // Just the n bytes that were read are compared, because a short read leaves the rest of the
    // strings as they were filled.
    EXPECT_EQ(got.substr(0, size_t(n)), want.substr(0, size_t(n))) << i;
    EXPECT_EQ(buffered.Position(), plain.Position()) << i;
    EXPECT_EQ(buffered.Size(), 1000) << i;
  }
  EXPECT_EQ(buffered.Size(), 1000);
  EXPECT_EQ(buffered.Position(), plain.Position());
  ExpectRaises<EWriteError>([&] { buffered.WriteBuffer("x", 1); }, "Stream write error");
  const std::string missing = dir / "missing.png";
  ExpectRaises<EFOpenError>([&] { TBufferedFileStream{missing}; },
                            "Cannot open file \"" + missing + "\". No such file or directory");
}

TEST(Stream, ReadBufferPastTheEndRaises) {
  TempDir dir;
  TFileStream file(dir.Write("f", "abc"), fmOpenRead);
  TMemoryStream memory;
  memory.WriteBuffer("abc", 3);
  for (TStream* stream : {static_cast<TStream*>(&file), static_cast<TStream*>(&memory)}) {
    char buffer[4];
    stream->SetPosition(1);
    // At position 1 of 3 there are 2 bytes left, one fewer than asked.
    ExpectRaises<EReadError>([&] { stream->ReadBuffer(buffer, 3); }, "Stream read error");
    stream->SetPosition(0);
    stream->ReadBuffer(buffer, 3);
    // The position is at the end here, and asking for 0 bytes must still not raise.
    stream->ReadBuffer(buffer, 0);  // nothing asked, nothing missing
  }
}

TEST(Stream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
  const std::vector<uint8_t> bytes = Pattern(200000);  // several copy blocks
  TMemoryStream source;
  source.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  // The source stands at its end, so a copy from the current position would bring nothing. A count
  // of 0 has to go back to the start first.
  ASSERT_EQ(source.Position(), int64_t(bytes.size()));
  TMemoryStream target;
  target.WriteBuffer("head", 4);
  EXPECT_EQ(target.CopyFrom(source, 0), int64_t(bytes.size()));
  ASSERT_EQ(target.Size(), int64_t(bytes.size()) + 4);
  // Skips the 4 bytes of "head", which stay in front because the copy is written at the target's
  // position.
  EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(target.Memory()) + 4, bytes.data(), bytes.size()), 0);
}

TEST(Stream, CopyFromCountCopiesFromTheCurrentPosition) {
  TStringStream source("0123456789");
  source.SetPosition(3);
  TStringStream target;
  EXPECT_EQ(target.CopyFrom(source, 4), 4);
  EXPECT_EQ(target.DataString(), "3456");
  // The first copy moved the source from 3 to 7, which leaves "789".
  EXPECT_THROW(target.CopyFrom(source, 4), EReadError);  // only 3 bytes left
  EXPECT_THROW(target.CopyFrom(source, -1), EReadError);
}

TEST(MemoryStream, WritingBeyondTheEndZeroFillsTheGap) {
  TMemoryStream stream;
  stream.WriteBuffer("stale bytes", 11);
  stream.SetSize(2);  // the old bytes stay in the buffer
  // Seeking past the end does not change the size; the write that follows does. It puts Z at index
  // 8 and must clear indexes 2 to 7, where "ale by" from the first write would otherwise show
  // through.
  EXPECT_EQ(stream.Seek(8, soBeginning), 8);
  stream.WriteBuffer("Z", 1);
  EXPECT_EQ(ReadAll(stream), std::string("st\0\0\0\0\0\0Z", 9));
  stream.SetSize(1);
  stream.SetSize(4);  // growing by SetSize zero-fills as well
  EXPECT_EQ(ReadAll(stream), std::string("s\0\0\0", 4));
}

TEST(MemoryStream, CapacityGrowsInEightKilobyteSteps) {
  TMemoryStream stream;
  const struct {
    int64_t size, capacity;
  } cases[] = {{1, 8192}, {8192, 8192}, {8193, 16384}, {100, 8192}, {0, 0}};
  // The capacity is the size rounded up to a multiple of 8192, so 8193 takes two steps. It also
  // shrinks again, and a size of 0 releases the buffer.
  for (const auto& c : cases) {
    stream.SetSize(c.size);
    EXPECT_EQ(stream.Capacity(), c.capacity) << c.size;
    EXPECT_EQ(stream.Size(), c.size);
  }
  // Appending a byte at a time stays linear: capacity grows by at least a quarter.
  for (int i = 0; i < 100000; ++i) stream.WriteBuffer("x", 1);
  EXPECT_EQ(stream.Size(), 100000);
  EXPECT_LT(stream.Capacity(), 2 * 100000);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.Capacity(), 0);
  EXPECT_EQ(stream.Memory(), nullptr);
}

TEST(MemoryStream, SetSizeKeepsThePositionInside) {
  TMemoryStream stream;
  stream.WriteBuffer("0123456789", 10);
  stream.SetSize(4);
  // The write left the position at 10, and shrinking to 4 pulls it back to the new end. A position
  // that is already inside stays where it is.
  EXPECT_EQ(stream.Position(), 4);
  stream.SetPosition(2);
  stream.SetSize(8);
  EXPECT_EQ(stream.Position(), 2);
}

TEST(MemoryStream, SeekAllowsAnyPositionButNeverOverflows) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  char c;
  // Five back from the end of 3 is -2, which is accepted as a position, but reading or writing
  // there moves 0 bytes.
  EXPECT_EQ(stream.Seek(-5, soEnd), -2);
  EXPECT_EQ(stream.Read(&c, 1), 0);
  EXPECT_EQ(stream.Write("x", 1), 0);
  EXPECT_EQ(stream.Seek(100, soBeginning), 100);
  EXPECT_EQ(stream.Read(&c, 1), 0);
  // 100 plus INT64_MAX does not fit in 64 bits, so the seek is refused and the position stays at
  // 100.
  EXPECT_EQ(stream.Seek(INT64_MAX, soCurrent), -1);
  EXPECT_EQ(stream.Position(), 100);
  EXPECT_EQ(stream.Seek(0, TSeekOrigin(7)), -1);
  EXPECT_EQ(stream.Size(), 3);
}

TEST(MemoryStream, RunningOutOfMemoryRaises) {
  const std::string message = "Out of memory while expanding memory stream";
  TMemoryStream stream;
  ExpectRaises<EStreamError>([&] { stream.SetSize(INT64_MAX); }, message);
  // Seeking there is allowed, but the end of a 10 byte write would lie beyond INT64_MAX. The write
  // must raise without changing the size.
  stream.SetPosition(INT64_MAX - 2);
  ExpectRaises<EStreamError>([&] { stream.Write("0123456789", 10); }, message);
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_THROW(stream.SetSize(-1), EStreamError);
}

TEST(MemoryStream, LoadsAndSavesStreamsAndFiles) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(70000);
  TMemoryStream original;
  original.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  original.SaveToFile(dir / "saved.bin");

  TMemoryStream loaded;
  // Gives the stream content and a position at 26, so loading has to replace both instead of
  // adding to them.
  loaded.WriteBuffer("old content that is longer", 26);
  loaded.LoadFromFile(dir / "saved.bin");
  ASSERT_EQ(loaded.Size(), int64_t(bytes.size()));
  EXPECT_EQ(std::memcmp(loaded.Memory(), bytes.data(), bytes.size()), 0);

  TStringStream text("from a string");
  text.SetPosition(5);  // loading reads the source from its start
  loaded.LoadFromStream(text);
  EXPECT_EQ(ReadAll(loaded), "from a string");
  TStringStream copy;
  // ReadAll left the position at the end, yet the whole text is saved, so saving does not start
  // from the current position.
  loaded.SaveToStream(copy);
  EXPECT_EQ(copy.DataString(), "from a string");

  EXPECT_THROW(loaded.LoadFromFile(dir / "missing"), EFOpenError);
  EXPECT_THROW(loaded.SaveToFile(dir / "missing/x"), EFCreateError);
}

TEST(CustomMemoryStream, ReadsBorrowedBytesAndRefusesWrites) {
  static const char bytes[] = "resource";
  TCustomMemoryStream stream(bytes, 8);
  // The same address comes back, so the bytes are borrowed and not copied. They have to outlive
  // the stream.
  EXPECT_EQ(stream.Memory(), bytes);
  EXPECT_EQ(stream.Size(), 8);
  EXPECT_EQ(ReadAll(stream), "resource");
  stream.SetPosition(2);
  TStringStream rest;
  rest.CopyFrom(stream, 6);
  EXPECT_EQ(rest.DataString(), "source");
  ExpectRaises<EStreamError>([&] { stream.Write("x", 1); }, "Can't write to a read-only resource stream");
  EXPECT_STREQ(bytes, "resource");
}

TEST(StringStream, ReadsAndWritesText) {
  TStringStream stream("Hello, world");
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(stream.ReadString(5), "Hello");
  // Asking for more than is left returns the rest, and at the end an empty string, without
  // raising.
  EXPECT_EQ(stream.ReadString(100), ", world");
  EXPECT_EQ(stream.ReadString(1), "");
  stream.SetPosition(7);
  stream.WriteString("W");  // overwrites in place, keeps what follows
  EXPECT_EQ(stream.DataString(), "Hello, World");
  // Two past the end of 12 is 14. Writing there fills indexes 12 and 13 with zeros and makes the
  // text 15 bytes long.
  stream.Seek(2, soEnd);
  stream.WriteString("!");
  EXPECT_EQ(stream.DataString(), std::string("Hello, World\0\0!", 15));
  // A position before the start is accepted, and reading from it gives an empty string.
  stream.SetPosition(-1);
  EXPECT_EQ(stream.ReadString(3), "");
  EXPECT_EQ(TStringStream().DataString(), "");
}

}  // namespace
}  // namespace gui
