// The "Items" data of the collections and the records of stored items, groups and columns:
// golden bytes both ways, old versions, and hostile streams that must leave the
// collections as they were.
#include <gtest/gtest.h>

#include "listview/Header.h"
#include "listview/Startup.h"
#include "listview/StoredObjects.h"
#include "listview/StreamFormat.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"

namespace lv::testing {
namespace {

// Little-endian bytes, built the way the format reads.
struct Bytes {
  std::string data;
  // The value is shifted as unsigned, so negative numbers come out in two's complement: -1 gives
  // FF FF FF FF, and the record tag 0x00CEFEFF gives FF FE CE 00.
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(char(uint32_t(v) >> (8 * i)));
    return *this;
  }
  Bytes& u8(uint8_t v) {
    data.push_back(char(v));
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  // The prefix counts bytes and no terminator follows, so a class name takes four bytes plus its
  // length.
  Bytes& ansi(const std::string& s) {
    i32(int32_t(s.size()));
    data += s;
    return *this;
  }
  // The prefix counts UTF-16 units, not bytes: "g" becomes 01 00 00 00 67 00.
  Bytes& wide(const std::u16string& s) {
    i32(int32_t(s.size()));
    for (char16_t c : s) u16(uint16_t(c));
    return *this;
  }
  // A record head is ten bytes: the tag, the record version and the state word. The record version
  // is separate from the collection version that opens the whole data.
  Bytes& head(uint16_t state, int version = 6) { return i32(int32_t(0x00CEFEFF)).i32(version).u16(state); }
  // A count followed by the values, so an empty list still takes four zero bytes.
  Bytes& ints(std::initializer_list<int> values) {
    i32(int32_t(values.size()));
    for (int v : values) i32(v);
    return *this;
  }
  // Captions, details, image and overlay indexes.
  Bytes& arrays(const std::u16string& caption) {
    // One caption, then three empty arrays. For a caption of one letter this is 4 + 6 + 12 = 22
    // bytes.
    i32(1).wide(caption);
    return ints({}).ints({}).ints({});
  }
  Bytes& add(const Bytes& other) {
    data += other.data;
    return *this;
  }
};

using Log = std::vector<std::string>;

constexpr uint16_t kShown = 0x0880;  // Visible | Enabled

// Two more arrays follow the common ones in an item record: the column keys and then the state
// image indexes. Untagged records end after the keys.
Bytes StoredItem(const std::u16string& caption, uint16_t state = kShown) {
  return Bytes().ansi("TBriskItemStored").head(state).arrays(caption).ints({}).ints({});
}

// Every column field with its default value (but the width given), version 6.
Bytes ColumnFields(int Width = 50, int Position = 0) {
  // In order: alignment, AutoSizeOnDblClk, AutoSortOnClick, AutoSpring, AutoToggleSortGlyph,
  // position, sort direction, the stored byte, Clickable, width, colour and five drop-down button
  // bytes, 25 bytes in all. Alignment must stay first, because the BadAlignment case replaces it
  // by cutting off one byte.
  return Bytes().u8(0).u8(1).u8(1).u8(0).u8(1).i32(Position).u8(0).u8(0).u8(1).i32(Width).i32(0x1FFFFFFF).u8(0).u8(1).u8(
      0).u8(0).u8(0);
}

// Columns at the given positions, each captioned "c".
Bytes StoredColumns(std::initializer_list<int> Positions) {
  Bytes b;
  // The collection version and the number of records. The count also bounds the positions: with
  // two columns only 0 and 1 are valid.
  b.i32(6).i32(int32_t(Positions.size()));
  for (int position : Positions) b.ansi("TBriskColumnStored").head(kShown).add(ColumnFields(50, position)).arrays(u"c");
  return b;
}

// The items are a nested collection with a version and a count of their own, and they stand
// between the group's head and its arrays. A change to the item record therefore changes these
// bytes as well.
Bytes GoldenGroups() {
  return Bytes()
      .i32(6)
      .i32(1)
      .ansi("TBriskGroupStored")
      .head(kShown | esosChecked)
      .i32(6)
      .i32(2)
      .add(StoredItem(u"a"))
      .add(StoredItem(u"b"))
      .arrays(u"g");
}

Bytes GoldenColumns() { return Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields()).arrays(u"c"); }

// Besides the golden comparison, this serves as a snapshot: two equal results mean that nothing
// the stream covers has changed.
std::string Write(TBriskCollection* c) {
  gui::TStringStream s;
  c->WriteItemsData(s);
  return s.DataString();
}

// The stream starts at its first byte and exceptions pass through to the caller, which the
// EXPECT_THROW checks rely on.
void Read(TBriskCollection* c, const std::string& bytes) {
  gui::TStringStream s(bytes);
  c->ReadItemsData(s);
}

class StreamTest : public ListviewTest {
protected:
  StreamTest() {
    const gui::TModule modules[] = {BriskListviewModule};
    gui::InitializeModules(modules);
    // The item classes are set before anything is added, so Add creates stored objects whose
    // records match the golden bytes. Version 4 data, which names no class, depends on this
    // setting too.
    lv->Groups()->SetItemClass(TBriskGroupStored::StaticClass());
    lv->Header()->Columns()->SetItemClass(TBriskColumnStored::StaticClass());
  }
  TBriskColumns* Columns() const { return lv->Header()->Columns(); }
  // Builds in memory what GoldenGroups and GoldenColumns describe. Only captions are set, so every
  // other golden value must be a default of the new objects, including esosChecked on the group
  // and the column width of 50.
  TBriskGroup* MakeGolden() {
    auto* group = static_cast<TBriskGroup*>(lv->Groups()->Add());
    group->SetCaption(u"g");
    group->Items()->Add()->SetCaption(u"a");
    group->Items()->Add()->SetCaption(u"b");
    Columns()->Add()->SetCaption(u"c");
    return group;
  }
};

TEST_F(StreamTest, GoldenBytesAreWrittenAndReadBack) {
  MakeGolden();
  EXPECT_EQ(Write(lv->Groups()), GoldenGroups().data);
  EXPECT_EQ(Write(Columns()), GoldenColumns().data);

  // The collections are emptied first, so whatever is found afterwards came from the stream.
  lv->Groups()->Clear(true);
  Columns()->Clear(true);
  Read(lv->Groups(), GoldenGroups().data);
  Read(Columns(), GoldenColumns().data);
  ASSERT_EQ(lv->Groups()->Count(), 1);
  TBriskGroup* group = lv->Groups()->Groups(0);
  EXPECT_EQ(group->ClassType(), TBriskGroupStored::StaticClass());
  EXPECT_EQ(NamesOf(group->Items()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(group->Items()->Items(1)->Index(), 1);
  EXPECT_EQ(NamesOf(Columns()), (std::vector<std::string>{"c"}));
  // Writing the objects just read must give the same bytes again, which catches a field that is
  // read but dropped or changed on the way.
  EXPECT_EQ(Write(lv->Groups()), GoldenGroups().data);
  EXPECT_EQ(Write(Columns()), GoldenColumns().data);
}

TEST_F(StreamTest, OnlyTheStreamedFlagsAreWritten) {
  gui::TStringStream s;
  streaming::WriteRecordHead(s, 0xFFFF);
  // Skipping eight bytes passes the tag and the record version. What is left of 0xFFFF is 0x2C81,
  // stored low byte first as 81 2C.
  EXPECT_EQ(s.DataString().substr(8), std::string("\x81\x2C", 2));

  TBriskGroup* group = MakeGolden();
  TBriskItem* item = group->Items()->Items(0);
  // Sets every state bit except esosDestroying, so bits that must not be streamed are present and
  // have to be masked out by the writer.
  item->SetControlFlag(uint16_t(0xFFFF & ~esosDestroying), true);
  // The offset comes to 36: eight bytes of collection version and count, four of name length,
  // sixteen for "TBriskItemStored" and eight of tag and record version.
  const std::string bytes = Write(group->Items());
  // version, count, class name, tag, record version, then the state word
  EXPECT_EQ(bytes.substr(8 + 4 + 16 + 8, 2), std::string("\x81\x2C", 2));
}

TEST_F(StreamTest, StoredStateIsAppliedThroughTheSetters) {
  MakeGolden();
  // The item record carries every streamed flag at once, so each of them has to arrive through the
  // read.
  const uint16_t state = StreamedStateMask;
  const std::string bytes = Bytes().i32(6).i32(1).ansi("TBriskGroupStored").head(kShown).i32(6).i32(1)
                                .add(StoredItem(u"x", state)).arrays(u"g").data;
  // Drops the events that building the golden objects raised, so the log holds only those of the
  // read.
  lv->TakeLog();
  Read(lv->Groups(), bytes);
  TBriskItem* item = lv->Groups()->Groups(0)->Items()->Items(0);
  // Only the streamed bits are compared, since the item may carry others that the stream does not
  // decide.
  EXPECT_EQ(item->State() & StreamedStateMask, state);
  const Log log = lv->TakeLog();
  // The caption follows the head, so the events name the class.
  for (const char* event : {"ItemSelectionChanging TBriskItemStored", "ItemSelectionChanged TBriskItemStored",
                            "ItemCheckChanging TBriskItemStored", "ItemCheckChanged TBriskItemStored"})
    EXPECT_NE(std::find(log.begin(), log.end(), event), log.end()) << event;
}

// Version 4 puts no class name before a record, so the reader creates objects of the collection's
// current item class. The record heads still carry the tag and their own version 6, so the column
// fields are complete.
TEST_F(StreamTest, VersionFourDataUsesTheCurrentItemClass) {
  const std::string bytes = Bytes()
                                .i32(4)
                                .i32(2)
                                .head(kShown)
                                .add(ColumnFields())
                                .arrays(u"p")
                                .head(kShown)
                                .add(ColumnFields(50, 1))
                                .arrays(u"q")
                                .data;
  Read(Columns(), bytes);
  EXPECT_EQ(NamesOf(Columns()), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(Columns()->Items(1)->ClassType(), TBriskColumnStored::StaticClass());
}

TEST_F(StreamTest, RecordsWithoutTheTagAreVersionTwo) {
  // A column of version 2 has AutoSortOnClick but no colour and no drop-down button.
  const std::string column = Bytes()
                                 .i32(6)
                                 .i32(1)
                                 .ansi("TBriskColumnStored")
                                 .u16(kShown)
                                 .u8(2).u8(0).u8(0).u8(1).u8(0).i32(0).u8(2).u8(7).u8(0).i32(80)
                                 .arrays(u"c")
                                 .data;
  // Without the tag the state word follows the class name directly. The values differ from the
  // defaults wherever the record has a field, so a reader that slipped by one byte would show up
  // in the checks below.
  Read(Columns(), column);
  TBriskColumn* c = Columns()->Columns(0);
  EXPECT_EQ(c->Alignment(), gui::taCenter);
  EXPECT_FALSE(c->AutoSizeOnDblClk());
  EXPECT_FALSE(c->AutoSortOnClick());
  EXPECT_TRUE(c->AutoSpring());
  EXPECT_FALSE(c->AutoToggleSortGlyph());
  EXPECT_EQ(c->SortDirection(), esdDescending);
  EXPECT_EQ(c->StoredByte(), 7);
  EXPECT_FALSE(c->Clickable());
  EXPECT_EQ(c->Width(), 80);
  // The record ends its fields at the width, so the colour has to come from the default.
  EXPECT_EQ(c->BkGndColor(), gui::clNone);
  EXPECT_EQ(c->Caption(), u"c");

  // An untagged stored item has no state image array; written back it has one.
  const std::string group = Bytes().i32(6).i32(1).ansi("TBriskGroupStored").head(kShown).i32(6).i32(1)
                                .ansi("TBriskItemStored").u16(kShown).arrays(u"x").ints({9})
                                .arrays(u"g").data;
  Read(lv->Groups(), group);
  auto* item = static_cast<TBriskItemStored*>(lv->Groups()->Groups(0)->Items()->Items(0));
  EXPECT_EQ(item->GetColumnKey(0), 9);
  EXPECT_EQ(item->StateImageIndex(), -1);
  // Writing always uses the current format: the tag and version 6 appear, the key 9 is kept, and
  // an empty state image array is added.
  EXPECT_EQ(Write(item->Collection()), Bytes().i32(6).i32(1).ansi("TBriskItemStored").head(kShown).arrays(u"x")
                                           .ints({9}).ints({}).data);
}

// The record version decides which fields are present. AutoSortOnClick is in the stream from
// version 2 on and is true without it; the colour and the drop-down bytes come with version 6, and
// before that the colour is clNone and the button enabled but hidden.
TEST_F(StreamTest, ColumnFieldsByVersion) {
  struct Case {
    int version;
    bool sortOnClick;
    gui::TColor color;
    bool alwaysShow, enabled, visible;
    uint8_t state;
  };
  // The versions lie on the edges of those rules: 1 lacks AutoSortOnClick, 5 is the last without
  // colour and button, and 6 has everything. The version 6 values differ from the defaults, so
  // they can only come from the stream.
  for (const Case& k : {Case{1, true, gui::clNone, false, true, false, 0}, Case{5, false, gui::clNone, false, true, false, 0},
                        Case{6, false, 0x123456, true, false, true, 5}}) {
    Bytes b;
    b.i32(6).i32(1).ansi("TBriskColumnStored").head(kShown, k.version).u8(0).u8(1);
    // The byte is left out, not written as zero, for version 1. A reader that expected it would
    // take AutoSpring's byte instead and shift all later fields.
    if (k.version > 1) b.u8(0);
    b.u8(0).u8(1).i32(0).u8(1).u8(0).u8(1).i32(60);
    // The third drop-down byte decides AlwaysShow.
    if (k.version > 5) b.i32(0x123456).u8(0).u8(0).u8(1).u8(5).u8(1);
    b.arrays(u"c");
    // Each read replaces the column of the round before, so Columns(0) is the one of this case.
    Read(Columns(), b.data);
    TBriskColumn* c = Columns()->Columns(0);
    SCOPED_TRACE(k.version);
    EXPECT_EQ(c->AutoSortOnClick(), k.sortOnClick);
    EXPECT_EQ(c->Position(), 0);
    EXPECT_EQ(c->Width(), 60);
    EXPECT_EQ(c->BkGndColor(), k.color);
    EXPECT_EQ(c->DropDownButton()->AlwaysShow(), k.alwaysShow);
    EXPECT_EQ(c->DropDownButton()->Enabled(), k.enabled);
    EXPECT_EQ(c->DropDownButton()->Visible(), k.visible);
    EXPECT_EQ(c->DropDownButton()->State(), k.state);
  }
}

// A stream stores the columns' display order, however their positions came to be (a deleted
// column leaves a gap), and reads it back to the same order.
TEST_F(StreamTest, ColumnPositionsAreStoredAsTheDisplayOrder) {
  for (int i = 0; i < 4; ++i) Columns()->Add()->SetCaption(std::u16string(1, char16_t(u'a' + i)));
  Columns()->Columns(3)->SetPosition(0);  // d a b c
  Columns()->Delete(0);                   // d b c, positions 0 2 3
  // The remaining b, c and d hold positions 2, 3 and 0. The writer has to turn these into ranks,
  // because the reader refuses a position that is not below the count.
  const std::string bytes = Write(Columns());
  Columns()->Clear(true);
  Read(Columns(), bytes);
  std::u16string order;
  for (TBriskColumn* column : lv->Header()->Positions()) order += column->Caption();
  EXPECT_EQ(order, u"dbc");
  std::vector<int> positions;
  for (int i = 0; i < Columns()->Count(); ++i) positions.push_back(Columns()->Columns(i)->Position());
  // Listed in collection order b, c, d: the old positions 2, 3 and 0 become 1, 2 and 0, without
  // the gap.
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 0}));
  // Moving d from the front to the end shows that the display order rebuilt by the read can still
  // be changed.
  Columns()->Columns(2)->SetPosition(2);
  order.clear();
  for (TBriskColumn* column : lv->Header()->Positions()) order += column->Caption();
  EXPECT_EQ(order, u"bcd");
}

// Each boolean byte has a value other than 0 and 1, such as 0x80 or 0xFF. The second drop-down
// byte is zero, so Enabled, which is true by default, must read as false.
TEST_F(StreamTest, NonzeroBooleanBytesReadAsTrue) {
  const std::string bytes = Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown)
                                .u8(0).u8(0x80).u8(2).u8(0xFF).u8(3).i32(0).u8(0).u8(0).u8(9).i32(1)
                                .i32(0).u8(4).u8(0).u8(4).u8(0).u8(6).arrays(u"").data;
  Read(Columns(), bytes);
  TBriskColumn* c = Columns()->Columns(0);
  EXPECT_TRUE(c->AutoSizeOnDblClk() && c->AutoSortOnClick() && c->AutoSpring() && c->AutoToggleSortGlyph() &&
              c->Clickable());
  EXPECT_TRUE(c->DropDownButton()->AlwaysShow() && c->DropDownButton()->Visible());
  EXPECT_FALSE(c->DropDownButton()->Enabled());
}

TEST_F(StreamTest, DropDownButtonBytes) {
  MakeGolden();
  TBriskColumnDropDownButton* button = Columns()->Columns(0)->DropDownButton();
  button->SetAlwaysShow(true);
  button->SetEnabled(false);
  button->SetState(3);
  button->SetVisible(true);
  gui::TStringStream s;
  button->WriteToStream(s);
  // In this order the second byte is Enabled, the fourth the state and the fifth Visible; of the
  // two bytes that are 1 before the state, the third is the one that decides AlwaysShow on
  // reading. The explicit length is needed because the zero byte would otherwise end the literal.
  EXPECT_EQ(s.DataString(), std::string("\x01\x00\x01\x03\x01", 5));
}

TEST_F(StreamTest, TaskPanelHeightRoundTripsAndDefaultsTo200) {
  lv->Groups()->SetItemClass(TBriskGroupTaskPanel::StaticClass());
  auto* panel = static_cast<TBriskGroupTaskPanel*>(lv->Groups()->Add());
  EXPECT_EQ(panel->Height(), 200);
  panel->SetHeight(100);
  const std::string bytes = Write(lv->Groups());
  // The height is the last field of the record, after the arrays: 100 is 0x64, stored low byte
  // first in four bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x64\0\0\0", 4));
  lv->Groups()->Clear(true);
  Read(lv->Groups(), bytes);
  EXPECT_EQ(static_cast<TBriskGroupTaskPanel*>(lv->Groups()->Groups(0))->Height(), 100);
  // A stream that ends before the height is refused.
  EXPECT_THROW(Read(lv->Groups(), bytes.substr(0, bytes.size() - 1)), gui::EReadError);
  // The one group left is the panel from the successful read before, since a refused stream
  // replaces nothing.
  EXPECT_EQ(lv->Groups()->Count(), 1);
}

// Each hostile stream is refused with the error named, and both collections stay as they were.
struct HostileCase {
  // Several cases share a name, as all truncations do, so it is only the first part of the test's
  // name.
  const char* name;
  bool columns;  // read into the column collection, else the group collection
  std::string bytes;
  bool assertion;  // EAssertionFailed rather than EReadError
};

class HostileStream : public StreamTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileStream, IsRefusedAndChangesNothing) {
  MakeGolden();
  // Both collections are saved, not just the target, so a read that disturbed the other one would
  // be noticed too.
  const std::string groups = Write(lv->Groups()), columns = Write(Columns());
  // The cast gives both branches of the conditional a common type, the collection base class.
  TBriskCollection* target = GetParam().columns ? static_cast<TBriskCollection*>(Columns()) : lv->Groups();
  if (GetParam().assertion)
    EXPECT_THROW(Read(target, GetParam().bytes), gui::EAssertionFailed);
  else
    EXPECT_THROW(Read(target, GetParam().bytes), gui::EReadError);
  EXPECT_EQ(Write(lv->Groups()), groups);
  EXPECT_EQ(Write(Columns()), columns);
  // The columns kept can still be moved.
  if (GetParam().columns && Columns()->Count() > 0) Columns()->Columns(Columns()->Count() - 1)->SetPosition(0);
}

std::vector<HostileCase> HostileCases() {
  // The huge numbers also test the arithmetic on sizes: 0x20000000 array entries of four bytes are
  // 0x80000000 bytes, past a signed 32-bit integer, and 0x40000000 times four is 2^32, which is
  // zero in 32 bits. SecondGroupUnknown drops the first eight golden bytes to put a count of 2 in
  // front, so a whole valid group is read before the failure and must not remain.
  std::vector<HostileCase> cases = {
      {"HugeCount", false, Bytes().i32(6).i32(0x7FFFFFFF).data, false},
      {"NegativeCount", false, Bytes().i32(6).i32(-1).data, false},
      {"HugeClassName", false, Bytes().i32(6).i32(1).i32(0x7FFFFFF0).data, false},
      {"NegativeClassName", false, Bytes().i32(6).i32(1).i32(-5).data, false},
      {"ItemClassInGroups", false, Bytes().i32(6).i32(1).add(StoredItem(u"a")).data, false},
      {"GroupClassInColumns", true, GoldenGroups().data, false},
      {"BaseClass", true, Bytes().i32(6).i32(1).ansi("TBriskCollectionItem").head(kShown).data, false},
      {"OtherClass", true, Bytes().i32(6).i32(1).ansi("TBriskPersistent").head(kShown).data, false},
      {"UnknownClass", false, Bytes().i32(6).i32(1).ansi("TNoSuchGroup").head(kShown).data, true},
      {"HugeCaptionCount", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields()).i32(0x40000000).data, false},
      {"HugeCaptionLength", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields()).i32(1).i32(0x7FFFFFFF).data,
       false},
      {"HugeArray", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields()).i32(0).i32(0x20000000).data,
       false},
      {"BadAlignment", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).u8(3).data + ColumnFields().data.substr(1),
       false},
      // A width our writer never stores: beyond the widest column, or negative.
      {"LargestIntWidth", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields(0x7FFFFFFF)).arrays(u"c").data,
       false},
      {"WidthPastTheBound", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields(MaxColumnWidth + 1)).arrays(u"c")
           .data,
       false},
      {"NegativeWidth", true,
       Bytes().i32(6).i32(1).ansi("TBriskColumnStored").head(kShown).add(ColumnFields(-1)).arrays(u"c").data, false},
      // Positions are the display order, 0 .. count - 1.
      {"PositionPastTheCount", true, StoredColumns({0, 2}).data, false},
      {"LargestIntPositions", true, StoredColumns({0x7FFFFFFF, 0x7FFFFFFF}).data, false},
      {"NegativePosition", true, StoredColumns({-1, 0}).data, false},
      {"DuplicatePositions", true, StoredColumns({0, 0}).data, false},
      {"DuplicateAmongThree", true, StoredColumns({2, 0, 2}).data, false},
      {"SecondGroupUnknown", false,
       Bytes().i32(6).i32(2).data + GoldenGroups().data.substr(8) + Bytes().ansi("TNope").data, true},
  };
  // Every truncation of the golden data.
  for (bool columns : {false, true}) {
    const std::string golden = columns ? GoldenColumns().data : GoldenGroups().data;
    // The length stops one short of the full data, which is valid and would not throw. It starts
    // with an empty stream, and the 87 bytes of the golden columns alone give 87 cases.
    for (size_t n = 0; n < golden.size(); ++n) cases.push_back({"Truncated", columns, golden.substr(0, n), false});
  }
  return cases;
}

// The index makes each name unique, as GoogleTest requires: the first case is HugeCount0.
INSTANTIATE_TEST_SUITE_P(Stream, HostileStream, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

TEST_F(StreamTest, ItemsPropertyIsDeclaredOnlyWithVisibleItems) {
  struct Probe : gui::TFiler {
    using TFiler::TFiler;
    std::vector<std::pair<std::string, bool>> seen;
    void DefineProperty(std::string_view, gui::TReaderProc, gui::TWriterProc, bool) override {}
    // Keeps the name and the HasData flag in the order of the calls. The name is copied into a
    // string, as a string_view does not own its characters.
    void DefineBinaryProperty(std::string_view Name, gui::TStreamProc, gui::TStreamProc, bool HasData) override {
      seen.emplace_back(std::string(Name), HasData);
    }
  };
  gui::TStringStream s;
  Probe filer(s);
  // The property is declared on each of the three calls, and only the flag varies: false while
  // there are no groups, true with one, and false again once the collection is hidden from the
  // stored form.
  lv->Groups()->DefineProperties(&filer);
  MakeGolden();
  lv->Groups()->DefineProperties(&filer);
  lv->Groups()->SetHideFromStoredForm(true);
  lv->Groups()->DefineProperties(&filer);
  EXPECT_EQ(filer.seen, (std::vector<std::pair<std::string, bool>>{{"Items", false}, {"Items", true}, {"Items", false}}));
}

}  // namespace
}  // namespace lv::testing
