// lv_probe from the outside: what write makes, dump prints back line for line, bad input is
// refused with one line on stderr naming the file and exit 2, bad usage with exit 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "listview/DataVariants.h"
#include "listview/tests/ListviewTestKit.h"
#include "listview/tests/tools/StoredListview.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/gui/tests/ProbeRunner.h"

namespace {

using gui::testing::ProbeRun;

// Runs lv_probe as a separate command and judges it by exit status, standard output and standard
// error alone. The tests put their input files in a temporary folder, pass the paths to the
// program through RunProbe, and compare the text that comes back. A stream is made either by the
// probe's own write command or by saving a control in the test's process, and some are then
// changed byte by byte. RunProbe joins the arguments into one command string without quoting them,
// so a path with a space in it would fall apart into two arguments.
ProbeRun RunProbe(const std::string& arguments) {
  return gui::testing::RunCommand(std::string(gui::testing::paths::LvProbe) + " " + arguments);
}

TEST(LvProbe, WriteThenDumpRepeatsTheLines) {
  gui::testing::TempDir dir;
  const std::string lines =
      "group 0 TBriskGroupStored v=6 state=0x0881 captions=[\"g \\\"q\\\" \\\\ \xC3\xA9 \\u0007 \\uD800\"] details=[] "
      "images=[2] overlays=[]\n"
      "  item 0 TBriskItemStored v=6 state=0x2C81 captions=[\"a\",\"x\"] details=[] images=[] overlays=[] keys=[3] "
      "stateimages=[1,2]\n"
      "  item 1 TBriskItemStored v=6 state=0x0880 captions=[\"b\"] details=[1] images=[4] overlays=[-1,5] keys=[] "
      "stateimages=[]\n"
      "group 1 TBriskGroupTaskPanel v=6 state=0x0881 captions=[] details=[] images=[] overlays=[] height=100\n"
      "column 0 TBriskColumnStored v=6 state=0x0880 align=2 autosizeondblclk=1 autosortonclick=0 autospring=1 "
      "autotogglesortglyph=1 position=0 sortdirection=2 reserved=7 clickable=0 width=80 bkgndcolor=0x00123456 "
      "dropdown=1,0,3,1 captions=[\"c\"] details=[] images=[] overlays=[]\n";
  dir.Write("in.txt", lines);
  ProbeRun written = RunProbe("write " + (dir / "in.txt") + " " + (dir / "out.lvs"));
  // The dump below needs out.lvs, so a failed write ends the test here and shows the probe's own
  // message.
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  ProbeRun dumped = RunProbe("dump " + (dir / "out.lvs"));
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(dumped.out, lines);

  // Short forms: no index, no version, no indentation, missing keys at a new object's values.
  dir.Write("short.txt", "group TBriskGroupStored\nitem TBriskItemStored captions=[\"z\"]\n");
  // The item line has no group index, so it belongs to the group line before it. The dump then
  // fills in what was left out: index 0, v=6, the two-space indent and the empty arrays.
  ASSERT_EQ(RunProbe("write " + (dir / "short.txt") + " " + (dir / "short.lvs")).status, 0);
  EXPECT_EQ(RunProbe("dump " + (dir / "short.lvs")).out,
            "group 0 TBriskGroupStored v=6 state=0x0881 captions=[] details=[] images=[] overlays=[]\n"
            "  item 0 TBriskItemStored v=6 state=0x0880 captions=[\"z\"] details=[] images=[] overlays=[] keys=[] "
            "stateimages=[]\n");
}

// A stream may name any class of the right family: objects that keep no arrays show none.
using LvProbeVariants = lv::testing::ListviewTest;
TEST_F(LvProbeVariants, DumpShowsNoArraysForObjectsThatKeepNone) {
  auto control = lv::probe::MakeStoredListview();
  auto* group = static_cast<lv::TBriskGroup*>(control->Groups()->Add());
  // The item class has to be set before Add, since it decides what Add creates.
  group->Items()->SetItemClass(lv::TBriskItemVirtual::StaticClass());
  group->Items()->Add();
  control->Header()->Columns()->SetItemClass(lv::TBriskColumnInterfaced::StaticClass());
  control->Header()->Columns()->Add();
  gui::TMemoryStream stream;
  // The stream must be filled before the control is cleared; from then on the dump depends only on
  // the saved bytes.
  lv::probe::SaveStreamFile(*control, stream);
  lv::probe::ClearStoredListview(*control);
  gui::testing::TempDir dir;
  // The length is passed explicitly because the stream is binary: it may hold zero bytes and has
  // no terminator.
  dir.Write("variants.lvs", std::string_view(static_cast<const char*>(stream.Memory()), size_t(stream.Size())));
  const ProbeRun run = RunProbe("dump " + (dir / "variants.lvs"));
  ASSERT_EQ(run.status, 0) << run.err;
  // Each object comes back under the class name it was saved with, and its array keys are still
  // printed, as empty brackets.
  EXPECT_EQ(run.out,
            "group 0 TBriskGroupStored v=6 state=0x0881 captions=[] details=[] images=[] overlays=[]\n"
            "  item 0 TBriskItemVirtual v=6 state=0x0880 captions=[] details=[] images=[] overlays=[] keys=[] "
            "stateimages=[]\n"
            "column 0 TBriskColumnInterfaced v=6 state=0x0880 align=0 autosizeondblclk=1 autosortonclick=1 autospring=0 "
            "autotogglesortglyph=1 position=0 sortdirection=0 reserved=0 clickable=1 width=50 bkgndcolor=0x1FFFFFFF "
            "dropdown=0,1,0,0 captions=[] details=[] images=[] overlays=[]\n");
}

TEST(LvProbe, MalformedOrUnreadableInputExitsTwoAndBadUsageOne) {
  gui::testing::TempDir dir;
  dir.Write("ok.txt", "group TBriskGroupStored\n");
  ASSERT_EQ(RunProbe("write " + (dir / "ok.txt") + " " + (dir / "ok.lvs")).status, 0);
  std::ifstream ok(dir / "ok.lvs", std::ios::binary);
  // A valid stream is the base for the next two files, so each has a single defect: one byte too
  // many or one too few. A reader that ignores what follows the last object would miss the first.
  const std::string good(std::istreambuf_iterator<char>(ok), {});
  dir.Write("trailing.lvs", good + "x");
  dir.Write("short.lvs", good.substr(0, good.size() - 1));
  // A column as wide as the largest int: no writer of ours stores one, so its bytes are patched in.
  dir.Write("wide.txt", "column TBriskColumnStored width=12345\n");
  ASSERT_EQ(RunProbe("write " + (dir / "wide.txt") + " " + (dir / "wide.lvs")).status, 0);
  std::ifstream wideFile(dir / "wide.lvs", std::ios::binary);
  std::string wide(std::istreambuf_iterator<char>(wideFile), {});
  // 12345 is 0x3039, stored low byte first as 39 30 00 00. The explicit length of 4 keeps the two
  // zero bytes in the search pattern, which would otherwise end at the first of them. The width
  // was chosen to be easy to find: find takes the first match, so the pattern must not occur
  // earlier in the stream.
  const size_t width = wide.find(std::string("\x39\x30\0\0", 4));
  ASSERT_NE(width, std::string::npos);
  // These bytes read as 0x7FFFFFFF, or 2147483647. Four bytes replace four, so everything after
  // the width stays in place and the value is the only thing wrong.
  dir.Write("wide.lvs", wide.replace(width, 4, "\xFF\xFF\xFF\x7F"));
  const char* texts[] = {
      "item TBriskItemStored\n",                          // an item before any group
      "group TBriskItemStored\n",                         // wrong family
      "group TBriskGroupStored captions=[\"a]\n",         // unterminated
      "group TBriskGroupStored images=[1,x]\n",           // not a number
      "group TBriskGroupStored colour=1\n",               // unknown key
      "group TBriskGroupStored height=3\n",               // not a task panel
      "column TBriskColumnStored align=3\n",              // out of range
      "column TBriskColumnStored dropdown=1,0,3\n",       // three of four
      "row TBriskGroupStored\n",                          // unknown object
  };
  // Commands are gathered first so that bad text, bad streams and unreadable files all pass
  // through the same checks below.
  std::vector<std::string> runs;
  for (size_t i = 0; i < std::size(texts); ++i) {
    const std::string name = "bad" + std::to_string(i) + ".txt";
    dir.Write(name, texts[i]);
    runs.push_back("write " + (dir / name) + " " + (dir / "bad.lvs"));
  }
  for (const char* file : {"trailing.lvs", "short.lvs", "wide.lvs", "missing.lvs"}) runs.push_back("dump " + (dir / file));
  // Files no probe may read: a folder, a FIFO nobody writes to, endless devices.
  const std::string fifo = dir / "fifo";
  // Opening a FIFO for plain reading blocks until someone opens it for writing, so a probe that
  // did so would hang this test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Both commands are tried on each path. Only write takes a second path, which is why the first
  // letter of the command decides whether x.lvs is added.
  for (const std::string& file : {dir.Path(), fifo, std::string("/dev/zero"), std::string("/dev/urandom")})
    for (const char* command : {"dump ", "write "}) runs.push_back(command + file + (command[0] == 'w' ? " " + (dir / "x.lvs") : ""));
  for (const std::string& arguments : runs) {
    const ProbeRun run = RunProbe(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(run.err.rfind("lv_probe: ", 0), 0u) << arguments << ": " << run.err;
    // The file is named.
    const std::string file = arguments.substr(arguments.find(' ') + 1, arguments.find(' ', arguments.find(' ') + 1) - arguments.find(' ') - 1);
    // The file name is the text between the first and second space. For "write in out" the spaces
    // are at 5 and 8, which gives 8 - 5 - 1 = 2 characters, "in". A dump command has no second
    // space, so the count becomes huge and substr stops at the end of the string.
    EXPECT_NE(run.err.find(file + ": "), std::string::npos) << arguments << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
  }
  // The files named here are valid, so exit 1 can come only from the usage: no command, dump
  // without a file, write without a target, and an unknown command.
  for (const std::string& arguments : {std::string(), std::string("dump"), "write " + (dir / "ok.txt"), "list " + (dir / "ok.lvs")}) {
    const ProbeRun run = RunProbe(arguments);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
  }
}

}  // namespace
