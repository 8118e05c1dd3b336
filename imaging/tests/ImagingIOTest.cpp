// The I/O tables over files, streams and memory, and the block buffer under files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <thread>

#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingIO.h"
#include "imaging/ImagingPortableMaps.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using gui::testing::TempDir;

namespace {

TImagingIOTable Current(void (*select)()) {
  select();
  TImagingIOTable io;
  GetCurrentIO(io);
  return io;
}

std::string Pattern(size_t size, int seed = 1) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = char((i * 31 + size_t(seed) * 7) % 251);
  return s;
}

// A file opened through the buffered-file table, released at the end of the scope.
struct FileHandle {
  TImagingIOTable io = Current(SelectFileIO);
  TImagingHandle handle;
  FileHandle(const std::string& name, bool target)
      : handle(target ? io.OpenTarget(const_cast<char*>(name.c_str())) : io.OpenSource(const_cast<char*>(name.c_str()))) {}
  ~FileHandle() { Close(); }
  void Close() {
    if (handle) io.ReleaseHandle(std::exchange(handle, nullptr));
  }
};

}  // namespace

TEST(BufferedFile, ReadsAreCutAtTheEnd) {
  TempDir dir;
  const std::string name = dir.Write("f.bin", Pattern(500));
  FileHandle f(name, false);
  char buffer[10];
  EXPECT_EQ(f.io.SeekTo(f.handle, -4, SeekFromEnd), 496);
  EXPECT_EQ(f.io.ReadBytes(f.handle, buffer, 10), 4);
  EXPECT_EQ(std::string(buffer, 4), Pattern(500).substr(496));
  EXPECT_TRUE(f.io.AtEnd(f.handle));
  EXPECT_EQ(f.io.ReadBytes(f.handle, buffer, 10), 0);
  // Beyond the end reads nothing either.
  EXPECT_EQ(f.io.SeekTo(f.handle, 600, SeekFromBeginning), 600);
  EXPECT_EQ(f.io.ReadBytes(f.handle, buffer, 10), 0);
}

TEST(BufferedFile, SourceSizeKeepsThePosition) {
  TempDir dir;
  FileHandle f(dir.Write("f.bin", Pattern(500)), false);
  f.io.SeekTo(f.handle, 10, SeekFromBeginning);
  EXPECT_EQ(SourceSize(f.io, f.handle), 500);
  EXPECT_EQ(f.io.CurrentPosition(f.handle), 10);
}

TEST(BufferedFile, WritesWholeBlocksAndTheRestAtTheClose) {
  TempDir dir;
  const std::string name = dir / "new.bin";
  const std::string data = Pattern(20000);
  FileHandle f(name, true);
  EXPECT_EQ(f.io.WriteBytes(f.handle, data.data(), 20000), 20000);
  EXPECT_EQ(std::filesystem::file_size(name), 16384u);
  f.Close();
  EXPECT_EQ(ReadFileBytes(name), data);
}

TEST(BufferedFile, WritingInsideAFileChangesOnlyThoseBytes) {
  TempDir dir;
  std::string data = Pattern(100);
  const std::string name = dir.Write("f.bin", data);
  {
    gui::TFileStream file(name, gui::fmOpenReadWrite);
    TBufferedStream buffered(file);
    buffered.Seek(5, SeekFromBeginning);
    EXPECT_EQ(buffered.Write("xy", 2), 2);
  }
  data.replace(5, 2, "xy");
  EXPECT_EQ(ReadFileBytes(name), data);
}

TEST(BufferedFile, GapsLeftBySeekingPastTheEndAreZeros) {
  TempDir dir;
  const std::string name = dir / "gap.bin";
  const std::string head(16484, '\xAA');
  {
    gui::TFileStream file(name, gui::fmCreate);
    TBufferedStream buffered(file);
    buffered.Write(head.data(), int64_t(head.size()));
    // Block 0 back in the buffer, full of 0xAA, before writing where nothing was.
    char byte;
    buffered.Seek(0, SeekFromBeginning);
    ASSERT_EQ(buffered.Read(&byte, 1), 1);
    buffered.Seek(40000, SeekFromBeginning);
    buffered.Write("!", 1);
    // And inside the last block, beyond what it held.
    buffered.Seek(40100, SeekFromBeginning);
    buffered.Write("?", 1);
  }
  std::string expected = head + std::string(40000 - head.size(), '\0') + "!" + std::string(99, '\0') + "?";
  EXPECT_EQ(ReadFileBytes(name), expected);
}

TEST(BufferedFile, MixedSeeksReadsAndWritesMatchAPlainModel) {
  TempDir dir;
  const std::string name = dir.Write("m.bin", Pattern(30000));
  std::string model = Pattern(30000);
  uint32_t state = 12345;
  const auto next = [&](uint32_t limit) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % limit;
  };
  {
    gui::TFileStream file(name, gui::fmOpenReadWrite);
    TBufferedStream buffered(file);
    for (int step = 0; step < 400; ++step) {
      const int64_t position = next(70000);
      const int64_t count = next(3) == 0 ? next(40000) : next(300);
      ASSERT_EQ(buffered.Seek(position, SeekFromBeginning), position);
      if (next(2)) {
        const std::string bytes = Pattern(size_t(count), step);
        ASSERT_EQ(buffered.Write(bytes.data(), count), count);
        if (model.size() < size_t(position)) model.resize(size_t(position), '\0');
        model.replace(size_t(position), std::min(size_t(count), model.size() - size_t(position)), bytes);
      } else {
        std::string bytes(size_t(count), '\0');
        const int64_t expected = std::clamp<int64_t>(int64_t(model.size()) - position, 0, count);
        ASSERT_EQ(buffered.Read(bytes.data(), count), expected) << "step " << step;
        ASSERT_EQ(bytes.substr(0, size_t(expected)), model.substr(size_t(position), size_t(expected))) << "step " << step;
      }
      ASSERT_EQ(buffered.Size(), int64_t(model.size()));
    }
  }
  EXPECT_EQ(ReadFileBytes(name), model);
}

TEST(BufferedFile, Errors) {
  TempDir dir;
  gui::TFileStream file(dir.Write("f.bin", "abc"), gui::fmOpenRead);
  TBufferedStream buffered(file);
  gui::testing::ExpectRaises<gui::Exception>([&] { buffered.Seek(0, 3); }, "TBufferedStream.Seek: invalid origin");
  EXPECT_EQ(buffered.Seek(-1, SeekFromBeginning), -1);
  // The file cannot be written: the block goes out when the buffer moves on.
  buffered.Write("x", 1);
  gui::testing::ExpectRaises<gui::Exception>([&] { buffered.Seek(TBufferedStream::BlockSize, SeekFromBeginning); },
                                             "TBufferedStream.WriteBuffer: write failed");

  const TImagingIOTable io = Current(SelectFileIO);
  std::string missing = dir / "missing.bin";
  EXPECT_THROW(io.OpenSource(missing.data()), gui::EFOpenError);
}

TEST(StreamIO, WorksOnThePlatformStream) {
  gui::TMemoryStream stream;
  const TImagingIOTable io = Current(SelectStreamIO);
  TImagingHandle handle = io.OpenTarget(&stream);
  EXPECT_EQ(handle, &stream);
  EXPECT_EQ(io.WriteBytes(handle, "hello", 5), 5);
  EXPECT_TRUE(io.AtEnd(handle));
  EXPECT_EQ(io.SeekTo(handle, -4, SeekFromEnd), 1);
  EXPECT_EQ(io.SeekTo(handle, 1, SeekFromCurrent), 2);
  EXPECT_EQ(io.SeekTo(handle, 0, 7), -1);
  char buffer[8];
  EXPECT_EQ(io.ReadBytes(handle, buffer, 8), 3);
  EXPECT_EQ(std::string(buffer, 3), "llo");
  EXPECT_EQ(io.CurrentPosition(handle), 5);
  EXPECT_EQ(SourceSize(io, io.OpenSource(&stream)), 5);
  io.ReleaseHandle(handle);
  EXPECT_EQ(Contents(stream), "hello");  // the stream is not the handle's to free
}

TEST(MemoryIO, ReadsAndWritesStayInsideTheBlock) {
  uint8_t block[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  TMemoryIORec rec{block, 0, 6};
  const TImagingIOTable io = Current(SelectMemoryIO);
  TImagingHandle handle = io.OpenSource(&rec);
  char buffer[8];
  EXPECT_EQ(io.SeekTo(handle, 4, SeekFromBeginning), 4);
  EXPECT_EQ(io.ReadBytes(handle, buffer, 8), 2);
  EXPECT_TRUE(io.AtEnd(handle));
  EXPECT_EQ(io.SeekTo(handle, -3, SeekFromEnd), 3);
  EXPECT_EQ(io.WriteBytes(handle, "XYZW", 4), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 6), "abcXYZ");
  EXPECT_EQ(io.SeekTo(handle, 20, SeekFromBeginning), 20);
  EXPECT_EQ(io.ReadBytes(handle, buffer, 8), 0);
  EXPECT_EQ(io.WriteBytes(handle, "Q", 1), 0);
  EXPECT_EQ(io.SeekTo(handle, -1, SeekFromBeginning), -1);
  EXPECT_EQ(io.SeekTo(handle, 0, 3), -1);
  EXPECT_EQ(SourceSize(io, handle), 6);
  io.ReleaseHandle(handle);
}

// A file table of a program's own: the buffered-file table's procedures, counting opens.
namespace {
TImagingIOTable Buffered;
int OwnOpens = 0;
TImagingHandle OwnOpenSource(void* source) {
  ++OwnOpens;
  return Buffered.OpenSource(source);
}
}  // namespace

TEST(FileIO, AReplacedFileTableServesFileLoadsUntilRestored) {
  InitializeImaging();
  const std::string file = DataPath("bmp/rgb24-core.bmp");
  RestoreFileIO();
  Buffered = FileIO;
  TImagingIOTable own = FileIO;
  own.OpenSource = OwnOpenSource;
  FileIO = own;
  Image image;
  EXPECT_TRUE(ReadImageFile(file, image.image));
  EXPECT_GT(OwnOpens, 0);
  // Selecting files copies the table: restoring later does not reach the current one.
  SelectFileIO();
  RestoreFileIO();
  TImagingIOTable current;
  GetCurrentIO(current);
  EXPECT_EQ(current.OpenSource, &OwnOpenSource);
  const int opens = OwnOpens;
  EXPECT_TRUE(ReadImageFile(file, image.image));
  EXPECT_EQ(OwnOpens, opens);
  // The library's start-up restores it too.
  FileIO = own;
  gui::FinalizeModules();
  InitializeImaging();
  EXPECT_EQ(FileIO.OpenSource, Buffered.OpenSource);
}

// A positioned read moves the bytes at its offset and leaves the position alone, on every
// table: cut at the end of the data, nothing past it.
TEST(ReadAt, ReadsInPlaceOnEveryTable) {
  TempDir dir;
  const std::string data = Pattern(5000);
  const std::string name = dir.Write("f.bin", data);
  FileHandle file(name, false);
  gui::TFileStream fileStream(name.c_str(), gui::fmOpenRead);
  gui::TMemoryStream memoryStream;
  Fill(memoryStream, data);
  std::string block = data;
  TMemoryIORec rec{reinterpret_cast<uint8_t*>(block.data()), 0, int64_t(block.size())};
  const TImagingIOTable streams = Current(SelectStreamIO), memory = Current(SelectMemoryIO);
  const struct {
    const char* name;
    const TImagingIOTable& io;
    TImagingHandle handle;
  } cases[] = {{"file", file.io, file.handle},
               {"file stream", streams, &fileStream},
               {"memory stream", streams, &memoryStream},
               {"memory", memory, &rec}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.io.SeekTo(c.handle, 10, SeekFromBeginning), 10);
    std::string buffer(100, '\0');
    EXPECT_EQ(c.io.ReadAt(c.handle, buffer.data(), 100, 3000), 100);
    EXPECT_EQ(buffer, data.substr(3000, 100));
    EXPECT_EQ(c.io.ReadAt(c.handle, buffer.data(), 100, 4950), 50);
    EXPECT_EQ(buffer.substr(0, 50), data.substr(4950));
    EXPECT_EQ(c.io.ReadAt(c.handle, buffer.data(), 100, 6000), 0);
    EXPECT_EQ(c.io.CurrentPosition(c.handle), 10);
    char next = 0;
    EXPECT_EQ(c.io.ReadBytes(c.handle, &next, 1), 1);
    EXPECT_EQ(next, data[10]);
  }
}

// A stream over a file reads in place with one positioned read whatever class wraps the
// descriptor (the buffered stream the search opens, a program's own kind of it): the
// descriptor's offset never moves, so no seek, buffer fill or seek back was made.
TEST(ReadAt, EveryStreamOverAFileReadsWithoutMovingItsDescriptor) {
  struct TOwnFileStream : gui::TBufferedFileStream {
    using TBufferedFileStream::TBufferedFileStream;
  };
  TempDir dir;
  const std::string data = Pattern(100000);
  const std::string name = dir.Write("f.bin", data);
  gui::TFileStream file(name, gui::fmOpenRead);
  gui::THandleStream handle(file.Handle());
  gui::TBufferedFileStream buffered(name);
  TOwnFileStream own(name);
  const TImagingIOTable streams = Current(SelectStreamIO);
  const struct {
    const char* name;
    gui::THandleStream& stream;
  } cases[] = {{"file", file}, {"handle", handle}, {"buffered file", buffered}, {"own kind", own}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.stream.Seek(10, gui::soBeginning), 10);
    const off_t descriptorWas = lseek(c.stream.Handle(), 0, SEEK_CUR);
    std::string buffer(100, '\0');
    EXPECT_EQ(streams.ReadAt(&c.stream, buffer.data(), 100, 70000), 100);
    EXPECT_EQ(buffer, data.substr(70000, 100));
    EXPECT_EQ(lseek(c.stream.Handle(), 0, SEEK_CUR), descriptorWas);
    EXPECT_EQ(c.stream.Position(), 10);
  }
}

// Readers of one file handle at once each get the bytes they asked for: no seek of one comes
// between another's seek and read.
TEST(ReadAt, ReadersOfOneFileHandleDoNotRace) {
  TempDir dir;
  const std::string data = Pattern(1 << 16);
  FileHandle file(dir.Write("f.bin", data), false);
  const auto reader = [&](int64_t first, int& wrong) {
    std::string buffer(512, '\0');
    for (int64_t i = 0; i < 2000; ++i) {
      const int64_t at = (first + i * 4099) % (int64_t(data.size()) - 512);
      if (file.io.ReadAt(file.handle, buffer.data(), 512, at) != 512 || buffer != data.substr(size_t(at), 512)) ++wrong;
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread a(reader, 0, std::ref(wrongA)), b(reader, 777, std::ref(wrongB));
  a.join();
  b.join();
  EXPECT_EQ(wrongA + wrongB, 0);
}

namespace {
TImagingIOTable Plain;
std::function<void()> AfterFirstRead;
int64_t ReadThenChange(TImagingHandle handle, void* buffer, int64_t count) {
  const int64_t n = Plain.ReadBytes(handle, buffer, count);
  if (AfterFirstRead) std::exchange(AfterFirstRead, nullptr)();
  return n;
}
}  // namespace

// A searched picture's file cut short or replaced under the reader once its header is read:
// the picked rows come from the file as it was opened, so the cut one fails with the format's
// truncation error and the replaced one gives its own rows, never another file's.
TEST(ReadAt, AFileChangedUnderTheSearchGivesTheReadErrorOrItsOwnRows) {
  InitializeImaging();
  TempDir dir;
  constexpr int Side = 64;
  const std::string header = "P6\n64 64\n255\n";
  std::string pixels(Side * Side * 3, '\0'), inverted(pixels.size(), '\0');
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = char(i * 7 % 251), inverted[i] = char(~pixels[i]);
  const std::string path = dir / "p.ppm";
  const auto search = [&](const std::function<void()>& change) {
    dir.Write("p.ppm", header + pixels);
    RestoreFileIO();
    Plain = FileIO;
    FileIO.ReadBytes = ReadThenChange;
    AfterFirstRead = change;
    gui::TStretchSampling sampling(8, 8, int64_t(1) << 27);
    const TSampledLoad load(sampling);
    Images images;
    std::string result;
    try {
      EXPECT_TRUE(FileFormatForClass(TPPMFileFormat::StaticClass())->LoadImagesFromFile(path, images.list, true));
      const TImageData& image = images.list.at(0);
      result.assign(reinterpret_cast<const char*>(image.Bits), size_t(image.Size));
    } catch (const EImagingError& e) {
      result = "error: " + std::string(e.Message());
    }
    RestoreFileIO();
    return result;
  };
  const std::string untouched = search(nullptr);
  ASSERT_EQ(untouched.rfind("error", 0), std::string::npos) << untouched;
  const std::string cut = search([&] { std::filesystem::resize_file(path, header.size() + Side * 3); });
  EXPECT_NE(cut.find("Portable map data end before the image is complete."), std::string::npos) << cut;
  EXPECT_EQ(search([&] {
              dir.Write("other.ppm", header + inverted);
              std::filesystem::rename(dir / "other.ppm", path);
            }),
            untouched);
}

// A program's own file table made before tables had a positioned read (ReadAt left null):
// the search still reads the picked rows, through its seek and read, and gets the same
// pixels as through the library's table.
TEST(ReadAt, AProgramsOwnFileTableServesThePickedRows) {
  InitializeImaging();
  TempDir dir;
  const std::string path = dir.Write("p.pgm", "P5\n64 64\n255\n" + Pattern(64 * 64));
  const auto search = [&] {
    gui::TStretchSampling sampling(8, 8, int64_t(1) << 27);
    const TSampledLoad load(sampling);
    Images images;
    EXPECT_TRUE(FileFormatForClass(TPGMFileFormat::StaticClass())->LoadImagesFromFile(path, images.list, true));
    const TImageData& image = images.list.at(0);
    return std::string(reinterpret_cast<const char*>(image.Bits), size_t(image.Size));
  };
  RestoreFileIO();
  const std::string expected = search();
  FileIO.ReadAt = nullptr;
  std::string got;
  EXPECT_NO_THROW(got = search());
  RestoreFileIO();
  EXPECT_EQ(got, expected);
}

// The registered codecs serve loads on two threads at once, one through the file table and
// one through the stream table: each load reads through its own table and gets the picture.
TEST(FileIO, LoadsOnTwoThreadsThroughTheRegisteredCodecsEachUseTheirOwnTable) {
  InitializeImaging();
  RestoreFileIO();
  const std::string path = DataPath("bmp/rgb24-core.bmp"), bmp = ReadFileBytes(path);
  Image expected;
  ASSERT_TRUE(ReadImageFile(path, expected.image));
  const auto loads = [&](bool fromFile, int& wrong) {
    for (int i = 0; i < 50; ++i) {
      gui::TMemoryStream source;
      Fill(source, bmp);
      Image image;
      try {
        if (!(fromFile ? ReadImageFile(path, image.image) : ReadImageStream(source, image.image)) ||
            image.Bytes() != expected.Bytes())
          ++wrong;
      } catch (const EImagingError&) {
        ++wrong;
      }
    }
  };
  int wrongFile = 0, wrongStream = 0;
  std::thread file(loads, true, std::ref(wrongFile)), stream(loads, false, std::ref(wrongStream));
  file.join();
  stream.join();
  EXPECT_EQ(wrongFile, 0);
  EXPECT_EQ(wrongStream, 0);
}
