// Small skins that once cost minutes or gigabytes, each handed to skin_probe in a process of
// its own: one that loads is shown on the headless demo form, one past the library's bounds is
// refused whole with its message while the skin loaded before stays. Either way the process
// ends in a time far below what the unbounded work took and peaks within a bound of memory
// above the probe's own on the plain skin.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/graphics/JpegLibrary.h"
#include "platform/gui/tests/BuildPaths.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/SkinImages.h"
#include "skin/engine/tests/kit/Kit.h"

extern char** environ;

namespace skin {
namespace {

namespace fs = std::filesystem;

struct TProbeRun {
  int Status = -1;
  std::string Out, Err;
  double Seconds = 0;  // of processor time, which a busy machine does not stretch
  long PeakKb = 0;     // the process's resident high-water mark
};

// skin_probe with the arguments, its output kept and its processor time and peak memory
// measured. Both come through time(1), whose own child the probe is: a process started straight from
// this one would count this one's pages as its own until it runs the probe. The probe may
// spend a minute of processor time at most: work without a bound ends there, failing its row.
TProbeRun RunProbe(const std::vector<std::string>& Arguments, const fs::path& Scratch) {
  const std::string peak = (Scratch / "peak").string();
  std::vector<std::string> args{"/usr/bin/time", "-f", "%M %U %S", "-o", peak, "/usr/bin/prlimit", "--cpu=60", "--",
                                gui::testing::paths::SkinProbe};
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out = (Scratch / "out").string(), err = (Scratch / "err").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TProbeRun run;
  pid_t pid = 0;
  // Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB, which would
  // count as the probe's; a small one leaves the peak to what the probe holds.
  std::vector<std::string> variables;
  std::string sanitizer = "ASAN_OPTIONS=";
  for (char** v = environ; *v; ++v) {
    if (std::strncmp(*v, "ASAN_OPTIONS=", 13) == 0) sanitizer = std::string(*v) + ":";
    else variables.emplace_back(*v);
  }
  variables.push_back(sanitizer + "quarantine_size_mb=16");
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  run.Out = read(out);
  run.Err = read(err);
  // The figures are the last line; a line about the status may come before it.
  std::string figures = read(peak);
  while (!figures.empty() && figures.back() == '\n') figures.pop_back();
  figures.erase(0, figures.rfind('\n') == std::string::npos ? 0 : figures.rfind('\n') + 1);
  double user = 0, system = 0;
  if (std::sscanf(figures.c_str(), "%ld %lf %lf", &run.PeakKb, &user, &system) != 3 || run.PeakKb <= 0)
    ADD_FAILURE() << "no figures from time(1): " << figures;
  run.Seconds = user + system;
  return run;
}

// The fixed name hash the section indexes once had, which anyone could invert.
uint32_t FixedHash(std::string_view Name) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t h = Name.size() * k;
  const auto mix = [&](uint64_t word) {
    h = (h ^ word) * k;
    h ^= h >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= Name.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, Name.data() + i, 8);
    mix(word);
  }
  if (i < Name.size()) {
    uint64_t word = 0;
    for (size_t j = 0; i + j < Name.size(); ++j) word |= uint64_t(uint8_t(Name[i + j])) << (8 * j);
    mix(word);
  }
  return uint32_t(h ^ (h >> 29));
}

// Count names of eight bytes that all hash to Target under FixedHash, found by running it
// backwards: a final state that folds to Target, the shift undone, the multiplication undone
// by the inverse of its odd factor. Only names an options text can hold as section names are
// kept (no blanks or control bytes, which trimming or line ends would take).
std::vector<std::string> CollidingNames(size_t Count, uint32_t Target) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t inverse = k;  // Newton's steps: each doubles the correct low bits
  for (int i = 0; i < 6; ++i) inverse *= 2 - k * inverse;
  std::vector<std::string> names;
  for (uint64_t high = 1; names.size() < Count; ++high) {
    const uint64_t hi = (high * 0xD6E8FEB86659FD93ull) >> 32;
    const uint32_t x = Target ^ uint32_t(hi << 3);
    const uint64_t state = hi << 32 | uint32_t(x ^ (x >> 29));
    const uint64_t product = state ^ (state >> 32);
    const uint64_t word = (product * inverse) ^ (8 * k);
    std::string name(8, '\0');
    std::memcpy(name.data(), &word, 8);
    if (std::all_of(name.begin(), name.end(), [](char c) {
          const auto b = uint8_t(c);
          return b > 0x20 && b != 0x7F && b != '[' && b != ']' && b != ';' && b != '=';
        }))
      names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> FillerNames(int Count) {
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i) names.push_back("FILLER" + std::to_string(i));
  return names;
}

// Flat with extended-border templates of 2 x 4096 x 2048 pixels beside a one-row PNG as wide
// as what they leave: its pictures and templates fill the bound of a skin's pixels exactly.
kit::TSkinVariant ExtBorderFillingTheBound() {
  int64_t flat = 0;
  for (const kit::TImage& image : kit::FlatSkin().Images) flat += int64_t(kit::Render(image).size());
  const int64_t wide = MaxSkinPixels - 2 * 4096 * 2048 - flat;
  return kit::ExtBorderBesidePicture(kit::LargePng(int(wide), 1, 0, 1), 4096, 2048);
}

class CostlySkins : public ::testing::Test {
protected:
  CostlySkins() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CostlySkins() override { fs::remove_all(dir); }
  fs::path dir = fs::path(::testing::TempDir()) / ("costlyskins-" + std::to_string(getpid()));
};

TEST_F(CostlySkins, LoadAndShowOrAreRefusedWholeInBoundedTimeAndMemory) {
  enum TForm { Folder, Packed, StoredWithHue };
  enum TWay { Shown, ShownExtended, RefusedOver, RefusedOverItself, RefusedExtended, Refused };
  struct TCase {
    std::string Name;
    std::function<kit::TSkinVariant()> Make;  // nil for a pack made as bytes
    TForm Form;
    TWay Way;
    const char* Message;  // of a refusal
    std::function<std::string()> PackBytes = nullptr;
  };
  const std::string tooManyScans = "JPEG has more than " + std::to_string(gui::jpeg::MostScans) + " scans";
  constexpr uint32_t kShared = 0x5EC7u;
  const std::vector<std::string> colliding = CollidingNames(100'000, kShared);
  ASSERT_TRUE(std::all_of(colliding.begin(), colliding.end(),
                          [&](const std::string& name) { return FixedHash(name) == kShared; }));
  const std::vector<TCase> cases = {
      {"ChainAboveTheControls", [] { return kit::ParentChainAbove(20'000); }, Folder, Shown, nullptr},
      {"PackOf30000Pictures", [] { return kit::ManyPictures(30'000); }, Packed, Shown, nullptr},
      {"CollidingSectionNames",
       [&] { return kit::LeadingSections("CollidingSectionNames", colliding); },
       Folder, RefusedOver, sSkinTooManyParts},
      {"Leading40000Sections", [] { return kit::LeadingSections("Leading40000", FillerNames(40'000)); }, Folder,
       RefusedOver, sSkinTooManyParts},
      {"Leading70000Sections", [] { return kit::LeadingSections("Leading70000", FillerNames(70'000)); }, Packed,
       RefusedOver, sSkinTooManyParts},
      {"Picture11000Square", [] { return kit::LargePicture(11'000); }, Packed, RefusedOver, sSkinImagesTooLarge},
      {"ExtBorder32000x16000", [] { return kit::ExtBorderRect(32'000, 16'000); }, Folder, RefusedExtended,
       sSkinImagesTooLarge},
      {"Gradient10000Steps", [] { return kit::GradientSteps(10'000); }, Folder, Shown, nullptr},
      {"TextGlow255", [] { return kit::TextGlow(255); }, Folder, ShownExtended, nullptr},
      // One long gradient that thousands of sections inherit is held and parsed once.
      {"InheritedGradient10000x3000", [] { return kit::InheritedGradient(10'000, 3'000); }, Packed, Shown, nullptr},
      // A key given again costs nothing more.
      {"RepeatedKey24MiB", nullptr, Packed, Shown, nullptr, [] { return kit::RepeatedKeyPack(int64_t(24) << 20); }},
      // Entries within the pack's limits and a picture within the pixel bound, together past
      // the budget: refused at the picture, before it is decoded.
      {"PictureBesideZeroEntries", nullptr, Packed, RefusedOver, sSkinNeedsTooMuchMemory,
       [] { return kit::ZeroEntriesPack(kit::LargePicture(5792).Skin, 2, int32_t(64) << 20); }},
      // The size the library's own header read finds, before anything is decoded.
      {"StrayByteJpeg11500", [] { return kit::StrayByteJpeg(11'500); }, Packed, RefusedOver, sSkinImagesTooLarge},
      // Scans of a few bytes, each a pass over every block: the decode stops past the limit.
      {"JpegOf2000Scans", [] { return kit::RepeatedJpegScans(2000, 2048); }, Packed, RefusedOver,
       tooManyScans.c_str()},
      {"HashCollidingPictures100000", [] { return kit::HashCollidingPictures(100'000); }, Packed, Shown, nullptr},
      // The shadow templates take what the pictures left of the bound, not the whole bound.
      {"ExtBorderBesidePicture", [] { return kit::ExtBorderBesidePicture(4096, 4096, 2049); }, Folder,
       RefusedExtended, sSkinImagesTooLarge},
      // The parse stops at the first section past the cap.
      {"Sections1000000", nullptr, Packed, RefusedOver, sSkinTooManyParts,
       [] { return kit::ManySectionsPack(1'000'000); }},
      // A picture painted from skin values is at most its control's reach: the status bar's
      // dividers of a 13 million pixels wide "#" mask (1 GB on each paint once).
      {"StatusDivider13000000Wide",
       [] {
         kit::TSkinVariant v{"StatusDivider13000000Wide", kit::FullSkin(), {{"DIVIDER", "BORDERSMASK"}}};
         v.Skin.Section("STATUSBAR").Erase("STATUSPANELMASK");
         v.Skin.Section("DIVIDER").Set("BORDERSMASK", "#BORDERSMASK (0,0,13000000,12) 1,0,2,1");
         return v;
       },
       Folder, Shown, nullptr},
      // A JPEG in several scans is decoded through coefficients of the whole picture, 2 bytes a
      // sample, charged before the decoder makes them: progressive, or CMYK scanned a
      // component at a time.
      {"ProgressiveJpeg4096", [] { return kit::JpegPattern("ProgressiveJpeg", kit::MultiScanJpeg(4096, 3, true), 4096); },
       Packed, Shown, nullptr},
      {"ProgressiveJpeg5792", [] { return kit::JpegPattern("ProgressiveJpeg", kit::MultiScanJpeg(5792, 3, true), 5792); },
       Packed, RefusedOver, sSkinNeedsTooMuchMemory},
      {"CmykJpegScannedApart5792",
       [] { return kit::JpegPattern("CmykJpeg", kit::MultiScanJpeg(5792, 4, false), 5792); }, Packed, RefusedOver,
       sSkinNeedsTooMuchMemory},
      // A picture's own copy of its file: each as large as a packed entry may be.
      {"PaddedJpegs3x62MiB", nullptr, Packed, RefusedOver, sSkinNeedsTooMuchMemory,
       [] { return kit::PaddedJpegsPack(3, int32_t(62) << 20); }},
      // Values read whole, kept or copied while they are read.
      {"LongValues8MiB", nullptr, Packed, Shown, nullptr, [] { return kit::LongValuesPack(int64_t(8) << 20); }},
      // A hue change keeping the title buttons' colours saves their pictures once.
      {"KeptHueButtons4096", [] { return kit::KeptHueButtons(4096); }, StoredWithHue, Shown, nullptr},
      // Refused when the skin loaded again and one copy of its master bitmap pass the budget.
      {"KeptHueButtons5792", [] { return kit::KeptHueButtons(5792); }, StoredWithHue, Refused,
       sSkinNeedsTooMuchMemory},
      // The decoder's own picture, held while the 32-bit one is made from it, is charged with it.
      {"Bmp24Bits5792", [] { return kit::LargeBmp(5792, 24); }, Folder, RefusedOver, sSkinNeedsTooMuchMemory},
      // A PNG decoder's two rows of 16-bit samples, 8 bytes a pixel each, beside a picture
      // within the pixel bound.
      {"WideRgba16Png16711680x2", [] { return kit::LargePng((1 << 24) - (1 << 16), 2, 6, 16); }, Folder,
       RefusedOver, sSkinNeedsTooMuchMemory},
      // Pictures and templates at the bound load; a hue change holds them, templates too, while
      // the skin is loaded again beside them, and is refused.
      {"ExtBorderFillingTheBound", ExtBorderFillingTheBound, Folder, ShownExtended, nullptr},
      {"ExtBorderFillingTheBoundHue", ExtBorderFillingTheBound, StoredWithHue, RefusedExtended,
       sSkinNeedsTooMuchMemory},
      // A change to another skin holds the pictures of the one it replaces beside the new ones.
      {"Picture5792OverItself", [] { return kit::LargePicture(5792); }, Folder, RefusedOverItself,
       sSkinNeedsTooMuchMemory},
  };
  // The names are of one hash under the standard library's string hash, which the maps of
  // pictures once used.
  {
    const kit::TSkinVariant colliding = kit::HashCollidingPictures(100);
    const kit::TSection* missing = colliding.Skin.FindSection("MISSING");
    ASSERT_NE(missing, nullptr);
    ASSERT_EQ(missing->Keys.size(), 100u);
    for (const auto& [key, value] : missing->Keys) {
      const std::string name = value.substr(1, value.find('!', 1) - 1);
      ASSERT_EQ(std::hash<std::string>()(name), kit::CollidingPictureHash()) << key;
    }
  }

  kit::WriteFolder(kit::FlatSkin(), (dir / "Flat").string());
  const TProbeRun plain = RunProbe({"shot", (dir / "Flat").string(), (dir / "Flat.png").string()}, dir);
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  const TProbeRun flatInfo = RunProbe({"info", (dir / "Flat").string()}, dir);
  ASSERT_EQ(flatInfo.Status, 0) << flatInfo.Err;
  // Far above what each skin soundly costs (about what the plain skin costs, a few megabytes
  // more), far below what the unbounded work took (seconds to minutes, gigabytes). A load
  // spends at most its budget; the rest is what the allocator and the decoders hold besides.
  const double mostSeconds = 10 * plain.Seconds + 2;
  const long mostKb = plain.PeakKb + long(MaxSkinLoadBytes >> 10) + 64 * 1024;
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer's shadow grows several times over with the memory a load touches: the
  // bound is checked in the other builds.
  constexpr bool kPeakMeasured = false;
#else
  constexpr bool kPeakMeasured = true;
#endif

  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path skin = dir / (c.Name + (c.Form == Packed ? ".asz" : c.Form == StoredWithHue ? ".dfm" : ""));
    if (c.PackBytes) {
      kit::WriteFile(skin.string(), c.PackBytes());
    } else if (c.Form == StoredWithHue) {
      kit::WriteFile(skin.string(), kit::StoredSkinsText({{c.Name, kit::PackSkin(c.Make().Skin).Bytes}}, "SkinManager1",
                                                         {"HueOffset = 30"}));
    } else if (c.Form == Packed) {
      kit::WriteFile(skin.string(), kit::PackSkin(c.Make().Skin).Bytes);
    } else {
      kit::WriteFolder(c.Make().Skin, skin.string());
    }
    const std::string shot = (dir / (c.Name + ".png")).string();
    TProbeRun run;
    switch (c.Way) {
      case Shown:
      case ShownExtended:
        run = RunProbe(c.Way == Shown ? std::vector<std::string>{"shot", skin.string(), shot}
                                      : std::vector<std::string>{"shot", skin.string(), shot, "--extended"},
                       dir);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_TRUE(fs::is_regular_file(shot));
        break;
      case RefusedOver:
        // The plain skin first, then this one: refused, the plain one still there.
        run = RunProbe({"info", skin.string(), "--over", (dir / "Flat").string()}, dir);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, flatInfo.Out);
        break;
      case RefusedOverItself:
        // Loaded, then loaded again by name: refused, the first still there.
        run = RunProbe({"info", skin.string(), "--over", skin.string()}, dir);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Out.starts_with("name " + c.Name + "\n")) << run.Out;
        break;
      case RefusedExtended:
        run = RunProbe({"shot", skin.string(), shot, "--extended"}, dir);
        EXPECT_EQ(run.Status, 2);
        break;
      case Refused:
        run = RunProbe({"info", skin.string()}, dir);
        EXPECT_EQ(run.Status, 2);
        break;
    }
    if (c.Message) {
      EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    EXPECT_LT(run.Seconds, mostSeconds) << "plain skin " << plain.Seconds << " s";
    if (kPeakMeasured) {
      EXPECT_LT(run.PeakKb, mostKb) << "plain skin " << plain.PeakKb << " KB";
    }
    RecordProperty(c.Name + "PeakKb", std::to_string(run.PeakKb));
    std::printf("%-30s %6.2f s %8ld KB (plain skin %.2f s, %ld KB)\n", c.Name.c_str(), run.Seconds, run.PeakKb,
                plain.Seconds, plain.PeakKb);
    fs::remove_all(skin);
  }
}

}  // namespace
}  // namespace skin
