// skin_probe from the outside on kit skins and broken variants.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

namespace fs = std::filesystem;
using gui::testing::ProbeRun;

// Runs the built program with the arguments as one piece of command text, so paths must arrive
// already quoted, as Path gives them. The result holds the exit status and the two output streams
// apart.
ProbeRun RunProbe(const std::string& arguments) {
  return gui::testing::RunCommand(std::string(gui::testing::paths::SkinProbe) + " " + arguments);
}

class SkinProbe : public ::testing::Test {
protected:
  // Removes what an earlier process with the same id may have left, since the listing test
  // compares the folder's whole content.
  SkinProbe() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SkinProbe() override { fs::remove_all(dir); }
  // Single quotes keep spaces and special characters in the temporary path from splitting the
  // command. A name that itself holds a single quote would break it.
  std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  fs::path dir = fs::path(::testing::TempDir()) / ("skinprobe-" + std::to_string(getpid()));
};

TEST_F(SkinProbe, InfoIsTheSameForFolderAndPackedFile) {
  kit::TSkin flat = kit::FlatSkin();
  kit::WriteFolder(flat, (dir / "Flat").string());
  kit::WriteFile((dir / "Packed.asz").string(), kit::PackSkin(flat).Bytes);
  // The packed file is deliberately not called Flat: the name reported must come from the file
  // name without its extension, not from the skin inside.
  ProbeRun folder = RunProbe("info " + Path("Flat")), packed = RunProbe("info " + Path("Packed.asz"));
  ASSERT_EQ(folder.status, 0) << folder.err;
  ASSERT_EQ(packed.status, 0) << packed.err;
  EXPECT_EQ(folder.out.substr(0, folder.out.find("version")), "name Flat\nsource folder\n");
  EXPECT_EQ(packed.out.substr(0, packed.out.find("version")), "name Packed\nsource packed\n");
  // The name and source lines differ by design, so the comparison starts at "version"; from there
  // on both outputs must match to the last character.
  EXPECT_EQ(folder.out.substr(folder.out.find("version")), packed.out.substr(packed.out.find("version")));
  // The edit's colour 0xFF, 0xFF, 0xF0 (red, green, blue) shows with red in the low byte.
  EXPECT_NE(folder.out.find("section EDIT parent=- states=4 color=0xF0FFFF\n"), std::string::npos) << folder.out;
  EXPECT_NE(folder.out.find("mask BUTTON BORDERSMASK master rect="), std::string::npos);
  EXPECT_NE(folder.out.find("version 7\nauthor Quorvex tests\nsections 4\n"), std::string::npos) << folder.out;
}

TEST_F(SkinProbe, FailedLoadsKeepTheSkinLoadedBefore) {
  kit::TSkin flat = kit::FlatSkin();
  kit::WriteFolder(flat, (dir / "Flat").string());
  kit::TPack good = kit::PackSkin(flat);
  // Each row breaks the pack at a different point, and Message is a part of the error text that
  // tells this failure from the others.
  struct TCase {
    std::string Name, Bytes, Message;
  } cases[] = {
      {"Magic", kit::WrongMagic(good), sNotPackedSkin},
      {"Bomb", kit::BombBeyondDeclared(good), sInvalidPackedEntry},
      {"NoOptions", kit::NoOptions(good), sPackedNoOptions},
      {"Letters", kit::PackSkin(kit::LettersInNumberField().Skin).Bytes, "is not a valid integer value"},
  };
  // The output for Flat by itself is the yardstick for the runs with --over below.
  const std::string flatInfo = RunProbe("info " + Path("Flat")).out;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    kit::WriteFile((dir / (c.Name + ".asz")).string(), c.Bytes);
    ProbeRun alone = RunProbe("info " + Path(c.Name + ".asz"));
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "");
    // A search from the end limited to position 0 matches only at the start, so this checks the
    // prefix.
    EXPECT_EQ(alone.err.rfind("skin_probe: ", 0), 0u) << alone.err;
    EXPECT_NE(alone.err.find(c.Message), std::string::npos) << alone.err;
    // Flat is loaded first and the broken file on top of it. The run still reports failure with
    // status 2, but prints Flat's information, unchanged by the failed load.
    ProbeRun over = RunProbe("info " + Path(c.Name + ".asz") + " --over " + Path("Flat"));
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.out, flatInfo);
  }
}

TEST_F(SkinProbe, StoredSkinFilesLoadTheNamedSkinOrTheFirst) {
  const kit::TSkin full = kit::FullSkin(), flat = kit::FlatSkin();
  // Writes the forms of the skin used next, among them Full.dfm and Full.asz, so both reads
  // describe one skin.
  kit::WriteSkinForms(full, dir.string());
  ProbeRun stored = RunProbe("info " + Path("Full.dfm")), packed = RunProbe("info " + Path("Full.asz"));
  ASSERT_EQ(stored.status, 0) << stored.err;
  EXPECT_EQ(stored.out.substr(0, stored.out.find("version")), "name Full\nsource stored\n");
  EXPECT_EQ(stored.out.substr(stored.out.find("version")), packed.out.substr(packed.out.find("version")));

  // The manager's own skin name picks among several; without one the first is loaded.
  std::string two = kit::StoredSkinsText({{"A", kit::PackSkin(flat).Bytes}, {"B", kit::PackSkin(full).Bytes}});
  kit::WriteFile((dir / "First.dfm").string(), two);
  // The insert changes the text itself, so First.dfm has to be written before this line. Four
  // characters from the end is just ahead of the closing "end" and its line break, which puts the
  // property inside the manager's object.
  kit::WriteFile((dir / "Named.dfm").string(), two.insert(two.size() - 4, "  SkinName = 'B'\n"));
  const ProbeRun first = RunProbe("info " + Path("First.dfm")), named = RunProbe("info " + Path("Named.dfm"));
  EXPECT_EQ(first.out.substr(0, first.out.find("version")), "name A\nsource stored\n");
  EXPECT_EQ(named.out.substr(0, named.out.find("version")), "name B\nsource stored\n");

  // A broken stored skin and a file that is no description fail; --over keeps the skin before.
  kit::WriteFile((dir / "Broken.dfm").string(), kit::StoredSkinsText({{"X", kit::WrongMagic(kit::PackSkin(flat))}}));
  // Opens an object but never completes it, so reading the description fails before there is any
  // skin to load.
  kit::WriteFile((dir / "Text.dfm").string(), "object nothing");
  kit::WriteFolder(flat, (dir / "Flat").string());
  const std::string flatInfo = RunProbe("info " + Path("Flat")).out;
  for (const char* file : {"Broken.dfm", "Text.dfm"}) {
    SCOPED_TRACE(file);
    const ProbeRun alone = RunProbe("info " + Path(file)), over = RunProbe("info " + Path(file) + " --over " + Path("Flat"));
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(alone.err.rfind("skin_probe: ", 0), 0u) << alone.err;
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.out, flatInfo);
  }
  // Checks the reason as well: the damaged pack inside the description gives the same message as a
  // damaged packed file.
  EXPECT_NE(RunProbe("info " + Path("Broken.dfm")).err.find(sNotPackedSkin), std::string::npos);
}

TEST_F(SkinProbe, ListsFoldersAndPackedFiles) {
  kit::TSkin flat = kit::FlatSkin();
  kit::WriteFolder(flat, (dir / "Zeta").string());
  kit::WriteFile((dir / "Alpha.asz").string(), kit::PackSkin(flat).Bytes);
  // A folder without options is no skin and must not appear in the list.
  fs::create_directories(dir / "Empty");
  ProbeRun list = RunProbe("list " + Path(""));
  EXPECT_EQ(list.status, 0);
  // Zeta was written first, so this order shows the names sorted, with folders and packed files
  // mixed and the extension dropped.
  EXPECT_EQ(list.out, "Alpha\nZeta\n");
  // The file is a good skin, but list takes a folder and must refuse it.
  ProbeRun notFolder = RunProbe("list " + Path("Alpha.asz"));
  EXPECT_EQ(notFolder.status, 2);
  EXPECT_EQ(notFolder.out, "");
  EXPECT_NE(notFolder.err.find("not a folder"), std::string::npos);
}

// Names no skin is read from: nothing, a link loop, a path over the system's limit, a folder
// that cannot be searched, a FIFO nobody writes to, an endless device. Each is refused with
// one line naming it and status 2, for every command; none blocks or aborts.
TEST_F(SkinProbe, HostileNamesAreRefusedWithOneLineAndStatusTwo) {
  // The link points to itself, so resolving it never reaches a real folder and the system reports
  // an error.
  fs::create_directory_symlink(dir / "loop", dir / "loop");
  fs::create_directories(dir / "closed/inner");
  // The inner folder has to be made before its parent is closed; afterwards it can no longer be
  // reached.
  fs::permissions(dir / "closed", fs::perms::none);
  // An ordinary open for reading would wait here until some process opens the pipe for writing,
  // and the run would never end.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  // 5000 characters exceed the 255 a single name may have on common file systems as well as
  // Linux's limit of 4096 for a path.
  const std::string longPath = "'" + (dir / std::string(5000, 'x')).string() + "'";
  const bool root = geteuid() == 0;  // a folder's permissions do not stop root
  for (const std::string& name : {std::string("''"), Path("loop/x"), Path("loop"), longPath, Path("closed/inner"),
                                  Path("fifo"), std::string("/dev/zero"), std::string("/dev/urandom")}) {
    // Root gets into the closed folder regardless, so the refusal expected here would not come
    // from its permissions.
    if (root && name == Path("closed/inner")) continue;
    for (const std::string& command : {"info " + name, "list " + name, "shot " + name + " " + Path("x.png")}) {
      SCOPED_TRACE(command);
      const ProbeRun run = RunProbe(command);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("skin_probe: ", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
  }
  // Without its permissions back, the folder could not be emptied by the fixture's destructor, and
  // an exception thrown there would end the test program.
  fs::permissions(dir / "closed", fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

// Bad usage is told apart from a refused skin: status 1.
TEST_F(SkinProbe, BadUsageExitsWithOne) {
  // The last entry has an unknown option in place of --over, which counts as bad usage and not as
  // a skin that failed to load.
  for (const char* arguments : {"", "frob", "info", "list", "info a --under b"}) {
    SCOPED_TRACE(arguments);
    const ProbeRun run = RunProbe(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("usage: skin_probe"), std::string::npos) << run.err;
  }
}

TEST_F(SkinProbe, NewerVersionsShowANotice) {
  kit::TSkin skin = kit::FlatSkin();
  // A notice is not a failure: the status stays 0, the notice goes to the error stream, and the
  // information is still printed with the version as the skin gives it.
  skin.Section("GLOBALINFO").Set("VERSION", "8.5");
  kit::WriteFolder(skin, (dir / "New").string());
  ProbeRun run = RunProbe("info " + Path("New"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err.rfind("notice: This version of the skin", 0), 0u) << run.err;
  EXPECT_NE(run.out.find("version 8.5\n"), std::string::npos);
}

}  // namespace
}  // namespace skin
