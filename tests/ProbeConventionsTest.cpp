// Every probe (and imgconv) answers alike: --help and -h print the commands and their inputs
// on stdout and end with 0; a command line of the wrong shape ends with 1 and one line on stderr holding the
// usage and a pointer to --help; input refused ends with 2 and one line on stderr that names
// the file, path or value first and keeps the library's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "platform/win/tests/TempDir.h"

namespace {

namespace paths = gui::testing::paths;

struct ProbeCase {
  std::string Name;       // the program's name, as it reports itself
  const char* Program;
  std::string Arguments;  // as the shell reads them
  int Status;
  std::string Named;      // 1: the word the reason names; 2: what the refusal names first
  std::string Says;       // 0: words the help holds; 2: the library's words kept
};

// A probe's command: the program's name, as it reports itself, and its arguments.
struct ProbeCommandLine {
  std::string Name;
  const char* Program;
  std::string Arguments;  // as the shell reads them
};

std::string Quoted(const std::string& Text) { return "'" + Text + "'"; }

// A picture of one white pixel: a 24-bit bitmap's file and information headers, then its row.
const std::string WhiteBitmap("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                              "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\0",
                              58);

TEST(Probes, AnswerHelpBadUsageAndRefusedInputAlike) {
  gui::testing::TempDir dir;
  const std::string picture = dir.Write("notes.png", "not a picture at all");
  const std::string nodes = dir.Write("nodes.vtd", "not a node stream");
  const std::string listing = dir.Write("tree.txt", "Root\n");
  const std::string state = dir.Write("tree.state", "x");
  const std::string items = dir.Write("items.lvs", "x");
  const std::string skin = dir.Write("broken.asz", "not a packed skin");
  const std::string missing = dir / "missing";

  std::vector<ProbeCase> cases;
  const auto probe = [&](const std::string& Name, const char* Program, const std::string& Help,
                         const std::string& Unknown) {
    for (const char* help : {"--help", "-h"}) cases.push_back({Name, Program, help, 0, "", Help});
    cases.push_back({Name, Program, "", 1, "", ""});
    cases.push_back({Name, Program, Unknown, 1, Unknown, ""});
  };
  // Input the probe added last refuses.
  const auto refused = [&](const std::string& Arguments, const std::string& Named, const std::string& Says) {
    cases.push_back({cases.back().Name, cases.back().Program, Arguments, 2, Named, Says});
  };
  probe("finder_probe", paths::FinderProbe, "--reference FILE --folder DIR [--level 0-5]", "--frobnicate");
  refused("--reference " + Quoted(picture) + " --folder " + Quoted(dir.Path()), picture, "");
  probe("vt_probe", paths::VtProbe, "TREE.txt: UTF-8, one node a line", "frobnicate");
  refused("load " + Quoted(nodes), nodes, "Unable to load tree structure");
  refused("shot " + Quoted(listing) + " " + Quoted(dir / "x.png") + " --width 0", "--width 0", "");
  probe("shell_probe", paths::ShellProbe, "SECONDS (0 to 3600)", "frobnicate");
  refused("list " + Quoted(missing), missing, "Trying to create a TNamespace on a non existant File object");
  refused("watch " + Quoted(dir.Path()) + " 4000", "SECONDS 4000", "");
  probe("explorer_probe", paths::ExplorerProbe, "state-load: restores the state read from IN", "frobnicate");
  refused("state-load " + Quoted(state), state, "");
  probe("lv_probe", paths::LvProbe, "write: TEXT is a file path", "frobnicate");
  refused("dump " + Quoted(items), items, "");
  refused("write " + Quoted(missing) + " " + Quoted(dir / "out.lvs"), missing, "cannot open");
  probe("skin_probe", paths::SkinProbe, "--form demo|dialog|menu", "frobnicate");
  refused("info " + Quoted(skin), skin, "");
  probe("imgconv", paths::Imgconv, "convert: saves every image of IN", "frobnicate");
  refused("info " + Quoted(picture), picture, "not an image in any known format");
  cases.push_back({"imgconv", paths::Imgconv, "convert " + Quoted(picture), 1, "convert", ""});

  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.Name + " " + c.Arguments);
    const gui::testing::ProbeRun run = gui::testing::RunCommand(c.Program + (" " + c.Arguments));
    EXPECT_EQ(run.status, c.Status) << run.err;
    const auto lines = std::count(run.err.begin(), run.err.end(), '\n');
    switch (c.Status) {
      case 0:
        EXPECT_EQ(run.out.rfind("usage: " + c.Name + " ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find(c.Says), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\nExit status: 0 done; 1 bad usage"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
        break;
      case 1:
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lines, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.Name + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: " + c.Name + " "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.Named), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.ends_with("; try " + c.Name + " --help\n")) << run.err;
        break;
      default:
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lines, 1) << run.err;
        EXPECT_EQ(run.err.rfind(c.Name + ": " + c.Named + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.Says), std::string::npos) << run.err;
    }
  }
}

// A full disk often shows only when the written bytes are flushed at the close: every probe
// that writes a file checks it, and ends with 2 instead of reporting the lost output as done.
TEST(Probes, WritingToAFullDiskIsRefused) {
  gui::testing::TempDir dir;
  const std::string listing = Quoted(dir.Write("tree.txt", "Root\n  Child\n"));
  const std::string columns = Quoted(dir.Write("columns.txt", "Name\t100\n"));
  const std::string items = Quoted(dir.Write("items.txt", "group TBriskGroupStored\n"));
  const std::string full = "/dev/full";
  const ProbeCommandLine cases[] = {
      {"vt_probe", paths::VtProbe, "shot " + listing + " " + full},
      {"vt_probe", paths::VtProbe, "save " + listing + " " + full},
      {"vt_probe", paths::VtProbe, "header-save " + columns + " " + full},
      {"explorer_probe", paths::ExplorerProbe, "shot " + Quoted(dir.Path()) + " " + full},
      {"explorer_probe", paths::ExplorerProbe, "state-save " + Quoted(dir.Path()) + " " + full},
      {"lv_probe", paths::LvProbe, "write " + items + " " + full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + " " + c.Arguments);
    const gui::testing::ProbeRun run = gui::testing::RunCommand(c.Program + (" " + c.Arguments));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, c.Name + ": " + full + ": cannot write\n");
  }
}

// A probe whose printed answer cannot be written (standard output on a full disk) ends with 2
// and says so, instead of ending as done with its answer lost; its --help too. Each command
// here prints when standard output takes it.
TEST(Probes, PrintingToAFullStandardOutputIsRefused) {
  gui::testing::TempDir dir;
  const std::string folder = Quoted(dir.Path());
  const std::string listing = Quoted(dir.Write("tree.txt", "Root\n  Child\n"));
  const std::string stream = Quoted(dir / "tree.vtd");
  ASSERT_EQ(gui::testing::RunCommand(paths::VtProbe + (" save " + listing + " " + stream)).status, 0);
  const std::string reference = Quoted(dir.Write("white.bmp", WhiteBitmap));
  const std::string itemsText = Quoted(dir.Write("items.txt", "group TBriskGroupStored\n"));
  const std::string items = Quoted(dir / "items.lvs");
  ASSERT_EQ(gui::testing::RunCommand(paths::LvProbe + (" write " + itemsText + " " + items)).status, 0);
  std::filesystem::create_directory(dir / "skins");
  dir.Write("skins/Packed.asz", "");
  const ProbeCommandLine cases[] = {
      {"finder_probe", paths::FinderProbe, "--reference " + reference + " --folder " + folder},
      {"vt_probe", paths::VtProbe, "export text " + listing},
      {"vt_probe", paths::VtProbe, "load " + stream},
      {"shell_probe", paths::ShellProbe, "list " + folder},
      {"shell_probe", paths::ShellProbe, "pidl " + folder},
      {"explorer_probe", paths::ExplorerProbe, "browse " + folder},
      {"explorer_probe", paths::ExplorerProbe, "combo " + folder},
      {"lv_probe", paths::LvProbe, "dump " + items},
      {"skin_probe", paths::SkinProbe, "list " + Quoted(dir / "skins")},
      {"imgconv", paths::Imgconv, "info " + reference},
      {"finder_probe", paths::FinderProbe, "--help"},
      {"vt_probe", paths::VtProbe, "--help"},
      {"shell_probe", paths::ShellProbe, "--help"},
      {"explorer_probe", paths::ExplorerProbe, "-h"},
      {"lv_probe", paths::LvProbe, "--help"},
      {"skin_probe", paths::SkinProbe, "--help"},
      {"imgconv", paths::Imgconv, "--help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + " " + c.Arguments);
    const std::string command = c.Program + (" " + c.Arguments);
    const gui::testing::ProbeRun printed = gui::testing::RunCommand(command);
    ASSERT_EQ(printed.status, 0) << printed.err;
    ASSERT_NE(printed.out, "");
    const gui::testing::ProbeRun run = gui::testing::RunCommand(command + " >/dev/full");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, c.Name + ": standard output: cannot write\n");
  }
}

// A path given relative to the working directory names what its absolute spelling names:
// each command prints the same for both. An example prints its argument as given; the
// explorer tree's walk shows the temporary folders of the runs, so only where it ends counts.
TEST(Probes, RelativePathsStartAtTheWorkingDirectory) {
  gui::testing::TempDir dir;
  std::filesystem::create_directories(dir / "work/pics/inner");
  std::filesystem::create_directories(dir / "work/skins");
  dir.Write("work/pics/white.bmp", WhiteBitmap);
  dir.Write("work/tree.txt", "Root\n  Child\n");
  dir.Write("work/skins/Packed.asz", "");
  ASSERT_EQ(gui::testing::RunCommand(paths::Imgconv + (" convert " + Quoted(dir / "work/pics/white.bmp") + " " +
                                                       Quoted(dir / "work/pics/white.png")))
                .status,
            0);
  const std::string work = dir / "work";
  const std::string headless = "QUORVEX_DISPLAY=headless ";
  const struct {
    std::string Name, Program, Relative, Absolute;
    bool Echoes;  // prints its argument as given
    bool LastLine = false;
  } cases[] = {
      {"shell_probe", paths::ShellProbe, "list .", "list " + Quoted(work), false},
      {"shell_probe", paths::ShellProbe, "list pics/inner/..", "list " + Quoted(work + "/pics"), false},
      {"shell_probe", paths::ShellProbe, "pidl pics", "pidl " + Quoted(work + "/pics"), false},
      {"shell_probe", paths::ShellProbe, "watch pics 0", "watch " + Quoted(work + "/pics") + " 0", false},
      {"explorer_probe", paths::ExplorerProbe, "browse .", "browse " + Quoted(work), false, true},
      {"explorer_probe", paths::ExplorerProbe, "browse pics/inner/..", "browse " + Quoted(work + "/pics"), false, true},
      {"finder_probe", paths::FinderProbe, "--reference pics/white.bmp --folder .",
       "--reference " + Quoted(work + "/pics/white.bmp") + " --folder " + Quoted(work), false},
      {"vt_probe", paths::VtProbe, "export text tree.txt", "export text " + Quoted(work + "/tree.txt"), false},
      {"skin_probe", paths::SkinProbe, "list skins", "list " + Quoted(work + "/skins"), false},
      {"imgconv", paths::Imgconv, "info pics/white.bmp", "info " + Quoted(work + "/pics/white.bmp"), false},
      {"shell_example", headless + paths::ShellExample, ". --once", Quoted(work) + " --once", true},
      {"shell_example", headless + paths::ShellExample, "pics/inner/.. --once", Quoted(work + "/pics") + " --once",
       true},
      {"imaging_example", headless + paths::ImagingExample, "pics/white.bmp --once",
       Quoted(work + "/pics/white.bmp") + " --once", true},
      {"graphics_example", headless + paths::GraphicsExample, "pics/white.png --once",
       Quoted(work + "/pics/white.png") + " --once", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + " " + c.Relative);
    const gui::testing::ProbeRun absolute = gui::testing::RunCommand(c.Program + " " + c.Absolute);
    ASSERT_EQ(absolute.status, 0) << absolute.err;
    const gui::testing::ProbeRun relative =
        gui::testing::RunCommand("cd " + Quoted(work) + " && " + c.Program + " " + c.Relative);
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_EQ(relative.err, "");
    std::string expected = absolute.out;
    if (c.Echoes) {
      const std::string given = c.Relative.substr(0, c.Relative.find(' '));
      const std::string named = c.Absolute.substr(1, c.Absolute.find('\'', 1) - 1);
      const size_t at = expected.find(named);
      ASSERT_NE(at, std::string::npos) << expected;
      expected.replace(at, named.size(), given);
    }
    const auto shown = [&](const std::string& Out) {
      return c.LastLine ? Out.substr(Out.rfind('\n', Out.size() - 2) + 1) : Out;
    };
    EXPECT_EQ(shown(relative.out), shown(expected));
  }
}

// A name the shell library parses itself is no path: the documents folder's "::{GUID}" name
// and the empty name of the desktop name the same item from any working directory, the
// documents name what the documents folder's path names.
TEST(Probes, NamesTheLibraryParsesAreNoRelativePaths) {
  gui::testing::TempDir dir;
  std::filesystem::create_directories(dir / "home/Documents/inner");
  std::filesystem::create_directories(dir / "home/Desktop");
  std::filesystem::create_directories(dir / "work/sub");
  dir.Write("home/Documents/note.txt", "");
  const std::string documents = dir / "home/Documents", guid = "'::{450d8fba-ad25-11d0-98a8-0800361b1103}'";
  const std::string user = "HOME=" + Quoted(dir / "home") + " XDG_DOCUMENTS_DIR=" + Quoted(documents) +
                           " XDG_DESKTOP_DIR=" + Quoted(dir / "home/Desktop") + " XDG_CONFIG_HOME=" +
                           Quoted(dir / "home/.config") + " QUORVEX_DISPLAY=headless ";
  const struct {
    std::string Name, Program, Given, Same;  // Same: arguments that print what Given prints
    bool Echoes;                             // prints its argument as given
    bool LastLine = false;
  } cases[] = {
      {"shell_probe", paths::ShellProbe, "pidl " + guid, "pidl " + Quoted(documents), false},
      {"shell_probe", paths::ShellProbe, "pidl ''", "pidl ''", false},
      {"shell_probe", paths::ShellProbe, "list " + guid, "list " + Quoted(documents), false},
      {"explorer_probe", paths::ExplorerProbe, "browse " + guid, "browse " + Quoted(documents), false, true},
      {"explorer_probe", paths::ExplorerProbe, "browse ''", "browse ''", false},
      {"shell_example", paths::ShellExample, guid + " --once", Quoted(documents) + " --once", true},
      {"shell_example", paths::ShellExample, "'' --once", "'' --once", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + " " + c.Given);
    const auto run = [&](const std::string& Folder, const std::string& Arguments) {
      return gui::testing::RunCommand("cd " + Quoted(dir / Folder) + " && " + user + c.Program + " " + Arguments);
    };
    const gui::testing::ProbeRun same = run("work", c.Same);
    ASSERT_EQ(same.status, 0) << same.err;
    std::string expected = same.out;
    if (c.Echoes) {
      const size_t at = expected.find(documents);
      ASSERT_NE(at, std::string::npos) << expected;
      expected.replace(at, documents.size(), guid.substr(1, guid.size() - 2));
    }
    const auto shown = [&](const std::string& Out) {
      return c.LastLine ? Out.substr(Out.rfind('\n', Out.size() - 2) + 1) : Out;
    };
    for (const char* folder : {"work", "work/sub"}) {
      const gui::testing::ProbeRun given = run(folder, c.Given);
      EXPECT_EQ(given.status, 0) << folder << ": " << given.err;
      EXPECT_EQ(given.err, "") << folder;
      EXPECT_EQ(shown(given.out), shown(expected)) << folder;
    }
  }
}

// A name holding a tab and a newline keeps each record on its line and its fields apart: the
// probes print such bytes as \xHH (and a backslash doubled).
TEST(Probes, NamesWithTabsAndNewlinesKeepTheirLine) {
  gui::testing::TempDir dir;
  const std::string name = "a\tb\nc\\d.bmp", printed = "a\\x09b\\x0Ac\\\\d.bmp";
  const std::string folderName = "f\tg\nh", folderPrinted = "f\\x09g\\x0Ah";
  std::filesystem::create_directories(dir / folderName);
  const std::string file = dir.Write(folderName + "/" + name, WhiteBitmap);
  const std::string folder = dir / folderName, parent = dir.Path();
  const struct {
    std::string Name, Program, Arguments, Out;
  } cases[] = {
      {"shell_probe", paths::ShellProbe, "list " + Quoted(folder),
       printed + "\t" + printed + "\t" + parent + "/" + folderPrinted + "/" + printed + "\tA\t58\t.BMP File\t0\t1 KB\n"},
      {"finder_probe", paths::FinderProbe, "--reference " + Quoted(file) + " --folder " + Quoted(folder),
       parent + "/" + folderPrinted + "/" + printed + "\nFind Complete\n1 images be compared\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const gui::testing::ProbeRun run = gui::testing::RunCommand(c.Program + " " + c.Arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.Out);
  }
  const gui::testing::ProbeRun browsed = gui::testing::RunCommand(paths::ExplorerProbe + (" browse " + Quoted(folder)));
  EXPECT_EQ(browsed.status, 0) << browsed.err;
  EXPECT_TRUE(browsed.out.ends_with("\nselected: " + parent + "/" + folderPrinted + "\n")) << browsed.out;
}

}  // namespace
