// A large metafile loaded from a file stays in the file while it plays: it draws the pixels
// the same bytes held in memory draw, however much of it a drawing shows; its descriptor lives
// as long as the last copy of it, and any number of such metafiles keeps a few; a file changed
// under it never crashes a drawing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/MetafileSource.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/MetafileFixtures.h"
#include "platform/gui/tests/PictureFixtures.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/TempDir.h"

namespace gui {
namespace {

namespace fs = std::filesystem;
using testing::Emf;
using testing::Put16;
using testing::Put32;
using testing::Wmf;

// A DIB of noise: its 40-byte header (and, at 8 bits, a colour table), rows bottom-up unless
// topDown.
std::vector<uint8_t> NoiseDib(int width, int height, int bits, bool topDown, uint32_t seed) {
  std::vector<uint8_t> d;
  for (uint32_t v : {40u, uint32_t(width), uint32_t(topDown ? -height : height)}) Put32(d, v);
  Put16(d, 1);
  Put16(d, bits);
  for (int i = 0; i < 6; ++i) Put32(d, 0);
  if (bits == 8)
    for (uint32_t i = 0; i < 256; ++i) Put32(d, (i * 0x010101u) ^ 0x305070u);
  const size_t header = d.size();
  d.resize(header + (size_t(width) * size_t(bits) + 31) / 32 * 4 * size_t(height));
  uint32_t state = seed;
  for (size_t i = header; i < d.size(); ++i) d[i] = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  return d;
}

struct Box {
  int x, y, w, h;
};

// EMR_STRETCHDIBITS of a DIB whose header and colour table take `info` bytes.
void StretchDibits(Emf& emf, const std::vector<uint8_t>& dib, int info, Box dst, Box src, uint32_t rop) {
  const int bits = int(dib.size()) - info;
  emf.Record(81, {0, 0, 0, 0, dst.x, dst.y, src.x, src.y, src.w, src.h, 80, info, 80 + info, bits, 0, int32_t(rop), dst.w, dst.h},
             dib);
}

// EMR_BITBLT (type 76, the source as large as the destination) or EMR_STRETCHBLT (77).
void Blit(Emf& emf, uint32_t type, const std::vector<uint8_t>& dib, Box dst, Box src, uint32_t rop) {
  const int fields = type == 77 ? 108 : 100, bits = int(dib.size()) - 40;
  std::vector<int32_t> f = {0, 0, 0, 0, dst.x, dst.y, dst.w, dst.h, int32_t(rop), src.x, src.y, 0, 0, 0, 0, 0, 0,
                            0, 0, fields, 40, fields + 40, bits};
  if (type == 77) f.insert(f.end(), {src.w, src.h});
  std::vector<uint8_t> tail;
  for (const int32_t v : f) Put32(tail, uint32_t(v));
  tail.insert(tail.end(), dib.begin(), dib.end());
  emf.Record(type, {}, tail);
}

// Bitmaps of every layout and transfer a metafile plays, 30 MB of them (the largest read in
// several blocks): averaged down (the rows each pixel takes), mirrored, enlarged from a
// top-down bitmap, combined with what is there, not looked at (a pattern), and with a colour
// table.
std::vector<uint8_t> BitmapsEmf() {
  const auto big = NoiseDib(3000, 1000, 24, false, 1), topDown = NoiseDib(600, 500, 24, true, 2);
  const auto table = NoiseDib(300, 200, 8, false, 3);
  Emf emf(1300, 1100, 2);
  emf.Record(21, {win::HALFTONE});
  StretchDibits(emf, big, 40, {50, 50, 400, 300}, {100, 200, 2900, 700}, win::SRCCOPY);
  emf.Record(21, {win::COLORONCOLOR});
  StretchDibits(emf, big, 40, {600, 1050, 300, -400}, {0, 0, 3000, 1000}, win::SRCCOPY);
  Blit(emf, 77, topDown, {700, 100, 500, 600}, {10, 20, 250, 300}, win::SRCCOPY);
  Blit(emf, 76, big, {100, 50, 1100, 1000}, {300, 0, 0, 0}, win::SRCINVERT);
  emf.Record(39, {1, 0, 0x00FF00, 0}).Record(37, {1});
  Blit(emf, 76, topDown, {900, 50, 300, 300}, {0, 0, 0, 0}, win::PATINVERT);
  StretchDibits(emf, table, 40 + 1024, {900, 800, 300, 200}, {0, 0, 300, 200}, win::SRCCOPY);
  return emf.End();
}

// The same in a placeable Windows metafile (parameters stored last first).
std::vector<uint8_t> BitmapsWmf() {
  const TRect box{0, 0, 1300, 1100};
  const auto big = NoiseDib(3000, 1000, 24, false, 4), topDown = NoiseDib(600, 500, 24, true, 5);
  Wmf wmf(1, &box, 96);
  // META_STRETCHDIB: raster operation, colour use, source h, w, y, x, destination h, w, y, x.
  wmf.Record(0x0107, {win::HALFTONE});
  wmf.Record(0x0F43, {0x0020, 0x00CC, 0, 500, 2800, 200, 100, 300, 400, 50, 50}, big);
  wmf.Record(0x0107, {win::COLORONCOLOR});
  wmf.Record(0x0F43, {0x0020, 0x00CC, 0, 1000, 3000, 0, 0, -400, 300, 1050, 600}, big);
  // META_DIBSTRETCHBLT: raster operation, source h, w, y, x, destination h, w, y, x.
  wmf.Record(0x0B41, {0x0020, 0x00CC, 300, 250, 20, 10, 600, 500, 100, 700}, topDown);
  // META_DIBBITBLT: raster operation, source y, x, destination h, w, y, x.
  wmf.Record(0x0940, {0x0046, 0x0066, 0, 300, 1000, 1100, 50, 100}, big);
  return wmf.End();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int OpenDescriptors() {
  return int(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The bytes of the metafile drawn three ways onto 24-bit bitmaps: whole at its size, shrunk
// to a third, and in bands of rows as the finder draws it (the viewport moved up to each).
std::vector<uint8_t> Drawings(TMetafile& m) {
  std::vector<uint8_t> out;
  const auto draw = [&out](int width, int height, const std::function<void(TCanvas&)>& paint) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    paint(*bitmap.Canvas());
    for (int y = 0; y < height; ++y) {
      const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
      out.insert(out.end(), row, row + size_t(width) * 3);
    }
  };
  const int width = m.Width(), height = m.Height();
  draw(width, height, [&m](TCanvas& canvas) { canvas.Draw(0, 0, &m); });
  draw(width / 3, height / 3, [&](TCanvas& canvas) { canvas.StretchDraw(Rect(0, 0, width / 3, height / 3), &m); });
  for (int top = 0; top < height; top += 170)
    draw(width, 170, [&](TCanvas& canvas) {
      win::SetViewportOrgEx(canvas.Handle(), 0, -top, nullptr);
      canvas.Draw(0, 0, &m);
    });
  return out;
}

void LoadFile(TMetafile& m, const std::string& path) {
  TFileStream stream(path, fmOpenRead);
  m.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size());
}

class MetafileInFile : public ::testing::Test {
protected:
  gui::testing::TempDir dir;
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {{"bitmaps.emf", BitmapsEmf()},
                                                                           {"bitmaps.wmf", BitmapsWmf()}};
};

TEST_F(MetafileInFile, DrawsAsHeldInMemoryAndSavesTheFilesBytes) {
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    WriteFile(path, bytes);
    TMetafile held, inFile;
    testing::LoadBytes(held, bytes);
    const int descriptors = OpenDescriptors();
    LoadFile(inFile, path);
    EXPECT_EQ(OpenDescriptors(), descriptors + 1);  // it plays from the file
    EXPECT_EQ(inFile.Width(), 1300);
    EXPECT_EQ(inFile.Height(), 1100);
    const std::vector<uint8_t> expected = Drawings(held), drawn = Drawings(inFile);
    ASSERT_EQ(drawn.size(), expected.size());
    const auto [a, b] = std::mismatch(drawn.begin(), drawn.end(), expected.begin());
    EXPECT_TRUE(a == drawn.end()) << "first different byte at " << (a - drawn.begin());
    TMemoryStream saved;
    inFile.SaveToStream(saved);
    ASSERT_EQ(saved.Size(), int64_t(bytes.size()));
    EXPECT_EQ(std::memcmp(saved.Memory(), bytes.data(), bytes.size()), 0);
  }
}

// Copies share the descriptor, which outlives the file's name and the metafile that loaded
// it, and closes with the last copy. A file refused when it loads keeps none, and leaves the
// metafile as it was.
TEST_F(MetafileInFile, TheDescriptorClosesWithTheLastCopy) {
  const auto& [name, bytes] = files[0];
  const std::string path = dir / name;
  WriteFile(path, bytes);
  TMetafile held;
  testing::LoadBytes(held, bytes);
  const std::vector<uint8_t> expected = Drawings(held);
  const int descriptors = OpenDescriptors();
  auto loaded = std::make_unique<TMetafile>();
  loaded->LoadFromFile(path);
  TMetafile copy;
  copy.Assign(loaded.get());
  EXPECT_EQ(OpenDescriptors(), descriptors + 1);
  fs::remove(path);
  loaded.reset();
  EXPECT_EQ(OpenDescriptors(), descriptors + 1);
  EXPECT_TRUE(Drawings(copy) == expected);
  std::vector<uint8_t> unended = bytes;
  unended.resize(bytes.size() - 20);  // no end record
  WriteFile(path, unended);
  testing::ExpectRaises<EInvalidGraphic>([&] { LoadFile(copy, path); }, "Metafile is not valid");
  EXPECT_EQ(copy.Width(), 1300);
  EXPECT_EQ(OpenDescriptors(), descriptors + 1);
  copy.Clear();
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// Cut short or overwritten after it loaded, the file plays as far as its records still make
// sense and no further; saving what is no longer there fails.
TEST_F(MetafileInFile, AFileChangedUnderItNeverCrashesADrawing) {
  std::mt19937 random(5);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    for (const size_t cut : {bytes.size() - 20, bytes.size() / 2, size_t(100)}) {
      WriteFile(path, bytes);
      TMetafile m;
      LoadFile(m, path);
      fs::resize_file(path, cut);
      Drawings(m);
      TMemoryStream saved;
      testing::ExpectRaises<EReadError>([&] { m.SaveToStream(saved); }, "Stream read error");
    }
    for (int round = 0; round < 2; ++round) {
      WriteFile(path, bytes);
      TMetafile m;
      LoadFile(m, path);
      std::vector<uint8_t> changed = bytes;
      const size_t from = 88 + random() % (bytes.size() - 88);
      for (size_t i = from; i < std::min(bytes.size(), from + 4096); ++i) changed[i] = uint8_t(random());
      WriteFile(path, changed);  // the same size: played as it now is
      Drawings(m);
    }
  }
}

// A metafile just over the size that stays in its file: one bitmap of noise, stretched.
std::vector<uint8_t> OneBitmapEmf(uint32_t seed) {
  Emf emf(300, 200, 0);
  StretchDibits(emf, NoiseDib(1500, 1000, 24, false, seed), 40, {0, 0, 300, 200}, {0, 0, 1500, 1000}, win::SRCCOPY);
  return emf.End();
}

// The metafile drawn at its size onto a 24-bit bitmap of white: its bytes.
std::vector<uint8_t> DrawnBytes(TMetafile& m) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(m.Width(), m.Height());
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(Rect(0, 0, m.Width(), m.Height()));
  bitmap.Canvas()->Draw(0, 0, &m);
  std::vector<uint8_t> out;
  for (int y = 0; y < m.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    out.insert(out.end(), row, row + size_t(m.Width()) * 3);
  }
  return out;
}

std::vector<uint8_t> SavedBytes(TMetafile& m) {
  TMemoryStream saved;
  m.SaveToStream(saved);
  const auto* bytes = static_cast<const uint8_t*>(saved.Memory());
  return {bytes, bytes + saved.Size()};
}

// Metafiles loaded from files, more than keep descriptors, each the only copy of its bytes.
class ManyMetafilesInFiles : public ::testing::Test {
protected:
  static constexpr int kCount = int(metafile::kKeptDescriptors) + 4;
  void SetUp() override {
    descriptors = OpenDescriptors();
    for (int i = 0; i < kCount; ++i) {
      bytes.push_back(OneBitmapEmf(uint32_t(i + 1)));
      paths.push_back(dir / ("m" + std::to_string(i) + ".emf"));
      WriteFile(paths.back(), bytes.back());
      loaded.push_back(std::make_unique<TMetafile>());
      LoadFile(*loaded.back(), paths.back());
    }
  }
  std::vector<uint8_t> Expected(int i) {
    TMetafile held;
    testing::LoadBytes(held, bytes[size_t(i)]);
    return DrawnBytes(held);
  }

  gui::testing::TempDir dir;
  int descriptors = 0;
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<TMetafile>> loaded;
};

// However many are loaded, they keep a few descriptors; each still plays and saves its own
// bytes, opened again as it is read, and all of them let their descriptors go.
TEST_F(ManyMetafilesInFiles, KeepAFewDescriptorsAndEachStillPlays) {
  EXPECT_EQ(OpenDescriptors(), descriptors + int(metafile::kKeptDescriptors));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(DrawnBytes(*loaded[size_t(i)]) == Expected(i));
      EXPECT_TRUE(SavedBytes(*loaded[size_t(i)]) == bytes[size_t(i)]);
      EXPECT_LE(OpenDescriptors(), descriptors + int(metafile::kKeptDescriptors));
    }
  loaded.clear();
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A metafile whose descriptor went while its file was removed, or replaced by another file
// (even one of the same bytes), or by a FIFO, never plays what its path names now: it draws
// nothing and saving it fails. One whose file is still there plays as it did.
TEST_F(ManyMetafilesInFiles, OneOpenedAgainIsReadOnlyFromItsOwnFile) {
  fs::remove(paths[0]);
  WriteFile(paths[1] + ".new", bytes[1]);
  fs::rename(paths[1] + ".new", paths[1]);
  fs::remove(paths[2]);
  ASSERT_EQ(mkfifo(paths[2].c_str(), 0600), 0);
  const std::vector<uint8_t> white(size_t(loaded[0]->Width()) * size_t(loaded[0]->Height()) * 3, 0xFF);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(DrawnBytes(*loaded[size_t(i)]) == white);
    testing::ExpectRaises<EReadError>([&] { SavedBytes(*loaded[size_t(i)]); }, "Stream read error");
  }
  EXPECT_TRUE(DrawnBytes(*loaded[3]) == Expected(3));
}

// With no descriptor left in the process, a metafile still plays by taking over the descriptor
// of another; with none to take over either it reports that, and plays again once there are.
TEST_F(ManyMetafilesInFiles, RunningOutOfDescriptorsIsReported) {
  // The sanitizers need a descriptor to check an object of a type they have not met yet, so
  // every type met below is met once first, whatever ran before this test.
  const std::vector<uint8_t> expected = Expected(0);
  DrawnBytes(*loaded[2]);
  SavedBytes(*loaded[2]);
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit low{rlim_t(OpenDescriptors() + 16), limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filling;
  const auto fill = [&filling] {
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filling.push_back(fd);
  };
  fill();
  // The first ones' descriptors went as the last ones loaded.
  EXPECT_TRUE(DrawnBytes(*loaded[0]) == expected);
  for (size_t i = 0; i < loaded.size(); ++i)
    if (i != 1) loaded[i].reset();
  fill();
  // What was raised is looked at once there are descriptors again: the sanitizers need some
  // to check an object they have not seen yet.
  std::exception_ptr drawing, saving;
  try {
    DrawnBytes(*loaded[1]);
  } catch (...) {
    drawing = std::current_exception();
  }
  try {
    SavedBytes(*loaded[1]);
  } catch (...) {
    saving = std::current_exception();
  }
  for (const int fd : filling) close(fd);
  EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  for (const std::exception_ptr& raised : {drawing, saving})
    testing::ExpectRaises<EOutOfResources>([&] { if (raised) std::rethrow_exception(raised); }, "Too many open files");
  EXPECT_TRUE(SavedBytes(*loaded[1]) == bytes[1]);
}

}  // namespace
}  // namespace gui
