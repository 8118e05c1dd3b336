// Loading skins by name through the manager: the same skin from a folder, a packed file and a
// stored skin gives the same arrays; which source wins; and a failed load shows its message
// and leaves the current skin exactly as it was.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/StringRoutines.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/tests/kit/Kit.h"
#include "skin/engine/tests/tools/SkinInfo.h"

namespace skin {
namespace {

namespace fs = std::filesystem;

// Everything a painter reads of a loaded skin, as text, so two loads compare in one line.
std::string Dump(const TsSkinManager& m) {
  const TsSkinArrays& s = m.Skin();
  std::ostringstream out;
  const std::string info = probe::SkinInfoText(m, "-");
  out << info.substr(info.find('\n') + 1) << "active " << s.Data.Active << "\n";  // without the name
  for (const TsGeneralData& g : s.Sections)
    out << g.SectionName << " hot=" << g.Props[1].Color << " text=" << g.TextColor << " grad=" << (g.Gradient ? g.Gradient->size() : 0)
        << " border=" << g.BordersMaskIndex << " corner=" << g.ImgTopLeft << "\n";
  const TacCommonIndexes& c = s.CommonIndexes;
  out << "common " << c.GlobalInfoSection << " " << c.CheckBoxChecked << " " << c.RadioGrayed << " "
      << c.TabTopMask << " " << c.ScrollTopTexture << " " << c.ScrollTopGlyph << " " << c.SliderHHotTexture << " "
      << c.ScrollBar1HTexture << " " << c.ComboButtonTexture << " " << c.ComboArrowGlyph << "\n";
  return out.str();
}

void AddStored(TsSkinManager& manager, std::string_view name, std::string_view data) {
  TsStoredSkin* item = manager.InternalSkins()->Add();
  item->SetName(name);
  item->SetData(data);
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

  fs::path dir = fs::path(::testing::TempDir()) / ("skinmanager-" + std::to_string(getpid()));
  TsSkinManager manager;
};

TEST_F(SkinManagerLoad, FolderPackedAndStoredGiveTheSameArrays) {
  kit::TSkin full = kit::FullSkin();
  Folder(full, "FullFolder");
  Packed(kit::PackSkin(full).Bytes, "FullPacked");
  // The stored skin comes in through a form description, as a program's form holds it.
  gui::TStringStream description(kit::StoredSkinsText({{"FullStored", kit::PackSkin(full, {{}, kit::TNameCase::Upper}).Bytes}}));
  description.ReadComponent(&manager);
  ASSERT_EQ(manager.InternalSkins()->Count(), 1);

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
  AddStored(manager, "StoredA", kit::PackSkin(flat).Bytes);
  AddStored(manager, "StoredB", kit::PackSkin(full).Bytes);
  manager.SetSkinName("StoredB");
  EXPECT_EQ(manager.Skin().Sections.size(), full.Sections.size());
  manager.SetSkinName("Nowhere");
  EXPECT_EQ(manager.SkinName(), "StoredA");
  EXPECT_EQ(manager.Skin().Sections.size(), flat.Sections.size());

  // A stored skin without data loads no options and stays active.
  AddStored(manager, "Empty", "");
  manager.SetSkinName("Empty");
  EXPECT_TRUE(manager.Skin().Sections.empty());
  EXPECT_TRUE(manager.SkinData().Active);

  // Nothing at all: the skin is removed.
  manager.InternalSkins()->Clear();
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

TEST_F(SkinManagerLoad, AFolderNamedAsAnImageIsNoImage) {
  // A folder reports an end far beyond any memory; it must read as a missing file, not end
  // the program.
  Folder(kit::FullSkin(), "Missing");
  fs::remove(dir / "Missing" / "BOXCHECKED.BMP");
  manager.SetSkinName("Missing");
  const std::string missing = Dump(manager);
  ASSERT_EQ(missing.find("mask GLOBALINFO BOXCHECKED"), std::string::npos);

  Folder(kit::FullSkin(), "AsFolder");
  fs::remove(dir / "AsFolder" / "BOXCHECKED.BMP");
  fs::create_directory(dir / "AsFolder" / "BOXCHECKED.BMP");
  manager.SetSkinName("AsFolder");
  EXPECT_EQ(manager.SkinName(), "AsFolder");
  EXPECT_EQ(Dump(manager), missing);
  EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(SkinManagerLoad, APackedFileThatCannotBeReadFailsTheLoad) {
  // A pipe named like a packed skin: it exists, yet nothing can be read from it. The load must
  // neither wait for a writer nor report an empty skin as loaded.
  Folder(kit::FlatSkin(), "Flat");
  manager.SetSkinName("Flat");
  const std::string before = Dump(manager);
  ASSERT_EQ(::mkfifo((dir / "Pipe.asz").c_str(), 0600), 0);
  manager.SetSkinName("Pipe");
  EXPECT_EQ(manager.SkinName(), "Flat");
  EXPECT_EQ(Dump(manager), before);
  const std::vector<std::string> boxes = ErrorBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Pipe.asz"), std::string::npos) << boxes[0];
}

// A packed file larger than any pack the reader takes is refused with the library's message
// before a byte of it is read (a sparse file here: it costs no disk).
TEST_F(SkinManagerLoad, APackedFilePastItsBoundIsRefusedUnread) {
  Folder(kit::FlatSkin(), "Flat");
  manager.SetSkinName("Flat");
  const std::string before = Dump(manager);
  for (const int64_t size : {MaxPackedFileSize + 1, int64_t(1) << 40}) {
    SCOPED_TRACE(size);
    Packed(kit::PackSkin(kit::FullSkin()).Bytes, "Huge");
    fs::resize_file(dir / "Huge.asz", uintmax_t(size));
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    manager.SetSkinName("Huge");
    EXPECT_EQ(manager.SkinName(), "Flat");
    EXPECT_EQ(Dump(manager), before);
    const std::vector<std::string> boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Huge.asz\" is too large"), std::string::npos) << boxes[0];
  }
}

TEST_F(SkinManagerLoad, AFolderNamedAsAPackedFileIsNoPackedFile) {
  // The packed file is read without a look first: a folder of its name must still count as no
  // packed file, so the skin folder of the name loads.
  Folder(kit::FlatSkin(), "Flat");
  fs::create_directory(dir / "Flat.asz");
  manager.SetSkinName("Flat");
  EXPECT_EQ(manager.SkinName(), "Flat");
  EXPECT_EQ(manager.SkinData().SkinFolder, graphics::NormalizeDirPath(dir.string()) + "Flat/");
  EXPECT_EQ(manager.Skin().Sections.size(), kit::FlatSkin().Sections.size());
  EXPECT_TRUE(ErrorBoxes().empty());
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

namespace skin {
namespace {

TEST_F(SkinManagerLoad, ListsSkinNamesByMode) {
  kit::TSkin flat = kit::FlatSkin();
  Folder(flat, "Zeta");                              // a folder skin
  Folder(flat, ".Hidden");                          // skipped
  fs::create_directories(dir / "NoOptions");         // a folder without options
  Packed(kit::PackSkin(flat).Bytes, "Alpha");        // a packed skin
  Packed(kit::PackSkin(flat).Bytes, "My.Skin");      // listed as "My.Skin", which loads
  kit::WriteFile((dir / "Upper.ASZ").string(), "x");  // the extension compares exactly
  AddStored(manager, "Stored", kit::PackSkin(flat).Bytes);
  struct TCase {
    int Mode;
    std::vector<std::string> Names;
  } cases[] = {
      {0, {"Stored", "Zeta"}},
      {1, {"Alpha", "My.Skin", "Stored"}},
      {2, {"Alpha", "My.Skin", "Stored", "Zeta"}},
  };
  for (const TCase& c : cases) {
    gui::TStringList list;
    std::string first;
    manager.ListSkinNames(&list, c.Mode, first);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    EXPECT_EQ(names, c.Names) << c.Mode;
    EXPECT_EQ(first, "Stored");  // the first found, not the first after sorting
    for (const std::string& name : names) {
      manager.SetSkinName(name);
      EXPECT_EQ(manager.SkinName(), name);
      EXPECT_EQ(manager.Skin().Sections.size(), flat.Sections.size()) << name;
    }
  }
  manager.InternalSkins()->Clear();
  gui::TStringList list;
  std::string first;
  manager.ListSkinNames(&list, 2, first);
  EXPECT_EQ(first, "Alpha");
  EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(SkinManagerLoad, NewerSkinVersionsGetANotice) {
  struct TCase {
    const char* Version;
    bool Notice;
  } cases[] = {{"5", false}, {"7.99", false}, {"8", true}};
  for (const TCase& c : cases) {
    kit::TSkin skin = kit::FlatSkin();
    skin.Section("GLOBALINFO").Set("VERSION", c.Version);
    std::string name = std::string("V") + c.Version;
    Folder(skin, name);
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    manager.SetSkinName(name);
    std::vector<std::string> boxes = ErrorBoxes();
    EXPECT_EQ(boxes.size(), c.Notice ? 1u : 0u) << c.Version;
    if (c.Notice && !boxes.empty()) {
      EXPECT_EQ(boxes[0].rfind("This version of the skin have not complete", 0), 0u);
    }
    EXPECT_EQ(manager.SkinName(), name);  // loading goes on
  }
}

}  // namespace
}  // namespace skin

namespace skin {
namespace {

TEST_F(SkinManagerLoad, CommonSectionsReloadTheSkin) {
  Folder(kit::FlatSkin(), "Flat");
  manager.SetSkinName("Flat");
  const size_t before = manager.Skin().Sections.size();
  gui::TStringList lines;
  lines.SetText("[ NEW ONE ]\n; keep this comment\nCOLOR = 5\n");
  manager.SetCommonSections(&lines);
  EXPECT_EQ(manager.CommonSections()->Strings(0), "[NEWONE]");
  EXPECT_EQ(manager.CommonSections()->Strings(1), "; keep this comment");
  ASSERT_EQ(manager.Skin().Sections.size(), before + 1);
  EXPECT_EQ(manager.Skin().Sections.back().SectionName, "NEWONE");
  EXPECT_EQ(manager.Skin().Sections.back().Color, 5);
}

}  // namespace
}  // namespace skin

namespace skin {
namespace {

// Editor data changes the source order for the rest of the process: the test puts it back
// for the tests that follow.
TEST_F(SkinManagerLoad, EditorDataLoadsFromItsTextAndThenFoldersWin) {
  struct TRestore {
    bool Received = EditorDataReceived;
    ~TRestore() { EditorDataReceived = Received; }
  } restore;
  kit::TSkin flat = kit::FlatSkin(), full = kit::FullSkin();
  Folder(flat, "Edited");  // images on disk; its Options.dat is not read
  kit::WriteFile((dir / "Edited" / "Options.dat").string(), "[ONLY]\nCOLOR=1\n");
  Packed(kit::PackSkin(full).Bytes, "Edited");
  const std::string good = kit::EditorRecord("Edited", dir.string(), kit::OptionsText(flat));

  auto apply = [&](const std::string& record, size_t size) {
    win::COPYDATASTRUCT data{0, win::DWORD(size), const_cast<char*>(record.data())};
    return manager.ApplyEditorData(&data);
  };
  // Refused blocks change nothing.
  const std::string wrongMarker = kit::EditorRecord("Edited", dir.string(), kit::OptionsText(flat), 0xA401);
  struct TCase {
    std::string Name, Record;
  } refused[] = {
      {"short", kit::ShortEditorRecord(good, kit::EditorRecordSize - 1)},
      {"long", kit::LongEditorRecord(good, 1)},
      {"marker", wrongMarker},
  };
  for (const TCase& c : refused) {
    EXPECT_EQ(apply(c.Record, c.Record.size()), 0) << c.Name;
    EXPECT_TRUE(manager.Skin().Sections.empty()) << c.Name;
  }
  EXPECT_EQ(manager.ApplyEditorData(nullptr), 0);

  ASSERT_EQ(apply(good, good.size()), 1);
  EXPECT_EQ(manager.SkinName(), "Edited");
  EXPECT_EQ(manager.Skin().Sections.size(), flat.Sections.size());
  EXPECT_GE(MaskIndexNoInherit(&manager.Skin(), "BUTTON", "BORDERSMASK"), 0);

  // From now on the folder wins over the packed file (and its own text is read).
  manager.SetSkinName("Edited");
  ASSERT_EQ(manager.Skin().Sections.size(), 1u);
  EXPECT_EQ(manager.Skin().Sections[0].SectionName, "ONLY");

  // Texts that fill their fields are read within them.
  const std::string unterminated = kit::UnterminatedEditorRecord("Edited", dir.string(), kit::OptionsText(flat));
  EXPECT_EQ(apply(unterminated, unterminated.size()), 1);
  EXPECT_EQ(manager.SkinName().size(), kit::EditorNameSize);
  EXPECT_TRUE(ErrorBoxes().empty());
}

}  // namespace
}  // namespace skin
