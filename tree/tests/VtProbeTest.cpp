// vt_probe from the outside: its listing reader, its exit statuses, and shots of trees it
// has never seen, whose pixels must follow the layout rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "tree/tests/VtProbeRunner.h"
#include "tree/tests/tools/TreeListing.h"

namespace vt::testing {
namespace {

namespace fs = std::filesystem;
using probe::ETreeListingError;
using probe::ParseTreeListing;

TEST(TreeListing, LevelsCaptionsAndLineEnds) {
  const auto nodes = ParseTreeListing("Root\r\n  Child \xC3\xA9\n\n    Deep\n  Back\nNext");
  ASSERT_EQ(nodes.size(), 5u);
  const int levels[] = {0, 1, 2, 1, 0};
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].Level, levels[i]) << i;
  EXPECT_EQ(nodes[0].Caption, u"Root");
  EXPECT_EQ(nodes[1].Caption, u"Child \u00E9");
  EXPECT_TRUE(ParseTreeListing("").empty());
  EXPECT_TRUE(ParseTreeListing("\n\r\n").empty());
}

TEST(TreeListing, MalformedListingsAreRefusedWithTheLine) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"Root\n Odd", "line 2: odd indentation"},
      {"  Indented first", "line 1: the first node must be at level 0"},
      {"Root\n\n    Too deep", "line 3: more than one level deeper"},
      {"Root\n  \xC3", "line 2: not UTF-8"},
      {"\xED\xA0\x80", "line 1: not UTF-8"},  // an encoded surrogate
      {"\xC0\xAF", "line 1: not UTF-8"},      // overlong
  };
  for (const auto& c : cases) {
    try {
      ParseTreeListing(c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const ETreeListingError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

// The PNG files the probe writes: 8-bit RGBA rows without filtering, in one IDAT chunk.
struct Image {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
  win::COLORREF At(int X, int Y) const {
    const uint8_t* p = &Rgba[(size_t(Y) * size_t(Width) + size_t(X)) * 4];
    return win::RGB(p[0], p[1], p[2]);
  }
};

Image LoadProbePng(const std::string& Bytes) {
  Image image;
  std::string packed;
  for (size_t at = 8; at + 12 <= Bytes.size();) {
    const auto u32 = [&](size_t i) {
      return uint32_t(uint8_t(Bytes[i])) << 24 | uint32_t(uint8_t(Bytes[i + 1])) << 16 |
             uint32_t(uint8_t(Bytes[i + 2])) << 8 | uint32_t(uint8_t(Bytes[i + 3]));
    };
    const uint32_t length = u32(at);
    const std::string type = Bytes.substr(at + 4, 4);
    if (type == "IHDR") {
      image.Width = int(u32(at + 8));
      image.Height = int(u32(at + 12));
    } else if (type == "IDAT") {
      packed += Bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  std::vector<uint8_t> raw(size_t(image.Height) * (size_t(image.Width) * 4 + 1));
  uLongf size = uLongf(raw.size());
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK)
    return {};
  for (int y = 0; y < image.Height; ++y) {
    const uint8_t* row = &raw[size_t(y) * (size_t(image.Width) * 4 + 1)];
    if (row[0] != 0) return {};
    image.Rgba.insert(image.Rgba.end(), row + 1, row + 1 + size_t(image.Width) * 4);
  }
  return image;
}

TEST_F(Probe, BadArgumentsExitWithOneAndRefusedListingsWithTwo) {
  const std::string good = Write("good.txt", "Root\n"), bad = Write("bad.txt", "Root\n   Three spaces\n");
  const std::string png = (dir / "x.png").string();
  // A size out of range is input refused; a command line of the wrong shape is bad usage.
  const struct {
    std::string Arguments;
    int Status;
  } cases[] = {
      {"", 1}, {"frobnicate", 1}, {"shot " + good, 1}, {"shot " + good + " " + png + " --width 0", 2},
      {"shot " + good + " " + png + " --height", 1}, {"shot " + good + " " + png + " --colour red", 1},
  };
  for (const auto& [arguments, status] : cases) {
    const ProbeRun run = Run(arguments);
    EXPECT_EQ(run.Status, status) << arguments;
    EXPECT_TRUE(run.Out.empty()) << arguments;
    EXPECT_FALSE(run.Err.empty()) << arguments;
  }
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& listing : {(dir / "missing.txt").string(), bad, dir.string(), fifo, std::string("/dev/zero")}) {
    const ProbeRun run = Run("shot " + listing + " " + png);
    EXPECT_EQ(run.Status, 2) << listing;
    EXPECT_TRUE(run.Out.empty()) << listing;
    EXPECT_EQ(run.Err.rfind("vt_probe: " + listing + ": ", 0), 0u) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  EXPECT_NE(Run("shot " + bad + " " + png).Err.find("line 2: odd indentation"), std::string::npos);
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(Probe, ShotsHaveTheSizeAskedAndFollowTheLayoutRules) {
  // Trees the probe has never seen: generated here, different each size.
  struct Case {
    int Width, Height, Roots;
  };
  for (const Case& c : {Case{200, 100, 2}, Case{160, 130, 3}, Case{240, 90, 1}}) {
    std::string listing;
    for (int r = 0; r < c.Roots; ++r) {
      listing += "Root " + std::to_string(r) + "\n";
      if (r == 0) listing += "  Child a\n    Grandchild\n  Child b\n";
    }
    const std::string png = (dir / "shot.png").string();
    std::string arguments = "shot " + Write("tree.txt", listing) + " " + png;
    if (c.Width != 200 || c.Height != 100)
      arguments += " --width " + std::to_string(c.Width) + " --height " + std::to_string(c.Height);
    const ProbeRun run = Run(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Out.empty());
    const Image image = LoadProbePng(Read(png));
    ASSERT_EQ(image.Width, c.Width);
    ASSERT_EQ(image.Height, c.Height);
    // Inside the 2-pixel client edge: rows of 18, the first root expanded, with a minus button
    // at (4, 5) of its row.
    const int left = 2, top = 2;
    const win::COLORREF window = win::GetSysColor(win::COLOR_WINDOW), shadow = win::GetSysColor(win::COLOR_BTNSHADOW),
                        text = win::GetSysColor(win::COLOR_WINDOWTEXT);
    EXPECT_EQ(image.At(left + 4, top + 5), shadow);          // the button's frame
    EXPECT_EQ(image.At(left + 4 + 4, top + 5 + 4), text);    // the bar of the minus
    EXPECT_EQ(image.At(left + 4 + 4, top + 5 + 2), window);  // no upright bar: expanded
    EXPECT_EQ(image.At(c.Width - 30, top + 9), window);      // background right of the text
    // The first root's children share the dotted line in the middle of the second indent,
    // from below the first child's button (rows 5 to 13) to the middle of the last child.
    for (int y = top + 18 + 14; y < top + 3 * 18 + 8; ++y) {
      const win::COLORREF a = image.At(left + 18 + 9, y), b = image.At(left + 18 + 9, y + 1);
      EXPECT_TRUE((a == shadow && b == window) || (a == window && b == shadow)) << c.Width << " y " << y << " " << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace vt::testing
