// vt_probe's stream commands from the outside, on listings and streams made here.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "tree/streams/NodeStreamFormat.h"
#include "tree/tests/NodeStreamKit.h"
#include "tree/tests/VtProbeRunner.h"

namespace vt::testing {
namespace {

using namespace streambytes;

// Two leading spaces make one level in the listing. The listing's backslash is stored as it
// stands, and its UTF-8 text becomes UTF-16 units.
TEST_F(Probe, SaveWritesTheListingAsANodeStream) {
  const std::string listing = Write("tree.txt", "Root \xC3\xA9\n  Kid\n    Grandkid\n  Back\\slash\nSecond\n");
  const std::string out = (dir / "tree.vtd").string();
  const ProbeRun run = Run("save " + listing + " " + out);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  // The header counts top-level records, so five nodes give 2. Nodes with children carry 0xE1,
  // which is the leaf's 0x81 plus 0x20 (expanded) and 0x40 (has children).
  const std::string expected =
      Header(2, 2) +
      Node(Base(2, 18, 0xE1, Node(Base(1, 18, 0xE1, Leaf(u"Grandkid")) + Caption(u"Kid")) + Leaf(u"Back\\slash")) +
           Caption(u"Root \u00e9")) +
      Leaf(u"Second");
  EXPECT_EQ(Read(out), expected);
}

TEST_F(Probe, LoadPrintsEachNodeWithItsStateCountAndCaption) {
  // The stored child counts 5 and 7 disagree with the children present, and the printed counts are
  // those actually read, 2 and 0. Nodes without a caption chunk print the default text.
  const std::string stream =
      Header(2, 3) +
      Node(Base(5, 18, 0xE1, Leaf(u"tab\there") + Node(Base(0, 18, 0x81, "", 4, 2))) + Caption(u"lone \xD800 high")) +
      Node(Base(0, 18, 0x81, "", 2, 2) + Caption(u"line\r\nend\\ \U0001F600")) + Node(Base(7, 18, 0x40));
  const ProbeRun run = Run("load " + Write("in.vtd", stream));
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Tabs, line ends and backslashes in captions are escaped, so each node keeps to one line of
  // four tab-separated fields. The lone surrogate cannot be written as UTF-8 and comes out as
  // U+FFFD.
  EXPECT_EQ(run.Out,
            "0\tcsUncheckedNormal\t2\tlone \xEF\xBF\xBD high\n"
            "1\tcsUncheckedNormal\t0\ttab\\there\n"
            "1\tcsMixedNormal\t0\tNode\n"
            "0\tcsCheckedNormal\t0\tline\\r\\nend\\\\ \xF0\x9F\x98\x80\n"
            "0\tcsUncheckedNormal\t0\tNode\n");
  EXPECT_EQ(run.Err, "");
}

TEST_F(Probe, SaveAndLoadRoundTripAnUnseenOutline) {
  std::string listing;
  // Top n gets n children, so none, one and several are covered in six nodes.
  for (int top = 0; top < 3; ++top) {
    listing += "Top " + std::to_string(top) + "\n";
    for (int kid = 0; kid < top; ++kid) listing += "  Kid " + std::to_string(top) + "." + std::to_string(kid) + "\n";
  }
  const std::string stream = (dir / "round.vtd").string();
  ASSERT_EQ(Run("save " + Write("outline.txt", listing) + " " + stream).Status, 0);
  const ProbeRun run = Run("load " + stream);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "0\tcsUncheckedNormal\t0\tTop 0\n"
            "0\tcsUncheckedNormal\t1\tTop 1\n1\tcsUncheckedNormal\t0\tKid 1.0\n"
            "0\tcsUncheckedNormal\t2\tTop 2\n1\tcsUncheckedNormal\t0\tKid 2.0\n1\tcsUncheckedNormal\t0\tKid 2.1\n");
}

TEST_F(Probe, StreamCommandsReportRefusedStreamsAndBadUsage) {
  // The builder writes no count for version 3, so the version has to be refused before a count is
  // looked for.
  const std::string bad = Write("bad.vtd", Header(3, 1) + Leaf(u"x"));
  const ProbeRun damaged = Run("load " + bad);
  EXPECT_EQ(damaged.Status, 2);
  EXPECT_EQ(damaged.Out, "");
  EXPECT_EQ(damaged.Err, "vt_probe: " + bad + ": Unable to load tree structure, the version is unknown.\n");
  // 30 bytes are the 16 of header and count, the record's 8-byte anchor header and 6 bytes of the
  // base chunk's header.
  const std::string cutFile = Write("cut.vtd", (Header(2, 1) + Leaf(u"x")).substr(0, 30));
  const ProbeRun cut = Run("load " + cutFile);
  EXPECT_EQ(cut.Status, 2);
  EXPECT_EQ(cut.Err, "vt_probe: " + cutFile + ": Unable to load tree structure, not enough data available.\n");
  const std::string listing = Write("ok.txt", "Root\n");
  // Too few paths for load, too many for load, and save without its output: usage errors end with
  // status 1, refused files with 2.
  for (const std::string& arguments : {std::string("load"), std::string("load a b"), "save " + listing}) {
    const ProbeRun run = Run(arguments);
    EXPECT_EQ(run.Status, 1) << arguments;
    EXPECT_EQ(run.Out, "") << arguments;
    EXPECT_FALSE(run.Err.empty()) << arguments;
  }
  // Files refused: missing, a folder, a FIFO nobody writes to, endless devices, an output
  // that cannot be written.
  const std::string fifo = (dir / "fifo").string();
  // Opening a FIFO for plain blocking reading waits for a writer, so a probe that did that here
  // would hang instead of reporting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::pair<std::string, std::string>> refused;  // arguments, the file named
  // Each of these is tried as the input of both commands; the devices would never reach an end of
  // file.
  for (const std::string& file : {(dir / "missing.vtd").string(), dir.string(), fifo, std::string("/dev/zero"),
                                  std::string("/dev/urandom")}) {
    refused.emplace_back("load " + file, file);
    refused.emplace_back("save " + file + " " + (dir / "out.vtd").string(), file);
  }
  // Here the listing is fine, so the message must name the output path.
  refused.emplace_back("save " + listing + " " + (dir / "no" / "such.vtd").string(), (dir / "no" / "such.vtd").string());
  for (const auto& [arguments, file] : refused) {
    const ProbeRun run = Run(arguments);
    EXPECT_EQ(run.Status, 2) << arguments;
    EXPECT_EQ(run.Out, "") << arguments;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(run.Err.rfind("vt_probe: " + file + ": ", 0), 0u) << arguments << ": " << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << arguments << ": " << run.Err;
  }
}

// save refuses a tree nested deeper than load reads, with load's message, and writes nothing.
TEST_F(Probe, SaveRefusesNestingThatLoadWouldRefuse) {
  std::string listing;
  // The loop includes its upper bound, so the listing is MaxNodeNesting + 1 levels deep, one more
  // than load accepts.
  for (int level = 0; level <= MaxNodeNesting; ++level) listing += std::string(size_t(level) * 2, ' ') + "n\n";
  const std::string stream = (dir / "deep.vtd").string(), path = Write("deep.txt", listing);
  const ProbeRun run = Run("save " + path + " " + stream);
  EXPECT_EQ(run.Status, 2);
  // The message names the listing, not the stream that was to be written.
  EXPECT_EQ(run.Err, "vt_probe: " + path + ": Unable to load tree structure, the format is wrong.\n");
  EXPECT_FALSE(std::filesystem::exists(stream));
}

}  // namespace
}  // namespace vt::testing
