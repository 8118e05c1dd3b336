// The header stream: the bytes written, every older layout read, hostile and truncated streams
// leaving the header as it was, and the columns of form descriptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"
#include "tree/tests/ColumnTestKit.h"
#include "tree/tests/VtProbeRunner.h"
#include "tree/tests/tools/HeaderListing.h"

namespace vt::testing {
namespace {

using probe::ListHeader;

// Little-endian fields as the stream lays them out.
struct Bytes {
  std::string Data;
  Bytes& I(int32_t Value) {
    for (int i = 0; i < 4; ++i) Data += char(uint32_t(Value) >> (8 * i));
    return *this;
  }
  Bytes& W(std::u16string_view Text) {
    I(int32_t(Text.size()));
    for (char16_t c : Text) Data += {char(c & 0xFF), char(c >> 8)};
    return *this;
  }
  Bytes& A(std::string_view Text) {
    I(int32_t(Text.size()));
    Data += Text;
    return *this;
  }
  Bytes& Add(const Bytes& Other) {
    Data += Other.Data;
    return *this;
  }
};

constexpr int32_t DefaultOptionBits = 0x08FF;  // coAllowClick .. coVisible, coAllowFocus
constexpr int32_t UseCaptionAlignment = 0x4000;

struct ColumnFields {
  std::u16string Text = u"Name", Hint;
  int32_t Width = 80, MinWidth = 10, MaxWidth = 10000, Style = 0, ImageIndex = -1, Layout = 0, Margin = 4,
          Spacing = 4, BiDiMode = 0, Options = DefaultOptionBits, Tag = 0, Alignment = 0;
  int32_t Color = int32_t(gui::clWindow);
  int32_t CaptionAlignment = 0;
};

ColumnFields With(const std::function<void(ColumnFields&)>& Change) {
  ColumnFields c;
  Change(c);
  return c;
}

// A column record of the given version.
Bytes Record(const ColumnFields& c, int Version = 6) {
  Bytes b;
  b.W(c.Text).W(c.Hint).I(c.Width).I(c.MinWidth).I(c.MaxWidth).I(c.Style).I(c.ImageIndex).I(c.Layout).I(c.Margin);
  b.I(c.Spacing).I(c.BiDiMode).I(c.Options);
  if (Version >= 1) b.I(c.Tag).I(c.Alignment);
  if (Version >= 2) b.I(c.Color);
  if (Version >= 6 && (c.Options & UseCaptionAlignment)) b.I(c.CaptionAlignment);
  return b;
}

struct HeaderFields {
  int32_t AutoSizeIndex = 0, Background = int32_t(gui::clBtnFace), Height = 17, Options = 0x0034, Style = 0;
  int32_t FontColor = int32_t(gui::clWindowText), FontHeight = -11;
  std::string FontName = "Tahoma";
  int32_t Pitch = 0, FontStyle = 0, MainColumn = 0, SortColumn = -1, SortDirection = 0, ParentFont = 0;
  int32_t MaxHeight = 10000, MinHeight = 10, DefaultHeight = 17, Percent[4] = {0, 0, 0, 0};
};

// The header's fields after the column block.
Bytes Tail(const HeaderFields& h, int Version = 6) {
  Bytes b;
  b.I(h.AutoSizeIndex).I(h.Background).I(h.Height).I(h.Options).I(h.Style).I(h.FontColor).I(h.FontHeight);
  b.A(h.FontName).I(h.Pitch).I(h.FontStyle);
  if (Version >= 1) b.I(h.MainColumn).I(h.SortColumn).I(h.SortDirection);
  if (Version >= 5) {
    b.I(h.ParentFont).I(h.MaxHeight).I(h.MinHeight).I(h.DefaultHeight);
    for (int32_t p : h.Percent) b.I(p);
  }
  return b;
}

// A whole stream: marker and version (none for -1), columns, positions, default width, tail.
Bytes Stream(int Version, const std::vector<ColumnFields>& Columns, std::vector<int32_t> Positions = {},
             const HeaderFields& h = {}) {
  Bytes b;
  if (Version >= 0) b.I(-1).I(Version);
  b.I(int32_t(Columns.size()));
  for (const ColumnFields& c : Columns) b.Add(Record(c, Version));
  if (!Columns.empty()) {
    if (Positions.empty())
      for (size_t i = 0; i < Columns.size(); ++i) Positions.push_back(int32_t(i));
    for (int32_t p : Positions) b.I(p);
  }
  if (Version >= 5) b.I(50);
  return b.Add(Tail(h, Version));
}

class HeaderStream : public ColumnTest {
protected:
  static std::string Save(TVTHeader* Header) {
    gui::TStringStream stream;
    Header->SaveHeaderToStream(stream);
    return stream.DataString();
  }
  static void Load(TVTHeader* Header, const std::string& Data) {
    gui::TStringStream stream(Data);
    Header->LoadHeaderFromStream(stream);
  }
  // A tree whose header differs from the defaults in every stored setting.
  THeaderTestTree* MakeConfiguredTree() {
    THeaderTestTree* tree = MakeTreeWithColumns({70, 90, 40});
    TVTHeader* header = tree->Header();
    TVirtualTreeColumns* columns = header->Columns();
    columns->ItemAt(0)->SetText(u"Caf\u00E9 \U0001F600");
    columns->ItemAt(0)->SetHint(u"tab\there");
    columns->ItemAt(1)->SetText(u"Size");
    columns->ItemAt(1)->SetAlignment(gui::taRightJustify);
    columns->ItemAt(1)->SetCaptionAlignment(gui::taCenter);
    columns->ItemAt(1)->SetTag(77);
    columns->ItemAt(2)->SetColor(gui::TColor(0x00336699));
    columns->ItemAt(2)->SetMinWidth(30);
    columns->ItemAt(2)->SetPosition(0);
    columns->SetDefaultColumnWidth(64);
    header->SetOptions({hoVisible, hoDrag, hoShowSortGlyphs, hoHotTrack});
    header->SetStyle(hsPlates);
    header->SetBackground(gui::TColor(0x00102030));
    header->SetMainColumn(1);
    header->SetSortColumn(2);
    header->SetSortDirection(sdDescending);
    header->SetAutoSizeIndex(1);
    header->Font()->SetName("Header Sans");
    header->Font()->SetHeight(-13);
    header->Font()->SetStyle({gui::fsBold, gui::fsUnderline});
    header->FixedAreaConstraints()->SetMaxHeightPercent(40);
    header->FixedAreaConstraints()->SetMinWidthPercent(5);
    header->SetMaxHeight(60);
    header->SetMinHeight(12);
    header->SetHeight(23);
    return tree;
  }
};

TEST_F(HeaderStream, AHeaderWithoutColumnsWritesTheCountThenTheDefaultWidth) {
  THeaderTestTree* tree = MakeTree<THeaderTestTree>();
  TVTHeader* header = tree->Header();
  header->Columns()->SetDefaultColumnWidth(61);
  header->SetOptions({hoDrag, hoVisible});
  header->SetBackground(gui::TColor(0x00123456));
  header->SetStyle(hsPlates);
  header->SetSortDirection(sdDescending);
  header->Font()->SetName("Tahoma");
  header->Font()->SetHeight(-13);
  header->Font()->SetColor(gui::clRed);
  header->Font()->SetStyle({gui::fsBold, gui::fsStrikeOut});
  header->FixedAreaConstraints()->SetMaxHeightPercent(40);
  Bytes expected;
  expected.I(-1).I(6).I(0).I(61);  // marker, version, no columns, DefaultColumnWidth
  expected.I(0).I(0x00123456).I(17).I(0x0408).I(2).I(int32_t(gui::clRed)).I(-13).A("Tahoma").I(0).I(0x09);
  expected.I(-1).I(-1).I(1).I(0).I(10000).I(10).I(17).I(40).I(0).I(0).I(0);
  EXPECT_EQ(HexDump(std::span(reinterpret_cast<const uint8_t*>(Save(header).data()), Save(header).size())),
            HexDump(std::span(reinterpret_cast<const uint8_t*>(expected.Data.data()), expected.Data.size())));
}

// A version-6 stream reads to the header it describes and writes back byte for byte; only
// a column with coUseCaptionAlignment carries the caption alignment.
TEST_F(HeaderStream, Version6ReadsAndWritesBackByteForByte) {
  THeaderTestTree* tree = MakeTree<THeaderTestTree>();
  const ColumnFields first = With([](ColumnFields& c) {
    c.Text = u"First", c.Hint = u"h1", c.Width = 120, c.Options = DefaultOptionBits | UseCaptionAlignment;
    c.Tag = 5, c.Alignment = 1, c.CaptionAlignment = 2;
  });
  const ColumnFields second = With([](ColumnFields& c) {
    c.Text = u"", c.Width = 60, c.MinWidth = 20, c.Margin = 6, c.Alignment = 1;
  });
  HeaderFields h;
  h.MainColumn = 1;
  h.FontName = "Tahoma";
  const std::string data = Stream(6, {first, second}, {1, 0}, h).Data;
  ColumnFields withoutFlag = first;
  withoutFlag.Options = DefaultOptionBits;
  ASSERT_EQ(Record(first).Data.size(), Record(withoutFlag).Data.size() + 4);
  Load(tree->Header(), data);
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  ASSERT_EQ(columns->Count(), 2);
  EXPECT_EQ(columns->ItemAt(0)->CaptionAlignment(), gui::taCenter);
  EXPECT_EQ(columns->ItemAt(0)->Alignment(), gui::taRightJustify);
  EXPECT_EQ(columns->ItemAt(1)->CaptionAlignment(), gui::taRightJustify);
  EXPECT_EQ(Positions(columns), (std::vector<int>{1, 0}));
  EXPECT_EQ(Lefts(columns), (std::vector<int>{60, 0}));
  EXPECT_EQ(tree->Header()->MainColumn(), 1);
  EXPECT_EQ(Save(tree->Header()), data);
}

// Older layouts lack fields; their column options are converted to today's bits.
TEST_F(HeaderStream, OlderLayoutsReadTheirFieldsAndConvertTheirOptions) {
  const struct {
    int Version;
    int32_t Stored, Applied;
  } cases[] = {
      {-1, 0x0070, 0x00E0}, {0, 0x00FF, 0x00EF}, {1, 0x0070, 0x00E0}, {1, 0x7F0F, 0x000F},
      {2, 0x08FF, 0x00FF},  {3, 0x08FF, 0x08FF}, {5, 0x2A0F, 0x2A0F}, {6, 0x00E0, 0x00E0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    THeaderTestTree* tree = MakeConfiguredTree();
    TVTHeader* header = tree->Header();
    const TColumnIndex sort = header->SortColumn();
    const int height = header->MaxHeight();
    // The colour equals the tree's, so coParentColor stays as stored.
    const ColumnFields stored = With([&](ColumnFields& f) {
      f.Width = 55, f.Options = c.Stored, f.Tag = 9, f.Color = int32_t(tree->Color());
    });
    Load(header, Stream(c.Version, {stored}).Data);
    ASSERT_EQ(header->Columns()->Count(), 1);
    TVirtualTreeColumn* column = header->Columns()->ItemAt(0);
    uint32_t bits = 0;
    for (TVTColumnOption o : column->Options()) bits |= 1u << unsigned(o);
    EXPECT_EQ(bits, uint32_t(c.Applied));
    EXPECT_EQ(column->Tag(), c.Version >= 1 ? 9 : 0);
    EXPECT_EQ(column->Width(), 55);
    // Without version 1 the sort column stays; without version 5 the height limits and the
    // default column width do.
    EXPECT_EQ(header->SortColumn(), c.Version >= 1 ? -1 : std::min(sort, 0));
    EXPECT_EQ(header->MaxHeight(), c.Version >= 5 ? 10000 : height);
    EXPECT_EQ(header->Columns()->DefaultColumnWidth(), c.Version >= 5 ? 50 : 64);
    EXPECT_EQ(header->Font()->Name(), "Tahoma");
    EXPECT_FALSE(header->States().Contains(hstLoading));
  }
}

TEST_F(HeaderStream, RoundTripsKeepEverySetting) {
  THeaderTestTree* source = MakeConfiguredTree();
  const std::string data = Save(source->Header());
  THeaderTestTree* copy = MakeTree<THeaderTestTree>();
  Load(copy->Header(), data);
  EXPECT_EQ(ListHeader(copy->Header()), ListHeader(source->Header()));
  EXPECT_TRUE(copy->Header()->Columns()->SameAs(source->Header()->Columns()));
  EXPECT_EQ(Save(copy->Header()), data);
}

// Whatever is wrong with a stream, the header keeps every setting, its columns and its
// options, leaves the loading state and reports the column resize.
TEST_F(HeaderStream, TruncatedStreamsLeaveTheHeaderAsItWas) {
  const std::string data = Save(MakeConfiguredTree()->Header());
  THeaderTestTree* tree = MakeTreeWithColumns({33});
  tree->Header()->SetOptions({hoVisible, hoAutoResize, hoColumnResize});
  const std::string before = ListHeader(tree->Header());
  for (size_t length = 0; length < data.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(Load(tree->Header(), data.substr(0, length)), gui::EReadError);
    ASSERT_EQ(ListHeader(tree->Header()), before);
    ASSERT_FALSE(tree->Header()->States().Contains(hstLoading));
  }
}

TEST_F(HeaderStream, HostileStreamsAreRefusedAndLeaveTheHeaderAsItWas) {
  const auto withColumn = [](const std::function<void(ColumnFields&)>& Change) {
    return Stream(6, {With(Change)}).Data;
  };
  const auto withHeader = [](std::function<void(HeaderFields&)> Change) {
    HeaderFields h;
    Change(h);
    return Stream(6, {{}}, {}, h).Data;
  };
  const auto replaceCount = [](int32_t Count) {
    std::string data = Stream(6, {{}}).Data;
    return Bytes{data.substr(0, 8)}.I(Count).Data + data.substr(12);
  };
  const auto captionLength = [](int32_t Length) {
    return Bytes().I(-1).I(6).I(1).I(Length).Data + std::string(40, 'x');
  };
  const struct {
    const char* Name;
    std::string Data;
    const char* Message;
  } cases[] = {
      {"negative column count", replaceCount(-1), "Stream read error"},
      {"column count beyond the stream", replaceCount(0x7FFFFFFF), "Stream read error"},
      {"two columns announced, one stored", replaceCount(2), "Stream read error"},
      {"negative caption length", captionLength(-2), "Stream read error"},
      {"caption beyond the stream", captionLength(0x40000000), "Stream read error"},
      {"negative font name length", Bytes().I(-1).I(6).I(0).I(50).Add(Tail({})).Data.replace(
                                         4 * 11, 4, Bytes().I(-5).Data), "Stream read error"},
      {"position naming no column", Stream(6, {{}, {}}, {0, 2}).Data, "List index out of bounds (2)"},
      {"negative position", Stream(6, {{}}, {-1}).Data, "List index out of bounds (-1)"},
      {"column style out of range", withColumn([](ColumnFields& c) { c.Style = 2; }), "Invalid property value"},
      {"alignment out of range", withColumn([](ColumnFields& c) { c.Alignment = 3; }), "Invalid property value"},
      {"caption alignment out of range",
       withColumn([](ColumnFields& c) { c.Options |= UseCaptionAlignment, c.CaptionAlignment = 200; }),
       "Invalid property value"},
      {"header style out of range", withHeader([](HeaderFields& h) { h.Style = 4; }), "Invalid property value"},
      {"sort direction out of range", withHeader([](HeaderFields& h) { h.SortDirection = 2; }),
       "Invalid property value"},
  };
  THeaderTestTree* tree = MakeConfiguredTree();
  const std::string before = ListHeader(tree->Header());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      Load(tree->Header(), c.Data);
      ADD_FAILURE() << "accepted";
    } catch (const gui::Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.Message);
    }
    EXPECT_EQ(ListHeader(tree->Header()), before);
  }
}

// Values that contradict each other are put in order; duplicate positions give a permutation.
TEST_F(HeaderStream, ContradictoryValuesAreRepaired) {
  HeaderFields h;
  h.MaxHeight = 30;
  h.MinHeight = 40;
  h.DefaultHeight = 10;
  h.Percent[0] = 200;
  h.Percent[3] = 101;
  THeaderTestTree* tree = MakeTree<THeaderTestTree>();
  std::vector<ColumnFields> columns;
  for (int width : {10, 20, 30}) columns.push_back(With([width](ColumnFields& c) { c.Width = width; }));
  Load(tree->Header(), Stream(6, columns, {1, 1, 0}, h).Data);
  TVTHeader* header = tree->Header();
  EXPECT_EQ(header->MinHeight(), 40);
  EXPECT_EQ(header->MaxHeight(), 40);
  EXPECT_EQ(header->DefaultHeight(), 40);
  EXPECT_EQ(header->FixedAreaConstraints()->MaxHeightPercent(), 100);
  EXPECT_EQ(header->FixedAreaConstraints()->MinWidthPercent(), 100);
  EXPECT_EQ(header->Columns()->PositionToIndex(), (std::vector<TColumnIndex>{1, 0, 2}));
  EXPECT_EQ(Lefts(header->Columns()), (std::vector<int>{20, 0, 30}));

  h = {};
  h.MinHeight = -5;
  h.MaxHeight = -9;
  h.DefaultHeight = 7;
  Load(header, Stream(6, {}, {}, h).Data);
  EXPECT_EQ(header->MinHeight(), 0);
  EXPECT_EQ(header->MaxHeight(), 0);
  EXPECT_EQ(header->DefaultHeight(), 0);
}

// Heights no header can have (a fuzzed stream set them to 4,390,922 pixels) are brought to
// the highest one, on the first reading and on the reading of what it wrote back; the header
// then paints without an error.
TEST_F(HeaderStream, AbsurdHeightsAreClampedAndTheHeaderStillPaints) {
  int errors = 0;
  gui::Application->OnException = [&](gui::TObject*, gui::Exception&) { ++errors; };
  THeaderTestTree* tree = MakeTreeWithColumns({40});
  HeaderFields h;
  h.Options = 0x0034 | 0x0008;
  h.Height = h.MaxHeight = h.MinHeight = h.DefaultHeight = 4390922;
  Load(tree->Header(), Stream(6, {{}}, {}, h).Data);
  Load(tree->Header(), Save(tree->Header()));
  TVTHeader* header = tree->Header();
  EXPECT_EQ(header->MaxHeight(), 10000);
  EXPECT_EQ(header->MinHeight(), 10000);
  EXPECT_EQ(header->DefaultHeight(), 10000);
  EXPECT_LE(header->Height(), 10000);
  tree->Invalidate();
  session.PumpUntilIdle();
  EXPECT_EQ(errors, 0);
  gui::Application->OnException = {};
}

// A layout's margin and spacing may be anything a field holds: the caption and the sort glyph
// still find places and the header paints (the sanitizer build checks the arithmetic).
TEST_F(HeaderStream, AbsurdMarginsAndSpacingsStillPaint) {
  int errors = 0;
  gui::Application->OnException = [&](gui::TObject*, gui::Exception&) { ++errors; };
  for (const auto& [margin, spacing] : {std::pair{INT32_MAX, 4}, {4, INT32_MAX}, {4, INT32_MIN}, {1124073412, -1124073412}}) {
    THeaderTestTree* tree = MakeTreeWithColumns({40, 60});
    TVirtualTreeColumn* column = tree->Header()->Columns()->ItemAt(0);
    column->SetText(u"Caption");
    column->SetMargin(margin);
    column->SetSpacing(spacing);
    tree->Header()->SetOptions({hoVisible, hoShowSortGlyphs});
    tree->Header()->SetSortColumn(0);
    Load(tree->Header(), Save(tree->Header()));
    EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Spacing(), spacing);
    tree->Invalidate();
    session.PumpUntilIdle();
    delete tree;
  }
  EXPECT_EQ(errors, 0);
  gui::Application->OnException = {};
}

// A header band too large for any bitmap is left unpainted, paint after paint, without an error.
TEST_F(HeaderStream, AHeaderTooLargeForABitmapPaintsNothingAndRaisesNothing) {
  int errors = 0;
  gui::Application->OnException = [&](gui::TObject*, gui::Exception&) { ++errors; };
  THeaderTestTree* tree = MakeTreeWithColumns({40});
  tree->SetBounds(0, 0, 30000, 120);
  tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
  tree->Header()->SetHeight(10000);
  ASSERT_GT(int64_t(tree->HeaderRect().right) * tree->HeaderRect().bottom * 4, gui::MaxImageBytes);
  for (int i = 0; i < 3; ++i) {
    tree->Invalidate();
    session.PumpUntilIdle();
  }
  EXPECT_EQ(errors, 0);
  gui::Application->OnException = {};
}

TEST_F(HeaderStream, LoadingEndsWithAColumnResizeWithoutColumn) {
  TEventRecorder events;
  THeaderTestTree* tree = MakeTree<THeaderTestTree>();
  tree->OnColumnResize = events.Hook<void, TVTHeader*, TColumnIndex>("OnColumnResize");
  Load(tree->Header(), Stream(6, {}).Data);
  EXPECT_THROW(Load(tree->Header(), "x"), gui::EReadError);
  EXPECT_EQ(events.Lines(), (std::vector<std::string>{"OnColumnResize(object, -1)"}));
}

// --- Form descriptions ---

TEST_F(HeaderStream, FormDescriptionsStoreColumnsWithWideTextsOnlyWhereNeeded) {
  THeaderTestTree* tree = MakeTreeWithColumns({70, 90});
  tree->SetName("Tree");
  TVirtualTreeColumns* columns = tree->Header()->Columns();
  columns->ItemAt(0)->SetText(u"Na\u00EFve 'x'");
  columns->ItemAt(0)->SetHint(u"tip");
  columns->ItemAt(1)->SetPosition(0);
  const std::string text = WriteDescription(tree);
  EXPECT_NE(text.find("  Columns = <\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Header.Columns"), std::string::npos) << text;
  EXPECT_NE(text.find("WideHint = 'tip'"), std::string::npos) << text;
  // The empty caption of the second column writes no "WideText".
  size_t count = 0;
  for (size_t at = text.find("WideText"); at != std::string::npos; at = text.find("WideText", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << text;

  tree->SetName("Original");  // the copy takes the stored name
  auto* copy = static_cast<THeaderTestTree*>(ReadDescription(text));
  EXPECT_TRUE(copy->Header()->Columns()->SameAs(columns));
  EXPECT_EQ(copy->Header()->Columns()->ItemAt(0)->Text(), u"Na\u00EFve 'x'");
  EXPECT_EQ(copy->Header()->Columns()->ItemAt(0)->Hint(), u"tip");
}

TEST_F(HeaderStream, ADescendantWritesColumnsOnlyWhereTheyDifferFromTheAncestors) {
  THeaderTestTree* ancestor = MakeTreeWithColumns({70, 90});
  THeaderTestTree* tree = MakeTreeWithColumns({70, 90});
  const auto write = [&] {
    gui::TStringStream stream;
    {
      gui::TWriter writer(stream);
      writer.WriteDescendent(tree, ancestor);
    }
    return stream.DataString();
  };
  EXPECT_EQ(write().find("Columns"), std::string::npos) << write();
  tree->Header()->Columns()->ItemAt(1)->SetWidth(91);
  EXPECT_NE(write().find("Columns = <"), std::string::npos) << write();
}

// 8-bit strings of older descriptions are widened.
TEST_F(HeaderStream, OlderDescriptionsWithEightBitCaptionsRead) {
  auto* tree = static_cast<THeaderTestTree*>(ReadDescription(
      "object Tree: THeaderTestTree\n  Columns = <\n    item\n      Width = 66\n      WideText = 'Plain'\n"
      "      WideHint = #1080#1084#1103\n    end>\nend\n"));
  ASSERT_EQ(tree->Header()->Columns()->Count(), 1);
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Text(), u"Plain");
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Hint(), u"\u0438\u043C\u044F");
  EXPECT_EQ(tree->Header()->Columns()->ItemAt(0)->Width(), 66);
}

// --- The probe ---

TEST_F(Probe, HeaderSaveWritesTheColumnsItIsGivenAndHeaderLoadListsThem) {
  const std::string columns = Write("columns.txt", "Name\t120\r\n\nTab\\Size \xC3\xA9\t-5\n\xF0\x9F\x98\x80\t4000\n");
  const std::string stream = (dir / "header.bin").string();
  ProbeRun saved = Run("header-save " + columns + " " + stream);
  ASSERT_EQ(saved.Status, 0) << saved.Err;
  EXPECT_EQ(saved.Out, "");
  const std::string data = Read(stream);
  ASSERT_GE(data.size(), 12u);
  EXPECT_EQ(data.substr(0, 12), Bytes().I(-1).I(6).I(3).Data);

  ProbeRun loaded = Run("header-load " + stream);
  ASSERT_EQ(loaded.Status, 0) << loaded.Err;
  const std::string expectedColumns =
      "column\t0\t0\t120\t10\t10000\t0x08FF\ttaLeftJustify\t0x" + std::string("FF000005") + "\t0\tName\t\n"
      "column\t1\t1\t10\t10\t10000\t0x08FF\ttaLeftJustify\t0xFF000005\t0\tTab\\\\Size \xC3\xA9\t\n"
      "column\t2\t2\t4000\t10\t10000\t0x08FF\ttaLeftJustify\t0xFF000005\t0\t\xF0\x9F\x98\x80\t\n";
  EXPECT_NE(loaded.Out.find("height\t17\ndefault-height\t17\nmin-height\t10\nmax-height\t10000\noptions\t0x020A\n"
                            "style\thsThickButtons\n"),
            std::string::npos)
      << loaded.Out;
  EXPECT_NE(loaded.Out.find("default-column-width\t50\n" + expectedColumns), std::string::npos) << loaded.Out;
}

TEST_F(Probe, HeaderCommandsRefuseBadInputWithTheirStatus) {
  const std::string stream = Write("bad.bin", Bytes().I(-1).I(6).I(-3).Data);
  const std::string positions = Write("pos.bin", Stream(6, {{}}, {7}).Data);
  const std::string b = Write("b.txt", "NoTab\n"), c2 = Write("c.txt", "A\t1\nB\t1x\n"), d = Write("d.txt", "A\t1\t2\n");
  const std::string e = Write("e.txt", "\xC3\t1\n"), missing = (dir / "missing.txt").string(), x = (dir / "x").string();
  const struct {
    std::string Arguments;
    int Status;
    std::string Err;  // the whole of stderr for status 2
  } cases[] = {
      {"header-save " + Write("a.txt", "NoTab\n"), 1, "header-save takes COLUMNS.txt and STREAM"},
      {"header-save " + b + " " + x, 2, "vt_probe: " + b + ": line 1: expected CAPTION, a tab and WIDTH\n"},
      {"header-save " + c2 + " " + x, 2, "vt_probe: " + c2 + ": line 2: WIDTH is not a number\n"},
      {"header-save " + d + " " + x, 2, "vt_probe: " + d + ": line 1: expected CAPTION, a tab and WIDTH\n"},
      {"header-save " + e + " " + x, 2, "vt_probe: " + e + ": line 1: not UTF-8\n"},
      {"header-save " + missing + " " + x, 2, "vt_probe: " + missing + ": cannot open (No such file or directory)\n"},
      {"header-save /dev/zero " + x, 2, "vt_probe: /dev/zero: not a regular file\n"},
      {"header-load", 1, "header-load takes STREAM"},
      {"header-load " + stream, 2, "vt_probe: " + stream + ": Stream read error\n"},
      {"header-load " + positions, 2, "vt_probe: " + positions + ": List index out of bounds (7)\n"},
      {"header-load " + dir.string(), 2, "vt_probe: " + dir.string() + ": a folder, not a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    ProbeRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    if (c.Status == 2) {
      EXPECT_EQ(run.Err, c.Err);
    }
  }
}

// 60,000 columns are written in one go: the columns are laid out once, not after each.
TEST_F(Probe, HeaderSaveWritesManyColumns) {
  std::string columns;
  for (int i = 0; i < 60000; ++i) columns += "c" + std::to_string(i) + "\t" + std::to_string(10 + i % 50) + "\n";
  const std::string stream = (dir / "many.bin").string();
  const ProbeRun saved = Run("header-save " + Write("many.txt", columns) + " " + stream);
  ASSERT_EQ(saved.Status, 0) << saved.Err;
  EXPECT_EQ(Read(stream).substr(0, 12), Bytes().I(-1).I(6).I(60000).Data);
}

}  // namespace
}  // namespace vt::testing
