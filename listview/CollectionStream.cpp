// The "Items" data of the collections and the records of items, groups and columns.
#include <algorithm>
#include <memory>

#include "listview/BriskCollection.h"
#include "listview/Column.h"
#include "listview/Group.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Item.h"
#include "listview/StreamFormat.h"
#include "listview/ViewClasses.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Filer.h"

namespace lv {

namespace {

// The smallest record: an untagged state word.
constexpr int SmallestRecord = 2;

const char* const UnregisteredClass =
    "If using custom item types for Item, Groups or Columns you must register them with the streaming system "
    "with RegisterClass(TMyBriskClassItemType)";

}  // namespace

// The base class a stream's items must descend from. ReadItemsData checks it because a registered
// class may still be of the wrong kind, such as a group among columns, and CheckReadItems casts to
// TBriskColumn without a test.
gui::TClass TBriskCollection::FamilyClass() const { return TBriskCollectionItem::StaticClass(); }
gui::TClass TBriskItems::FamilyClass() const { return TBriskItem::StaticClass(); }
gui::TClass TBriskGroups::FamilyClass() const { return TBriskGroup::StaticClass(); }
gui::TClass TBriskColumns::FamilyClass() const { return TBriskColumn::StaticClass(); }

// The positions are the display order: each of 0 .. count - 1 once. Two columns at one place
// would leave a gap that a later move turns into a position of -1.
void TBriskColumns::CheckReadItems(const std::vector<TBriskCollectionItem*>& Items) const {
  // One mark per position. With three columns, positions 0, 2, 2 fail on the second 2 and 0, 1, 3
  // fail on the 3. As many distinct positions as columns, all in range, leave no gap.
  std::vector<bool> taken(Items.size());
  for (const TBriskCollectionItem* item : Items) {
    const int position = static_cast<const TBriskColumn*>(item)->Position();
    if (position < 0 || size_t(position) >= Items.size() || taken[size_t(position)]) streaming::Malformed();
    taken[size_t(position)] = true;
  }
}

void TBriskCollection::DefineProperties(gui::TFiler* Filer) {
  TBriskOwnedPersistent::DefineProperties(Filer);
  // An empty collection, or one with FHideFromStoredForm set, declares that it has nothing to
  // store. A group's record calls WriteItemsData directly, so there even an empty list is written,
  // as a version and a count of 0.
  Filer->DefineBinaryProperty("Items", gui::Bind(this, &TBriskCollection::ReadItemsData),
                              gui::Bind(this, &TBriskCollection::WriteItemsData),
                              Count() > 0 && !FHideFromStoredForm);
}

void TBriskCollection::ReadItemsData(gui::TStream& Stream) {
  const int32_t version = streaming::ReadInt32(Stream);
  const int32_t count = streaming::ReadCount(Stream, SmallestRecord);
  // Everything is read aside first, so that a bad stream leaves the collection as it was.
  std::vector<TBriskCollectionItem*> loaded;
  // Before version 5 the records carry no class name, and all are made with the current item
  // class. From 5 on each record names its own, and the last one read becomes the collection's
  // item class below.
  gui::TClass itemClass = FItemClass;
  try {
    for (int32_t i = 0; i < count; ++i) {
      if (version >= 5) {
        const std::string name = streaming::ReadAnsi(Stream);
        itemClass = gui::GetClass(name);
        if (!itemClass) throw gui::EAssertionFailed(UnregisteredClass);
        if (!itemClass->InheritsFrom(FamilyClass()))
          throw gui::EReadError("The class %s does not belong in this collection", {name});
      }
      TBriskCollectionItem* item = itemClass->CreateWith<TBriskCollectionItem>(this);
      if (!item) streaming::Malformed();
      // Listed before its record is read, so that the handler below also frees an item whose
      // reading fails halfway.
      loaded.push_back(item);
      // A fresh copy for each item, because ReadFromStream replaces it with the record's own
      // version, while the test for class names must keep using the collection's.
      int itemVersion = version;
      item->ReadFromStream(Stream, itemVersion);
    }
    CheckReadItems(loaded);
  } catch (...) {
    // Free, not delete, so that each item detaches its data and leaves hot tracking before it
    // goes.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) (*it)->Free();
    throw;
  }
  // The old items go only now that nothing more can fail in the stream. Indexes are refreshed
  // before DoItemAdd hears of the items, and the structure change is reported once for the whole
  // list, not per item.
  Clear(true);
  FItemClass = itemClass;
  FList = std::move(loaded);
  ReIndexItems(false);
  for (size_t i = 0; i < FList.size(); ++i) DoItemAdd(FList[i], int(i));
  if (!FList.empty()) DoStructureChange();
}

void TBriskCollection::WriteItemsData(gui::TStream& Stream) {
  streaming::WriteInt32(Stream, streaming::WrittenVersion);
  streaming::WriteInt32(Stream, Count());
  for (TBriskCollectionItem* item : FList) {
    // The reader expects a name only from version 5 on, so WrittenVersion may not drop below 5
    // while names are written.
    streaming::WriteAnsi(Stream, std::string(item->ClassName()));
    item->WriteToStream(Stream, streaming::WrittenVersion);
  }
}

void TBriskItem::ReadFromStream(gui::TStream& Stream, int& Version) {
  TBriskCollectionItem::ReadFromStream(Stream, Version);
  // The control's extra data follows the record directly. Nothing here skips unread bytes, so the
  // load handler must consume exactly what the save handler wrote, or the next record starts at
  // the wrong place.
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoItemLoadFromStream(this, Stream, Version);
}

void TBriskItem::WriteToStream(gui::TStream& Stream, int Version) {
  TBriskCollectionItem::WriteToStream(Stream, Version);
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoItemSaveToStream(this, Stream, Version);
}

void TBriskGroup::ReadFromStream(gui::TStream& Stream, int& Version) {
  TBriskCollectionItem::ReadFromStream(Stream, Version);
  // The group's items are a nested block with its own version and count. If it fails, the
  // exception passes on to the outer ReadItemsData, which frees this group with the rest.
  FItems->ReadItemsData(Stream);
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoGroupLoadFromStream(this, Stream, Version);
}

void TBriskGroup::WriteToStream(gui::TStream& Stream, int Version) {
  TBriskCollectionItem::WriteToStream(Stream, Version);
  FItems->WriteItemsData(Stream);
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoGroupSaveToStream(this, Stream, Version);
}

namespace {

// An enumeration byte beyond its last value is a damaged stream.
uint8_t ReadOrdinal(gui::TStream& Stream, uint8_t Last) {
  const uint8_t value = streaming::ReadByte(Stream);
  if (value > Last) streaming::Malformed();
  return value;
}

}  // namespace

void TBriskColumn::ReadFromStream(gui::TStream& Stream, int& Version) {
  TBriskCollectionItem::ReadFromStream(Stream, Version);
  // Starts from the current values, so a field that an older record lacks keeps what the column
  // had. The fields are gathered here and stored together only after the checks; the drop-down
  // button alone is read straight into its object.
  TBriskColumnFields f = StoredFields();
  f.Alignment = gui::TAlignment(ReadOrdinal(Stream, gui::taCenter));
  f.AutoSizeOnDblClk = streaming::ReadBool(Stream);
  // A version 1 record has no such byte; reading one would shift every later field by one.
  if (Version > 1) f.AutoSortOnClick = streaming::ReadBool(Stream);
  f.AutoSpring = streaming::ReadBool(Stream);
  f.AutoToggleSortGlyph = streaming::ReadBool(Stream);
  f.Position = streaming::ReadInt32(Stream);
  f.SortDirection = TBriskSortDirection(ReadOrdinal(Stream, esdDescending));
  f.StoredByte = streaming::ReadByte(Stream);
  f.Clickable = streaming::ReadBool(Stream);
  f.Width = streaming::ReadInt32(Stream);
  // Our writer never stores a width outside the setter's range.
  if (f.Width < 0 || f.Width > MaxColumnWidth) streaming::Malformed();
  if (Version > 5) {
    f.BkGndColor = gui::TColor(streaming::ReadInt32(Stream));
    FDropDownButton->ReadFromStream(Stream);
  }
  // Stored before the control's handler runs, so that the handler sees the loaded column.
  SetStoredFields(f);
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoColumnLoadFromStream(this, Stream, Version);
}

namespace {

// The column's place in the display order (by position, then by index, as the header sorts
// them), which a stream stores: 0 .. count - 1 even where deleted columns left gaps. A column
// outside its collection's list stores its position as it stands.
int StoredPosition(const TBriskColumn& Column) {
  const TBriskCollection* columns = Column.Collection();
  if (!columns) return Column.Position();
  // The rank counts the columns shown before this one; of those at an equal position, only the
  // ones earlier in the list count, which is what listed tracks. Positions 0, 3, 3, 7 are stored
  // as 0, 1, 2, 3, which CheckReadItems accepts, while the raw values would be rejected.
  int rank = 0;
  bool listed = false;
  for (const TBriskCollectionItem* item : columns->List()) {
    if (item == &Column) {
      listed = true;
      continue;
    }
    const int position = static_cast<const TBriskColumn*>(item)->Position();
    if (position < Column.Position() || (position == Column.Position() && !listed)) ++rank;
  }
  return listed ? rank : Column.Position();
}

}  // namespace

void TBriskColumn::WriteToStream(gui::TStream& Stream, int Version) {
  TBriskCollectionItem::WriteToStream(Stream, Version);
  const TBriskColumnFields f = StoredFields();
  // The order and sizes from here on must mirror ReadFromStream. The colour and the button are
  // written unconditionally but read only above version 5, so the record's version must read back
  // as at least 6.
  streaming::WriteByte(Stream, uint8_t(f.Alignment));
  streaming::WriteByte(Stream, f.AutoSizeOnDblClk);
  streaming::WriteByte(Stream, f.AutoSortOnClick);
  streaming::WriteByte(Stream, f.AutoSpring);
  streaming::WriteByte(Stream, f.AutoToggleSortGlyph);
  streaming::WriteInt32(Stream, StoredPosition(*this));
  streaming::WriteByte(Stream, uint8_t(f.SortDirection));
  streaming::WriteByte(Stream, f.StoredByte);
  streaming::WriteByte(Stream, f.Clickable);
  streaming::WriteInt32(Stream, f.Width);
  streaming::WriteInt32(Stream, int32_t(f.BkGndColor));
  FDropDownButton->WriteToStream(Stream);
  if (TCustomBriskListview* owner = OwnerListview()) owner->DoColumnSaveToStream(this, Stream, Version);
}

TBriskColumnFields TBriskColumn::StoredFields() const {
  // Matched by order, not by name, so a new field needs the same place here and in
  // TBriskColumnFields.
  return {FAlignment, FAutoSizeOnDblClk, FAutoSortOnClick, FAutoSpring, FAutoToggleSortGlyph, FPosition,
          FSortDirection, FStoredByte, FClickable, FWidth, FBkGndColor};
}

void TBriskColumn::SetStoredFields(const TBriskColumnFields& f) {
  FAlignment = f.Alignment;
  FAutoSizeOnDblClk = f.AutoSizeOnDblClk;
  FAutoSortOnClick = f.AutoSortOnClick;
  FAutoSpring = f.AutoSpring;
  FAutoToggleSortGlyph = f.AutoToggleSortGlyph;
  FPosition = f.Position;
  FSortDirection = f.SortDirection;
  FStoredByte = f.StoredByte;
  FClickable = f.Clickable;
  // The stream reader has already rejected widths out of range; the clamp keeps the limit for
  // other callers, turning -5 into 0.
  FWidth = std::clamp(f.Width, 0, MaxColumnWidth);
  FBkGndColor = f.BkGndColor;
}

void TBriskColumnDropDownButton::ReadFromStream(gui::TStream& Stream) {
  // This value is overwritten below, but the byte must still be read to reach the ones after it.
  FAlwaysShow = streaming::ReadBool(Stream);
  FEnabled = streaming::ReadBool(Stream);
  // The third byte repeats AlwaysShow, and wins.
  FAlwaysShow = streaming::ReadBool(Stream);
  FState = streaming::ReadByte(Stream);
  FVisible = streaming::ReadBool(Stream);
}

void TBriskColumnDropDownButton::WriteToStream(gui::TStream& Stream) const {
  // AlwaysShow goes out twice, so the reader gets the same value whichever copy it keeps.
  const uint8_t bytes[5] = {FAlwaysShow, FEnabled, FAlwaysShow, FState, FVisible};
  Stream.WriteBuffer(bytes, 5);
}

}  // namespace lv
