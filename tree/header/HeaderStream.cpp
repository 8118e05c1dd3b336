// The header stream (columns, display order, header settings and font, format version 6 with
// every older layout readable) and the "Columns", "WideText" and "WideHint" values of form
// descriptions.
//
// Reading is all or nothing: the whole stream is read and checked aside, and only a valid one
// reaches the header, through the setters in stream order.
#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/gui/streams/Filer.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeHeader.h"

namespace vt {
using namespace gui;

namespace {

constexpr int32_t WrittenVersion = 6;
// Streams without marker read as this version; they are laid out like version 0.
constexpr int32_t NoVersion = -1;
constexpr int64_t ReadChunk = 65536;
// UTF-16 units are stored little-endian, as they lie in memory here.
static_assert(std::endian::native == std::endian::little);

[[noreturn]] void ReadFailure() { throw EReadError("Stream read error"); }

// Little-endian fields of the stream. Lengths are checked against the bytes left where the
// stream knows its size, and strings are read in bounded pieces where it does not, so a hostile
// length never allocates more than the stream holds.
class TFieldReader {
public:
  explicit TFieldReader(TStream& Stream) : FStream(Stream) {}

  int32_t Int32() {
    uint8_t b[4];
    FStream.ReadBuffer(b, 4);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  }
  // A byte value: the low byte of a 32-bit field.
  uint8_t Byte() { return uint8_t(Int32() & 0xFF); }
  template <class E>
  E Enum() {
    const uint8_t value = Byte();
    if (value > TypeInfo<E>()->MaxValue) throw EReadError("Invalid property value");
    return E(value);
  }
  // A count of items of at least ItemSize bytes each.
  int32_t Count(int64_t ItemSize) {
    const int32_t count = Int32();
    if (count < 0) ReadFailure();
    const int64_t size = FStream.Size(), position = FStream.Position();
    if (size >= 0 && position >= 0 && int64_t(count) * ItemSize > size - position) ReadFailure();
    return count;
  }
  std::u16string Wide() { return Units<char16_t>(); }
  std::string Bytes() { return Units<char>(); }

private:
  // An int32 length, then that many code units.
  template <class Char>
  std::basic_string<Char> Units() {
    const int32_t length = Count(sizeof(Char));
    std::basic_string<Char> text;
    for (int64_t done = 0; done < length;) {
      const int64_t piece = std::min<int64_t>(length - done, ReadChunk);
      text.resize(size_t(done + piece));
      FStream.ReadBuffer(text.data() + done, piece * int64_t(sizeof(Char)));
      done += piece;
    }
    return text;
  }

  TStream& FStream;
};

class TFieldWriter {
public:
  explicit TFieldWriter(TStream& Stream) : FStream(Stream) {}
  void Int32(int32_t Value) {
    const auto v = uint32_t(Value);
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    FStream.WriteBuffer(b, 4);
  }
  void Wide(std::u16string_view Text) {
    Int32(int32_t(Text.size()));
    std::string bytes;
    bytes.reserve(Text.size() * 2);
    for (char16_t unit : Text) bytes += {char(unit & 0xFF), char(unit >> 8)};
    FStream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  }
  void Bytes(std::string_view Text) {
    Int32(int32_t(Text.size()));
    FStream.WriteBuffer(Text.data(), int64_t(Text.size()));
  }

private:
  TStream& FStream;
};

template <class E, size_t N>
uint32_t SetBits(TSet<E, N> Set) {
  uint32_t bits = 0;
  for (E e : Set) bits |= 1u << unsigned(e);
  return bits;
}

template <class E, size_t N>
TSet<E, N> BitsToSet(uint32_t Bits) {
  TSet<E, N> set;
  for (int64_t i = 0; i <= TypeInfo<E>()->MaxValue; ++i)
    if (Bits >> i & 1) set.Include(E(i));
  return set;
}

// Column options as stored by older layouts, in today's bits. Versions below 2 predate
// coParentColor (bit 4): their bits 4-6 are today's 5-7.
uint32_t ConvertColumnOptions(uint32_t Stored, int32_t Version) {
  if (Version >= 3) return Stored & 0xFFFF;
  if (Version == 2) return Stored & 0xFF;
  return (Stored & 0x0F) | (Stored & 0x70) << 1;
}

struct TColumnRecord {
  std::u16string Text, Hint;
  int32_t Width = 0, MinWidth = 0, MaxWidth = 0;
  TVirtualTreeColumnStyle Style = vsText;
  int32_t ImageIndex = -1;
  TVTHeaderColumnLayout Layout = blGlyphLeft;
  int32_t Margin = 0, Spacing = 0;
  TBiDiMode BiDiMode = bdLeftToRight;
  TVTColumnOptions Options;
  std::optional<int32_t> Tag;
  std::optional<TAlignment> Alignment;
  std::optional<TColor> Color;
  std::optional<TAlignment> CaptionAlignment;
};

// The smallest column record: two empty strings and the eleven fields every version has.
constexpr int64_t SmallestColumnRecord = 13 * 4;

TColumnRecord ReadColumnRecord(TFieldReader& In, int32_t Version) {
  TColumnRecord r;
  r.Text = In.Wide();
  r.Hint = In.Wide();
  r.Width = In.Int32();
  r.MinWidth = In.Int32();
  r.MaxWidth = In.Int32();
  r.Style = In.Enum<TVirtualTreeColumnStyle>();
  r.ImageIndex = In.Int32();
  r.Layout = In.Enum<TVTHeaderColumnLayout>();
  r.Margin = In.Int32();
  r.Spacing = In.Int32();
  r.BiDiMode = In.Enum<TBiDiMode>();
  r.Options = BitsToSet<TVTColumnOption, 16>(ConvertColumnOptions(uint32_t(In.Int32()), Version));
  if (Version >= 1) {
    r.Tag = In.Int32();
    r.Alignment = In.Enum<TAlignment>();
  }
  if (Version >= 2) r.Color = TColor(In.Int32());
  if (Version >= 6 && r.Options.Contains(coUseCaptionAlignment)) r.CaptionAlignment = In.Enum<TAlignment>();
  return r;
}

struct TColumnBlock {
  std::vector<TColumnRecord> Columns;
  std::vector<TColumnIndex> Positions;
  std::optional<int32_t> DefaultColumnWidth;
};

TColumnBlock ReadColumnBlock(TFieldReader& In, int32_t Version) {
  TColumnBlock block;
  const int32_t count = In.Count(SmallestColumnRecord + 4);
  for (int32_t i = 0; i < count; ++i) block.Columns.push_back(ReadColumnRecord(In, Version));
  if (count > 0) {
    block.Positions.resize(size_t(count));
    for (TColumnIndex& index : block.Positions) {
      index = In.Int32();
      if (index < 0 || index >= count) throw EListError("List index out of bounds (%d)", {index});
    }
    // Duplicates leave other columns without a place; they follow in index order.
    MakePositionPermutation(block.Positions, count);
  }
  if (Version >= 5) block.DefaultColumnWidth = In.Int32();
  return block;
}

struct THeaderRecord {
  TColumnBlock Columns;
  int32_t AutoSizeIndex = 0;
  TColor Background = 0;
  int32_t Height = 0;
  TVTHeaderOptions Options;
  TVTHeaderStyle Style = hsThickButtons;
  TColor FontColor = 0;
  int32_t FontHeight = 0;
  std::string FontName;
  TFontPitch FontPitch = fpDefault;
  TFontStyles FontStyle;
  std::optional<TColumnIndex> MainColumn, SortColumn;
  std::optional<TSortDirection> SortDirection;
  struct TLimits {
    bool ParentFont;
    int32_t MaxHeight, MinHeight, DefaultHeight;
    uint8_t Percent[4];
  };
  std::optional<TLimits> Limits;
};

// The highest header a stream may set (the default MaxHeight): a taller one could never be
// painted.
constexpr int32_t MaxStreamedHeaderHeight = 10000;

THeaderRecord ReadHeaderRecord(TStream& Stream) {
  TFieldReader in(Stream);
  int32_t version = in.Int32();
  if (version < 0) {
    version = in.Int32();
  } else {
    Stream.Seek(-4, soCurrent);
    version = NoVersion;
  }
  THeaderRecord h;
  h.Columns = ReadColumnBlock(in, version);
  h.AutoSizeIndex = in.Int32();
  h.Background = TColor(in.Int32());
  h.Height = std::clamp(in.Int32(), 0, MaxStreamedHeaderHeight);
  h.Options = BitsToSet<TVTHeaderOption, 16>(uint32_t(in.Int32()));
  h.Style = in.Enum<TVTHeaderStyle>();
  h.FontColor = TColor(in.Int32());
  h.FontHeight = in.Int32();
  // The name's UTF-8 decoded; ill-formed bytes become U+FFFD rather than reach the font.
  h.FontName = WideToUtf8(Utf8ToWide(in.Bytes()));
  h.FontPitch = in.Enum<TFontPitch>();
  h.FontStyle = BitsToSet<TFontStyle, 8>(in.Byte());
  if (version >= 1) {
    h.MainColumn = in.Int32();
    h.SortColumn = in.Int32();
    h.SortDirection = in.Enum<TSortDirection>();
  }
  if (version >= 5) {
    THeaderRecord::TLimits l{};
    l.ParentFont = in.Int32() != 0;
    // Limits that contradict each other are put in order: 0 <= MinHeight <= MaxHeight, and
    // DefaultHeight between them; none beyond the highest header.
    l.MaxHeight = std::clamp(in.Int32(), 0, MaxStreamedHeaderHeight);
    l.MinHeight = std::clamp(in.Int32(), 0, MaxStreamedHeaderHeight);
    l.MaxHeight = std::max(l.MaxHeight, l.MinHeight);
    l.DefaultHeight = std::clamp(in.Int32(), l.MinHeight, l.MaxHeight);
    for (uint8_t& percent : l.Percent) percent = std::min<uint8_t>(in.Byte(), 100);
    h.Limits = l;
  }
  return h;
}

void ApplyColumnRecord(TVirtualTreeColumn& Column, const TColumnRecord& r);

// Replaces the columns with the block's.
void ApplyColumnBlock(TVirtualTreeColumns& Columns, const TColumnBlock& Block) {
  Columns.ClearColumns();
  if (!Block.Columns.empty()) {
    Columns.BeginUpdate();
    try {
      for (const TColumnRecord& record : Block.Columns) ApplyColumnRecord(*Columns.AddColumn(), record);
      Columns.SetPositionToIndex(Block.Positions);
    } catch (...) {
      Columns.EndUpdate();
      throw;
    }
    Columns.EndUpdate();
  }
  if (Block.DefaultColumnWidth) Columns.SetDefaultColumnWidth(*Block.DefaultColumnWidth);
}

void ApplyColumnRecord(TVirtualTreeColumn& Column, const TColumnRecord& r) {
  Column.SetText(r.Text);
  Column.SetHint(r.Hint);
  Column.SetWidth(r.Width);
  Column.SetMinWidth(r.MinWidth);
  Column.SetMaxWidth(r.MaxWidth);
  Column.SetStyle(r.Style);
  Column.SetImageIndex(r.ImageIndex);
  Column.SetLayout(r.Layout);
  Column.SetMargin(r.Margin);
  Column.SetSpacing(r.Spacing);
  Column.SetBiDiMode(r.BiDiMode);
  Column.SetOptions(r.Options);
  if (r.Tag) Column.SetTag(*r.Tag);
  if (r.Alignment) Column.SetAlignment(*r.Alignment);
  if (r.Color) Column.SetColor(*r.Color);
  if (r.CaptionAlignment) Column.SetCaptionAlignment(*r.CaptionAlignment);
}

}  // namespace

// --- Columns ---

void TVirtualTreeColumn::SaveColumnToStream(TStream& Stream) const {
  TFieldWriter out(Stream);
  out.Wide(FText);
  out.Wide(FHint);
  out.Int32(FWidth);
  out.Int32(FMinWidth);
  out.Int32(FMaxWidth);
  out.Int32(FStyle);
  out.Int32(FImageIndex);
  out.Int32(FLayout);
  out.Int32(FMargin);
  out.Int32(FSpacing);
  out.Int32(FBiDiMode);
  out.Int32(int32_t(SetBits(FOptions)));
  out.Int32(FTag);
  out.Int32(FAlignment);
  out.Int32(FColor);
  if (FOptions.Contains(coUseCaptionAlignment)) out.Int32(FCaptionAlignment);
}

void TVirtualTreeColumn::LoadColumnFromStream(TStream& Stream, int Version) {
  TFieldReader in(Stream);
  ApplyColumnRecord(*this, ReadColumnRecord(in, Version));
}

void TVirtualTreeColumns::SaveColumnsToStream(TStream& Stream) const {
  TFieldWriter out(Stream);
  out.Int32(Count());
  if (Count() > 0) {
    for (int i = 0; i < Count(); ++i) ItemAt(i)->SaveColumnToStream(Stream);
    for (TColumnIndex index : FPositionToIndex) out.Int32(index);
  }
  out.Int32(FDefaultColumnWidth);
}

void TVirtualTreeColumns::LoadColumnsFromStream(TStream& Stream, int Version) {
  TFieldReader in(Stream);
  ApplyColumnBlock(*this, ReadColumnBlock(in, Version));
}

// --- The header ---

void TVTHeader::SaveHeaderToStream(TStream& Stream) {
  TFieldWriter out(Stream);
  out.Int32(-1);
  out.Int32(WrittenVersion);
  Columns()->SaveColumnsToStream(Stream);
  out.Int32(FAutoSizeIndex);
  out.Int32(FBackground);
  out.Int32(FHeight);
  out.Int32(int32_t(SetBits(FOptions)));
  out.Int32(FStyle);
  out.Int32(FFont->Color());
  out.Int32(FFont->Height());
  out.Bytes(FFont->Name());
  out.Int32(FFont->Pitch());
  out.Int32(int32_t(SetBits(FFont->Style())));
  out.Int32(FMainColumn);
  out.Int32(FSortColumn);
  out.Int32(FSortDirection);
  out.Int32(FParentFont ? 1 : 0);
  out.Int32(FMaxHeight);
  out.Int32(FMinHeight);
  out.Int32(FDefaultHeight);
  for (int i = 0; i < 4; ++i) out.Int32(FFixedAreaConstraints->FPercent[i]);
}

void TVTHeader::LoadHeaderFromStream(TStream& Stream) {
  const THeaderRecord h = ReadHeaderRecord(Stream);
  FStates.Include(hstLoading);
  // No option-driven step (the hoAutoResize fit) runs while the columns come in.
  const TVTHeaderOptions kept = FOptions;
  FOptions = {};
  try {
    ApplyColumnBlock(*Columns(), h.Columns);
    SetAutoSizeIndex(h.AutoSizeIndex);
    SetBackground(h.Background);
    SetHeight(h.Height);
    // The setter compares against the options from before the reading.
    FOptions = kept;
    SetOptions(h.Options);
    SetStyle(h.Style);
    FFont->SetColor(h.FontColor);
    FFont->SetHeight(h.FontHeight);
    FFont->SetName(h.FontName);
    FFont->SetPitch(h.FontPitch);
    FFont->SetStyle(h.FontStyle);
    // Layouts without them keep the main and sort column, which must still name a column.
    SetMainColumn(h.MainColumn.value_or(FMainColumn));
    SetSortColumn(h.SortColumn.value_or(FSortColumn));
    if (h.SortDirection) SetSortDirection(*h.SortDirection);
    if (h.Limits) {
      SetParentFont(h.Limits->ParentFont);
      FMaxHeight = h.Limits->MaxHeight;
      FMinHeight = h.Limits->MinHeight;
      FDefaultHeight = h.Limits->DefaultHeight;
      std::copy(std::begin(h.Limits->Percent), std::end(h.Limits->Percent), FFixedAreaConstraints->FPercent);
    }
  } catch (...) {
    if (FOptions.Empty()) FOptions = kept;
    FollowLoadedColumns();
    throw;
  }
  FollowLoadedColumns();
}

// Indexes kept from the columns before the load that name no loaded column go as with a
// removal: the focus moves to the main column, an edit there ends.
void TVTHeader::FollowLoadedColumns() {
  FStates.Exclude(hstLoading);
  ClampMainColumn();
  const int count = Columns()->Count();
  Columns()->RemapIndexes([count](TColumnIndex Value) { return Value < count ? Value : NoColumn; }, false);
  FOwner->DoColumnResize(NoColumn);
}

// --- Form descriptions ---

void TVirtualTreeColumn::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty("WideText", Bind(this, &TVirtualTreeColumn::ReadWideText),
                        Bind(this, &TVirtualTreeColumn::WriteWideText), !FText.empty());
  Filer->DefineProperty("WideHint", Bind(this, &TVirtualTreeColumn::ReadWideHint),
                        Bind(this, &TVirtualTreeColumn::WriteWideHint), !FHint.empty());
}

namespace {
// Older descriptions hold 8-bit strings; they are widened.
std::u16string ReadWideValue(TReader* Reader) {
  const TValueType type = Reader->NextValue();
  if (type == vaString || type == vaLString) return Utf8ToWide(Reader->ReadString());
  return Reader->ReadWideString();
}
}  // namespace

void TVirtualTreeColumn::ReadWideText(TReader* Reader) { SetText(ReadWideValue(Reader)); }
void TVirtualTreeColumn::ReadWideHint(TReader* Reader) { FHint = ReadWideValue(Reader); }
void TVirtualTreeColumn::WriteWideText(TWriter* Writer) { Writer->WriteWideString(FText); }
void TVirtualTreeColumn::WriteWideHint(TWriter* Writer) { Writer->WriteWideString(FHint); }

void TVTHeader::ReadColumnsProperty(TReader* Reader) {
  FStates.Include(hstLoading);
  try {
    Columns()->ClearColumns();
    Reader->ReadCollection(Columns());
  } catch (...) {
    FStates.Exclude(hstLoading);
    throw;
  }
  FStates.Exclude(hstLoading);
}

void TVTHeader::WriteColumnsProperty(TWriter* Writer) {
  // The items are written without a property prefix.
  const std::string path = Writer->PropPath();
  Writer->SetPropPath({});
  try {
    Writer->WriteCollection(Columns());
  } catch (...) {
    Writer->SetPropPath(path);
    throw;
  }
  Writer->SetPropPath(path);
}

void TBaseVirtualTree::ReadColumns(TReader* Reader) { Header()->ReadColumnsProperty(Reader); }
void TBaseVirtualTree::WriteColumns(TWriter* Writer) { Header()->WriteColumnsProperty(Writer); }

// A descendant form writes its columns only where they differ from the ancestor's.
bool TBaseVirtualTree::ColumnsStored(const TFiler* Filer) const {
  if (!Header()->ShouldStoreColumns()) return false;
  // Without an ancestor, no columns is what a new tree has: nothing is written, so stored
  // forms of trees without columns read and write back unchanged.
  const auto* ancestor = dynamic_cast<const TBaseVirtualTree*>(Filer->Ancestor());
  if (!ancestor) return Header()->Columns()->Count() > 0;
  return !Header()->Columns()->SameAs(ancestor->Header()->Columns());
}

}  // namespace vt
