// vt_probe paste from the outside, on node data blocks made here.
#include "tree/tests/NodeStreamKit.h"
#include "tree/tests/VtProbeRunner.h"

namespace vt::testing {
namespace {

using namespace streambytes;

// The global block of dropped node data: the records' length, then the records.
std::string Block(const std::string& Records) { return U32(uint32_t(Records.size())) + Records; }

// A record holds its children before its own caption, yet the parent must be printed first, so the
// probe can't simply print captions in the order they are read.
TEST_F(Probe, PastePrintsTheRecordsOfTheBlockInOrder) {
  const std::string records = Node(Base(2, 18, 0xE1, Leaf(u"kid\tone") + Node(Base(0, 18, 0x81, "", 4, 2))) +
                                    Caption(u"top")) +
                               Node(Base(0, 18, 0x81, "", 2, 2) + Caption(u"back\\slash \U0001F600")) +
                               Node(Base(0, 18, 0x40));
  const ProbeRun run = Run("paste " + Write("in.vtb", Block(records)));
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The columns are level, check state, child count and caption. A record without a caption prints
  // as Node. Tabs and backslashes are escaped, so a caption can't be taken for a column break.
  EXPECT_EQ(run.Out,
            "0\tcsUncheckedNormal\t2\ttop\n"
            "1\tcsUncheckedNormal\t0\tkid\\tone\n"
            "1\tcsMixedNormal\t0\tNode\n"
            "0\tcsCheckedNormal\t0\tback\\\\slash \xF0\x9F\x98\x80\n"
            "0\tcsUncheckedNormal\t0\tNode\n");
  EXPECT_EQ(run.Err, "");
}

TEST_F(Probe, PasteRebuildsAGeneratedOutline) {
  // Tops with as many children as their number, each child with one grandchild for odd tops.
  std::string records, expected;
  for (int top = 0; top < 5; ++top) {
    std::string children;
    std::string lines;
    for (int kid = 0; kid < top; ++kid) {
      const std::string name = "k" + std::to_string(top) + "." + std::to_string(kid);
      // Widening char by char is enough here because the names are plain ASCII.
      const std::u16string caption(name.begin(), name.end());
      const bool deep = top % 2 == 1;
      children += deep ? Node(Base(1, 18, 0xE1, Leaf(caption + u"g")) + Caption(caption)) : Leaf(caption);
      lines += "1\tcsUncheckedNormal\t" + std::string(deep ? "1" : "0") + "\t" + name + "\n";
      // Lines are gathered parent first: top 3 gives t3, then k3.0, k3.0g, k3.1, k3.1g and so on,
      // while top 2 gives only t2, k2.0 and k2.1.
      if (deep) lines += "2\tcsUncheckedNormal\t0\t" + name + "g\n";
    }
    const std::string name = "t" + std::to_string(top);
    records += Node(Base(uint32_t(top), 18, top ? 0xE1 : 0x81, children) + Caption(std::u16string(name.begin(), name.end())));
    expected += "0\tcsUncheckedNormal\t" + std::to_string(top) + "\t" + name + "\n" + lines;
  }
  const ProbeRun run = Run("paste " + Write("outline.vtb", Block(records)));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, expected);
}

TEST_F(Probe, PasteRefusesDamagedBlocksAndReportsBadUsage) {
  const std::string records = Leaf(u"a") + Leaf(u"b");
  // The first two blocks are too short for the length field, and the third claims one byte more
  // than follows. In the last the length is right but the final record is cut, so only reading the
  // records can find the damage.
  struct Case {
    const char* name;
    std::string block;
  } refused[] = {
      {"empty", ""},
      {"short", "\x01\x02\x03"},
      {"long_length", U32(uint32_t(records.size() + 1)) + records},
      {"cut_record", Block(records.substr(0, records.size() - 1))},
  };
  for (const Case& c : refused) {
    const std::string block = Write(std::string(c.name) + ".vtb", c.block);
    const ProbeRun run = Run("paste " + block);
    EXPECT_EQ(run.Status, 2) << c.name;
    // In cut_record the first record is whole, yet nothing of it may be printed: output has to
    // wait until the entire block has loaded.
    EXPECT_EQ(run.Out, "") << c.name;
    EXPECT_EQ(run.Err, "vt_probe: " + block + ": Unable to load tree structure, not enough data available.\n") << c.name;
  }
  const ProbeRun missing = Run("paste " + (dir / "missing.vtb").string());
  EXPECT_EQ(missing.Status, 2);
  // rfind from position 0 tests for a prefix; the reason after the path is left open.
  EXPECT_EQ(missing.Err.rfind("vt_probe: " + (dir / "missing.vtb").string() + ": ", 0), 0u) << missing.Err;
  // Exactly one path is accepted. Bad usage gives status 1, a file that can't be loaded gives 2.
  for (const std::string& arguments : {std::string("paste"), std::string("paste a b")}) {
    const ProbeRun run = Run(arguments);
    EXPECT_EQ(run.Status, 1) << arguments;
    EXPECT_EQ(run.Out, "") << arguments;
    EXPECT_FALSE(run.Err.empty()) << arguments;
  }
}

}  // namespace
}  // namespace vt::testing
