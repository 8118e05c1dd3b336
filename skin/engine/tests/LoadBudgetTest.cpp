// One budget a load: every structure the load builds is charged to it as it is built, a
// structure that allocates through the load's allocator without being told so, and past the
// figure the load stops at once having spent no more than it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/gui/rtl/Exceptions.h"
#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinLoad.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

std::string Refusal(const std::function<void()>& Work) {
  try {
    Work();
  } catch (const gui::Exception& e) {
    return e.what();
  }
  return {};
}

TEST(LoadBudget, ChargesUpToItsFigureAndGivesBackWhatIsFreed) {
  TsLoadBudget budget(1000, 10);
  budget.Charge(600);
  EXPECT_EQ(Refusal([&] { budget.Charge(401); }), sSkinNeedsTooMuchMemory);
  EXPECT_EQ(budget.Spent(), 600);  // a refused charge takes nothing
  EXPECT_EQ(Refusal([&] { budget.Charge(-1); }), sSkinNeedsTooMuchMemory);
  {
    TsLoadVector<char> block(400, 'x', TsLoadAllocator<char>(budget));
    EXPECT_EQ(budget.Spent(), 1000);
    EXPECT_EQ(Refusal([&] { block.push_back('y'); }), sSkinNeedsTooMuchMemory);
    EXPECT_EQ(block.size(), 400u);
  }
  EXPECT_EQ(budget.Spent(), 600);
  EXPECT_EQ(budget.Peak(), 1000);
  // Pixels count against their own bound first, then as four bytes each.
  budget.Release(600);
  budget.ChargePixels(10);
  EXPECT_EQ(budget.Spent(), 40);
  EXPECT_EQ(Refusal([&] { budget.ChargePixels(1); }), sSkinImagesTooLarge);
}

// The options text's records and indexes are charged as they are made: distinct keys stop
// the read at the figure, a key given again costs nothing more.
TEST(LoadBudget, KeysOfTheOptionsTextAreCharged) {
  std::string distinct = "[KEYS]\n", repeated = "[KEYS]\n";
  for (int k = 0; k < 100'000; ++k) {
    distinct += "K" + std::to_string(k) + "=\n";
    repeated += "K=" + std::to_string(k) + "\n";
  }
  constexpr int64_t figure = int64_t(4) << 20;
  TsLoadBudget refused(figure);
  EXPECT_EQ(Refusal([&] { TsOptionsText text(distinct, refused); }), sSkinNeedsTooMuchMemory);
  EXPECT_LE(refused.Peak(), figure);
  TsLoadBudget read(figure);
  const TsOptionsText text(repeated, read);
  EXPECT_EQ(text.ReadString("KEYS", "K", ""), "99999");
  EXPECT_LT(read.Peak(), int64_t(repeated.size()) + 4096);  // the text and one record
}

// A source whose reading of a picture builds a structure of its own, a node for every name
// it might hold, through the allocator of the buffer the load hands it: a road the loader
// knows nothing of and charges nothing for itself.
class TRoadSource : public TsSkinImageSource {
public:
  std::optional<std::string_view> ReadImage(std::string_view, bool, TsLoadBuffer& Scratch) const override {
    std::list<uint64_t, TsLoadAllocator<uint64_t>> road(Scratch.get_allocator());
    for (uint64_t k = 0; k < 1'000'000'000; ++k) road.push_back(k);
    return std::nullopt;
  }
  std::string FileKey(std::string_view Name, bool) const override { return std::string(Name); }
};

TEST(LoadBudget, ARoadOfItsOwnStopsTheLoadAtTheFigure) {
  const kit::TSkin flat = kit::FlatSkin();
  TsLoadBudget plainBudget;
  const auto ini = MakeOptionsIni(kit::OptionsText(flat), plainBudget);
  const std::string folder = ::testing::TempDir() + "/loadbudget-" + std::to_string(getpid()) + "/";
  kit::WriteFolder(flat, folder);
  const TsFolderImages files(folder);
  TsSkinArrays plain;
  LoadSkinArrays({plainBudget, ini.get(), &files, nullptr}, plain);
  ASSERT_GT(plain.Masks.size(), 0u);
  const size_t sections = plain.Sections.size(), masks = plain.Masks.size();

  constexpr int64_t figure = int64_t(8) << 20;
  TsLoadBudget budget(figure);
  const auto text = MakeOptionsIni(kit::OptionsText(flat), budget);
  const TRoadSource road;
  TsSkinArrays staging;
  EXPECT_EQ(Refusal([&] { LoadSkinArrays({budget, text.get(), &road, nullptr}, staging); }),
            sSkinNeedsTooMuchMemory);
  EXPECT_LE(budget.Peak(), figure);
  EXPECT_GT(budget.Peak(), figure - 64);  // the road ran out, a node short of the figure
  EXPECT_LT(budget.Spent(), figure / 2);    // and gave back what it held
  // What the road built is given back; the loaded skin is untouched.
  EXPECT_EQ(plain.Sections.size(), sections);
  EXPECT_EQ(plain.Masks.size(), masks);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace skin
