// Loading skins by name through the manager: the same skin from a folder, a packed file and a
// stored skin gives the same arrays; which source wins; and a failed load shows its message
// and leaves the current skin exactly as it was.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "graphics/StringRoutines.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/SkinManager.h"
#include "skin/tests/kit/Kit.h"

namespace skin {
namespace {

namespace fs = std::filesystem;

// Everything a painter reads of a loaded skin, as text, so two loads compare in one line.
std::string Dump(const TsSkinManager& m) {
  const TsSkinArrays& s = m.Skin();
  std::ostringstream out;
  out << "active " << s.Data.Active << " version " << s.Data.Version << " author " << s.Data.Author << "\n";
  for (const TsGeneralData& g : s.Sections)
    out << "section " << g.SectionName << " parent=" << g.ParentClass << " states=" << g.StateCount
        << " color=" << g.Color << " hot=" << g.Props[1].Color << " text=" << g.TextColor
        << " grad=" << g.Gradient.size() << " border=" << g.BordersMaskIndex << " corner=" << g.ImgTopLeft << "\n";
  for (const TsMaskData& k : s.Masks) {
    out << "mask " << k.SectionName << " " << k.PropertyName << (k.Bitmap ? " own" : " master") << " rect="
        << k.SourceRect.left << "," << k.SourceRect.top << "," << k.SourceRect.right << "," << k.SourceRect.bottom
        << " states=" << k.StateCount << " mode=" << k.MaskMode << " borders=" << k.BorderLeft << ","
        << k.BorderTop << "," << k.BorderRight << "," << k.BorderBottom << " options=" << k.Options
        << " paint=" << int(k.PaintMode) << "\n";
  }
  for (const TsPattern& p : s.Patterns)
    out << "pattern " << p.SectionName << " " << p.PropertyName << " " << p.Image->Width() << "x"
        << p.Image->Height() << "\n";
  const TacCommonIndexes& c = s.CommonIndexes;
  out << "common " << c.GlobalInfoSection << " " << c.CheckBoxChecked << " " << c.RadioGrayed << " "
      << c.TabTopMask << " " << c.ScrollTopTexture << " " << c.ScrollTopGlyph << " " << c.SliderHHotTexture << " "
      << c.ScrollBar1HTexture << " " << c.ComboButtonTexture << " " << c.ComboArrowGlyph << "\n";
  return out.str();
}

class SkinManagerLoad : public ::testing::Test {
protected:
  SkinManagerLoad() {
    const gui::TModule modules[] = {gui::FormsModule};
    gui::InitializeModules(modules);
    delete gui::Application;
    gui::Application = new gui::TApplication();
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    fs::remove_all(dir);
    fs::create_directories(dir);
    manager.SetSkinDirectory(dir.string());
  }
  ~SkinManagerLoad() override {
    win::SetDialogResponder(nullptr);
    fs::remove_all(dir);
  }

  void Folder(const kit::TSkin& skin, const std::string& name) { kit::WriteFolder(skin, (dir / name).string()); }
  void Packed(const std::string& bytes, const std::string& name) { kit::WriteFile((dir / (name + ".asz")).string(), bytes); }
  std::vector<std::string> ErrorBoxes() {
    std::vector<std::string> texts;
    for (const win::DialogInfo& d : win::ShownDialogs()) texts.push_back(d.Text);
    return texts;
  }

  fs::path dir = fs::path(::testing::TempDir()) / "skinmanager";
  TsSkinManager manager;
};

TEST_F(SkinManagerLoad, FolderPackedAndStoredGiveTheSameArrays) {
  kit::TSkin full = kit::FullSkin();
  Folder(full, "FullFolder");
  Packed(kit::PackSkin(full).Bytes, "FullPacked");
  manager.InternalSkins().push_back({"FullStored", kit::PackSkin(full, {{}, kit::TNameCase::Upper}).Bytes});

  manager.SetSkinName("FullFolder");
  const std::string folder = Dump(manager);
  EXPECT_EQ(manager.SkinName(), "FullFolder");
  EXPECT_EQ(manager.SkinData().SkinFolder, graphics::NormalizeDirPath(dir.string()) + "FullFolder/");
  manager.SetSkinName("FullPacked");
  EXPECT_EQ(Dump(manager), folder);
  manager.SetSkinName("FullStored");
  EXPECT_EQ(Dump(manager), folder);
  EXPECT_EQ(manager.SkinData().SkinFolder, "");
  EXPECT_TRUE(ErrorBoxes().empty());
  EXPECT_NE(folder.find("mask GROUPBOX IMGTOPLEFT master"), std::string::npos);
  EXPECT_EQ(manager.MasterBitmap(), manager.Skin().MasterBitmap.get());
}

TEST_F(SkinManagerLoad, SourcePrecedence) {
  kit::TSkin flat = kit::FlatSkin(), full = kit::FullSkin();
  Folder(flat, "Both");
  Packed(kit::PackSkin(full).Bytes, "Both");
  manager.SetSkinName("Both");
  EXPECT_GT(manager.Skin().Sections.size(), flat.Sections.size());  // the packed file wins

  // No folder, no packed file: the stored skin of that name, else the first one.
  manager.InternalSkins().push_back({"StoredA", kit::PackSkin(flat).Bytes});
  manager.InternalSkins().push_back({"StoredB", kit::PackSkin(full).Bytes});
  manager.SetSkinName("StoredB");
  EXPECT_EQ(manager.Skin().Sections.size(), full.Sections.size());
  manager.SetSkinName("Nowhere");
  EXPECT_EQ(manager.SkinName(), "StoredA");
  EXPECT_EQ(manager.Skin().Sections.size(), flat.Sections.size());

  // A stored skin without data loads no options and stays active.
  manager.InternalSkins().push_back({"Empty", ""});
  manager.SetSkinName("Empty");
  EXPECT_TRUE(manager.Skin().Sections.empty());
  EXPECT_TRUE(manager.SkinData().Active);

  // Nothing at all: the skin is removed.
  manager.InternalSkins().clear();
  manager.SetSkinName("Nowhere");
  EXPECT_TRUE(manager.Skin().Sections.empty());
  EXPECT_FALSE(manager.SkinData().Active);
}

TEST_F(SkinManagerLoad, FailedLoadsChangeNothing) {
  Folder(kit::FlatSkin(), "Flat");
  manager.SetSkinName("Flat");
  const std::string before = Dump(manager);
  ASSERT_NE(before.find("section BUTTON"), std::string::npos);

  kit::TPack good = kit::PackSkin(kit::FlatSkin());
  std::vector<std::pair<std::string, std::string>> broken;  // name, bytes
  for (const kit::TPackVariant& v : kit::PackVariants(good))
    if (v.Name != "TwoOptions") broken.push_back({v.Name, v.Bytes});
  for (const kit::TSkinVariant& v : {kit::LettersInNumberField(), kit::Shadow1OffsetNotNumber()})
    broken.push_back({v.Name, kit::PackSkin(v.Skin).Bytes});
  for (const auto& [name, bytes] : broken) {
    SCOPED_TRACE(name);
    Packed(bytes, name);
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    manager.SetSkinName(name);
    EXPECT_EQ(manager.SkinName(), "Flat");
    EXPECT_EQ(Dump(manager), before);
    std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].empty());
  }
}

TEST_F(SkinManagerLoad, InactiveManagerLoadsNothingUntilActivated) {
  Folder(kit::FlatSkin(), "Flat");
  manager.SetActive(false);
  manager.SetSkinName("Flat");
  EXPECT_TRUE(manager.Skin().Sections.empty());
  manager.SetActive(true);
  EXPECT_FALSE(manager.Skin().Sections.empty());
  manager.SetActive(false);
  EXPECT_TRUE(manager.Skin().Sections.empty());
  EXPECT_FALSE(manager.SkinData().Active);
}

TEST_F(SkinManagerLoad, ResolvesTheSkinDirectory) {
  const std::string exe = graphics::ExeFolder();
  std::string parent = exe.substr(0, exe.size() - 1);
  parent = parent.substr(0, parent.rfind('/') + 1);
  struct TCase {
    std::string Directory, Resolved;
  } cases[] = {
      {"Skins", exe + "Skins"},  {"./Skins", exe + "Skins"}, {".\\Skins", exe + "Skins"},
      {"../Skins", parent + "Skins"}, {"/abs/Skins", "/abs/Skins"}, {"\\\\server\\Skins", "\\\\server\\Skins"},
      {"c:\\Skins", "c:\\Skins"},
  };
  for (const TCase& c : cases) {
    manager.SetSkinDirectory(c.Directory);
    EXPECT_EQ(manager.ResolveSkinDirectory(), c.Resolved) << c.Directory;
    EXPECT_EQ(manager.SkinData().SkinFolder, c.Resolved);
  }
  TsSkinManager fresh;
  EXPECT_EQ(fresh.SkinDirectory(), "c:\\Skins");
}

}  // namespace
}  // namespace skin
