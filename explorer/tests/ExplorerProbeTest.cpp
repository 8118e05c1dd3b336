// explorer_probe run as a program over a fixture folder made here: names with spaces, a
// leading dash, a backslash, a line break and non-ASCII letters, a hidden folder and a
// symbolic link to its own folder; what browse prints and exits with, bad usage, shot, the tree
// state saved after a browse and loaded into a fresh tree, and files no state is read from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"
#include "platform/win/tests/TempDir.h"

namespace {

using gui::testing::ProbeRun;
using Lines = std::vector<std::string>;

// Wraps the text for a POSIX shell, where backslashes and line breaks inside single quotes stay
// literal. A single quote has to close the string, stand escaped and reopen it, so a'b becomes
// 'a'\''b'. Empty text becomes '', which still counts as an argument; the combo case with nothing
// typed relies on that.
std::string Quoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// GoogleTest builds a new fixture object for each test, so folders and files that one test adds,
// such as Projects or doc.txt, do not show up in the trees of another.
class ExplorerProbe : public ::testing::Test {
protected:
  ExplorerProbe() {
    // The last letters of the non-ASCII name are separate literals because c and d are hex digits:
    // written together, "\xAFc" would be read as one longer escape.
    for (const char* name : {"f/with space/in", "f/-dash", "f/back\\slash", "f/line\nbreak",
                             "f/\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9", "f/.hidden/secret", "home/Desktop"})
      std::filesystem::create_directories(Dir / name);
    // The target "." is resolved from the folder that holds the link, so f/loop leads back to f
    // and can be followed without end. The folder f has to exist by now, which the loop above sees
    // to.
    std::filesystem::create_directory_symlink(".", Dir / "f/loop");
  }
  // The probe with the fixture's home and desktop.
  ProbeRun Run(const std::string& Arguments) {
    // The caller's own desktop and configuration settings are replaced, so the result does not
    // depend on who runs the test. Arguments goes to the shell as it is: callers quote each path
    // themselves, and an empty string means no arguments at all.
    return gui::testing::RunCommand("env -u XDG_DESKTOP_DIR HOME=" + Quoted(Dir / "home") +
                                    " XDG_CONFIG_HOME=" + Quoted(Dir / "home/.config") + " " +
                                        std::string(gui::testing::paths::ExplorerProbe) + " " +
                                    Arguments);
  }
  // The lines of the fixture folder "f" and everything shown below it, without the indent
  // they share, and the closing "selected:" line.
  static Lines Below(const std::string& Output, const std::string& Folder) {
    std::vector<std::string> all;
    // A line break at the very end adds no empty line, so the last entry is the last line printed,
    // with or without its line break.
    for (size_t at = 0, end; at < Output.size(); at = end + 1) {
      end = Output.find('\n', at);
      if (end == std::string::npos) end = Output.size();
      all.push_back(Output.substr(at, end - at));
    }
    Lines out;
    bool inside = false, done = false;
    size_t indent = 0;
    for (const std::string& line : all) {
      const size_t own = line.find_first_not_of(' ');
      if (done || own == std::string::npos) continue;
      if (!inside) {
        // The folder has to be indented and match the whole rest of the line; a line at the left
        // margin with the same text does not start the section.
        inside = own > 0 && line.substr(own) == Folder;
        indent = own;
        if (inside) out.push_back(Folder);
      } else if (own > indent) {
        // Only the folder's own indent is cut, so depth below it stays visible: with "f" at 4
        // spaces, a child at 6 keeps 2 and a grandchild at 8 keeps 4.
        out.push_back(line.substr(indent));
      } else {
        // The first line no deeper than the folder ends the section for good, so a later folder of
        // the same name is not collected too.
        done = true;
      }
    }
    // Added even when the folder was not found, so a missing folder still gives a list that
    // differs from the expected one.
    if (!all.empty()) out.push_back(all.back());
    return out;
  }

  gui::testing::TempDir Dir;
};

TEST_F(ExplorerProbe, BrowsePrintsTheTreeWithOddNamesEscapedAndTheSelectedPath) {
  struct Case {
    std::string Target;  // below the fixture folder
    int Status;
    Lines Shown;  // "f" and below
  };
  const std::string f = Dir / "f";
  // Names as printed, in the order of the tree: a backslash is doubled and a line break becomes
  // the four characters \x0A, while non-ASCII letters stay as UTF-8.
  const Lines children = {"  -dash", "  back\\\\slash", "  line\\x0Abreak", "  loop", "  with space",
                          "  \xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9"};
  // After is the index in children of the folder that Extra lies under; the 2 steps over "f" and
  // over that folder. For "with space", index 4, the insertion is at 6, directly behind its line
  // at 5. With no Extra the index has no effect.
  const auto with = [&](Lines Extra, size_t After, const std::string& Selected) {
    Lines lines = {"f"};
    lines.insert(lines.end(), children.begin(), children.end());
    lines.insert(lines.begin() + ptrdiff_t(After) + 2, Extra.begin(), Extra.end());
    lines.push_back(Selected);
    return lines;
  };
  const std::vector<Case> cases = {
      {"f", 0, with({}, 0, "selected: " + f)},
      {"f/with space", 0, with({"    in"}, 4, "selected: " + f + "/with space")},
      {"f/line\nbreak", 0, with({}, 0, "selected: " + f + "/line\\x0Abreak")},
      {"f/back\\slash", 0, with({}, 0, "selected: " + f + "/back\\\\slash")},
      // Through the link one level is listed, and the link inside it stays closed.
      {"f/loop", 0, with({"    -dash", "    back\\\\slash", "    line\\x0Abreak", "    loop", "    with space",
                          "    \xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9"},
                         3, "selected: " + f + "/loop")},
      // Hidden folders are not listed: the walk ends at their folder, opened on the way.
      {"f/.hidden", 2, with({}, 0, "selected:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Target);
    const ProbeRun run = Run("browse " + Quoted(Dir / c.Target));
    EXPECT_EQ(run.status, c.Status) << run.err;
    EXPECT_EQ(Below(run.out, "f"), c.Shown) << run.out;
  }
}

TEST_F(ExplorerProbe, PathsThatDoNotParseAndBadUsage) {
  struct Case {
    std::string Arguments;
    int Status;
  };
  // Status 1 stands for a command line of the wrong shape: no command, an unknown one, or too few
  // or too many arguments. Status 2 is a well-formed browse whose path leads nowhere.
  for (const Case& c : {Case{"browse relative/path", 2}, Case{"browse " + Quoted("-dash"), 2}, Case{"", 1},
                        Case{"browse", 1}, Case{"shot /", 1}, Case{"list /", 1}, Case{"browse / extra", 1},
                        Case{"combo", 1}, Case{"combo / extra", 1}}) {
    SCOPED_TRACE(c.Arguments);
    const ProbeRun run = Run(c.Arguments);
    EXPECT_EQ(run.status, c.Status);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (c.Status == 1) {
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find("usage: explorer_probe"), std::string::npos);
    } else {
      EXPECT_NE(run.err.find(": cannot be reached"), std::string::npos) << run.err;
      // The desktop alone, nothing selected.
      EXPECT_EQ(run.out.substr(0, 8), "Desktop\n");
      // "selected:" and its line break are 10 characters, so this also shows that no path follows
      // the colon.
      EXPECT_EQ(run.out.substr(run.out.size() - 10), "selected:\n");
    }
  }
}

TEST_F(ExplorerProbe, ComboResolvesTypedTextAsTheComboBoxDoes) {
  // Lies on the desktop so that a bare name, typed in the wrong case, has something to resolve to.
  std::filesystem::create_directories(Dir / "home/Desktop/Projects");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // probe starts.
  std::ofstream(Dir / "f/doc.txt") << "text";
  const std::string f = Dir / "f", desktop = Dir / "home/Desktop";
  struct Case {
    std::string Typed;
    std::string Out;
  };
  // The selection is a start and a length, counted in characters of the edit text and not in
  // printed bytes: the line break counts once although it prints as \x0A, giving 4 + 1 + 5 = 10.
  // For the invalid path the start skips f and "/with space/", 12 characters, and the length 11
  // covers "gone/deeper", the part that was not found.
  const Case cases[] = {
      {f + "/with space", "result: selected\nitem: " + f + "/with space\nedit: with space\nselection: 0 10\n"},
      {f + "/with space/", "result: selected\nitem: " + f + "/with space\nedit: with space\nselection: 0 10\n"},
      {"pROJECTS", "result: selected\nitem: " + desktop + "/Projects\nedit: Projects\nselection: 0 8\n"},
      {"%desktop%", "result: selected\nitem: " + desktop + "\nedit: Desktop\nselection: 0 7\n"},
      {f + "/doc.txt", "result: executed " + f + "/doc.txt\nitem: \nedit: " + f + "/doc.txt\nselection: 0 " +
                           std::to_string(f.size() + 8) + "\n"},
      {f + "/with space/gone/deeper", "result: invalid\nitem: " + desktop + "\nedit: " + f +
                                          "/with space/gone/deeper\nselection: " + std::to_string(f.size() + 12) +
                                          " 11\n"},
      {"", "result: none\nitem: " + desktop + "\nedit: \nselection: 0 0\n"},
      {f + "/line\nbreak", "result: selected\nitem: " + f + "/line\\x0Abreak\nedit: line\\x0Abreak\nselection: 0 10\n"},
      {f + "/\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9",
       "result: selected\nitem: " + f + "/\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9\nedit: \xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9\nselection: 0 7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    const ProbeRun run = Run("combo " + Quoted(c.Typed));
    // Text that resolves to nothing is still an answer: the status stays 0 and only the result
    // line tells the outcome.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.Out);
  }
}

TEST_F(ExplorerProbe, ShotSavesTheTreesWindow) {
  const std::string png = Dir / "tree.png";
  const ProbeRun run = Run("shot " + Quoted(Dir / "f/with space") + " " + Quoted(png));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::ifstream file(png, std::ios::binary);
  // Enough of a PNG to reach its size: the width is at byte 16 and the height at byte 20, each
  // four bytes with the highest first.
  std::string header(24, '\0');
  file.read(header.data(), 24);
  ASSERT_EQ(header.substr(1, 3), "PNG");
  const auto be32 = [&](size_t at) {
    // Each byte passes through uint8_t because char may be signed, and a byte above 0x7F would
    // then spread its sign over the higher bits. A width of 425 is stored as 00 00 01 A9, which is
    // 256 + 169.
    return (uint32_t(uint8_t(header[at])) << 24) | (uint32_t(uint8_t(header[at + 1])) << 16) |
           (uint32_t(uint8_t(header[at + 2])) << 8) | uint32_t(uint8_t(header[at + 3]));
  };
  EXPECT_EQ(be32(16), 425u);
  EXPECT_EQ(be32(20), 230u);
  // An unreachable target is still shot, as the walk left the tree.
  EXPECT_EQ(Run("shot " + Quoted(Dir / "f/.hidden") + " " + Quoted(png)).status, 2);
}

TEST_F(ExplorerProbe, AStateSavedAfterABrowseAndLoadedIntoAFreshTreeShowsWhatTheBrowseShowed) {
  const std::string state = Dir / "state";
  for (const char* target : {"f", "f/with space/in", "f/loop", "f/\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9"}) {
    SCOPED_TRACE(target);
    const ProbeRun browse = Run("browse " + Quoted(Dir / target));
    ASSERT_EQ(browse.status, 0) << browse.err;
    const ProbeRun save = Run("state-save " + Quoted(Dir / target) + " " + Quoted(state));
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(Below(save.out, "f"), Below(browse.out, "f"));
    const ProbeRun load = Run("state-load " + Quoted(state));
    ASSERT_EQ(load.status, 0) << load.err;
    // The tree, then the storage read: a desktop storage holding nothing.
    const size_t storage = load.out.find("\nstorage ");
    ASSERT_NE(storage, std::string::npos) << load.out;
    // The storage line is cut off first because Below takes the last line as the closing one; the
    // + 1 keeps the line break that ends the tree's part.
    EXPECT_EQ(Below(load.out.substr(0, storage + 1), "f"), Below(browse.out, "f"));
    EXPECT_EQ(load.out.substr(storage + 1),
              "storage (desktop) types=0 check=0 checktype=0 widths=[] positions=[] visible=[] userdata=-\n");
  }
}

TEST_F(ExplorerProbe, StateLoadRefusesMalformedRecordsAndTrailingBytesWithOneLine) {
  const std::string state = Dir / "state", bad = Dir / "bad";
  ASSERT_EQ(Run("state-save " + Quoted(Dir / "f") + " " + Quoted(state)).status, 0);
  std::ifstream in(state, std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The huge count below replaces bytes 8 to 11, so the record has to reach beyond them.
  ASSERT_GT(good.size(), 12u);
  struct Case {
    const char* Why;
    std::string Bytes;
  };
  // Each case is one change to a record that was just saved. The count keeps the record's length
  // and sets four bytes that, read lowest first, make 2147483647, far more leaves than the bytes
  // left could hold.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 1)},
      {"a byte after the record", good + "x"},
      {"a huge leaf count", good.substr(0, 8) + "\xff\xff\xff\x7f" + good.substr(12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    // Opening for output empties the file, so nothing of a longer earlier case remains behind a
    // shorter one.
    std::ofstream(bad, std::ios::binary) << c.Bytes;
    const ProbeRun run = Run("state-load " + Quoted(bad));
    EXPECT_EQ(run.status, 2);
    // Nothing of the tree may be printed before the whole file has been accepted.
    EXPECT_EQ(run.out, "");
    // With position 0, rfind tests only the start of the text, so this asks whether the message
    // begins with the program and the file.
    EXPECT_EQ(run.err.rfind("explorer_probe: " + bad + ": ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // Files no record is read from: a folder, a FIFO nobody writes to, endless devices, a
  // missing file. None blocks or reads without end.
  const std::string fifo = Dir / "fifo";
  // Opening a FIFO for reading normally waits for a writer. Without this assertion a failed
  // creation would only repeat the missing-file case.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& file : {Dir / "f", fifo, std::string("/dev/zero"), std::string("/dev/urandom"), Dir / "none"}) {
    SCOPED_TRACE(file);
    const ProbeRun run = Run("state-load " + Quoted(file));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("explorer_probe: " + file + ": ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
