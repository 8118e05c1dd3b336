/*
 * Collection items that each hold one skin as raw bytes in a memory stream, beside its bitmap,
 * name and colour settings. The settings are stored as published properties, while the bytes
 * travel through ReadData and WriteData as the binary property "Data". SetData and ReadData both
 * replace the bytes whole and rewind the stream.
 */
#include "skin/engine/data/StoredSkins.h"

#include "platform/gui/streams/Filer.h"

namespace skin {

TsStoredSkin::TsStoredSkin(gui::TCollection* Collection)
    : gui::TCollectionItem(Collection), FMasterBitmap(std::make_unique<gui::TBitmap>()) {}

TsStoredSkin::~TsStoredSkin() = default;

void TsStoredSkin::Assign(const gui::TPersistent* Source) {
  const auto* other = dynamic_cast<const TsStoredSkin*>(Source);
  if (!other) return inherited::Assign(Source);
  // Needed for more than speed: SetData clears FData before it writes, and here the bytes passed
  // would be a view of that same memory.
  if (other == this) return;
  SetData(other->Data());
  FName = other->FName;
  FMasterBitmap->Assign(other->FMasterBitmap.get());
  FShadow1Color = other->FShadow1Color;
  FShadow1Offset = other->FShadow1Offset;
  FShadow1Blur = other->FShadow1Blur;
  FShadow1Transparency = other->FShadow1Transparency;
  FBorderColor = other->FBorderColor;
  FVersion = other->FVersion;
  FAuthor = other->FAuthor;
  FDescription = other->FDescription;
}

// A view, not a copy: it holds only until SetData or ReadData next changes the stream.
std::string_view TsStoredSkin::Data() const {
  return {static_cast<const char*>(FData.Memory()), size_t(FData.Size())};
}

void TsStoredSkin::SetData(std::string_view Bytes) {
  FData.Clear();
  FData.Write(Bytes.data(), int64_t(Bytes.size()));
  FData.SetPosition(0);
}

void TsStoredSkin::DefineProperties(gui::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Data", gui::TStreamProc::Bind(this, &TsStoredSkin::ReadData),
                              gui::TStreamProc::Bind(this, &TsStoredSkin::WriteData), true);
}

void TsStoredSkin::ReadData(gui::TStream& Stream) {
  FData.Clear();
  // Takes all that is left from the current position: with a size of 100 and a position of 20, 80
  // bytes. WriteData stores no length of its own to read back.
  FData.CopyFrom(Stream, Stream.Size() - Stream.Position());
  FData.SetPosition(0);
}

void TsStoredSkin::WriteData(gui::TStream& Stream) { Stream.WriteBuffer(FData.Memory(), FData.Size()); }

int TsStoredSkins::IndexOfName(std::string_view Name) const {
  // Names compare exactly, case included, and among duplicates the lowest index wins.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name() == Name) return i;
  return -1;
}

// Keep each Default equal to the value a new item starts with, because streaming may leave out a
// property that equals its default. Shadow1Blur uses -1 here, not 0.
QUORVEX_PUBLISHED_DEF(TsStoredSkin,
    QUORVEX_PROPERTY(Name), QUORVEX_PROPERTY(MasterBitmap),
    QUORVEX_PROPERTY(Shadow1Color).Type(gui::ColorTypeInfo()).Default(0),
    QUORVEX_PROPERTY(Shadow1Offset).Default(0), QUORVEX_PROPERTY(Shadow1Blur).Default(-1),
    QUORVEX_PROPERTY(Shadow1Transparency).Default(0),
    QUORVEX_PROPERTY(BorderColor).Type(gui::ColorTypeInfo()).Default(0xFF00FF),
    QUORVEX_PROPERTY(Version), QUORVEX_PROPERTY(Author), QUORVEX_PROPERTY(Description))

}  // namespace skin
