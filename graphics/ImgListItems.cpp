/*
 * Copies an image list item and streams its bytes. Assign and AssignTo both end in CopyItem, while
 * DefineProperties hooks the read and write methods to the form's stream. Whatever fills FImgData
 * here clears it first and rewinds it to 0 afterwards, so the next reader starts at the first
 * byte.
 */
#include "graphics/ImgListItems.h"

#include "platform/gui/streams/Filer.h"

namespace graphics {

namespace {
void CopyItem(const TsImgListItem& from, TsImgListItem& to) {
  to.SetImageFormat(from.ImageFormat());
  to.SetPixelFormat(from.PixelFormat());
  gui::TMemoryStream& data = from.ImgData();
  to.ImgData().Clear();
  to.ImgData().WriteBuffer(data.Memory(), data.Size());
  to.ImgData().SetPosition(0);
}
}  // namespace

void TsImgListItem::Assign(const gui::TPersistent* Source) {
  if (const auto* item = dynamic_cast<const TsImgListItem*>(Source)) {
    // Copying an item onto itself would clear the bytes before they are read.
    if (item != this) CopyItem(*item, *this);
    return;
  }
  inherited::Assign(Source);
}

void TsImgListItem::AssignTo(gui::TPersistent* Dest) const {
  if (auto* item = dynamic_cast<TsImgListItem*>(Dest)) {
    if (item != this) CopyItem(*this, *item);
    return;
  }
  inherited::AssignTo(Dest);
}

void TsImgListItem::DefineProperties(gui::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument keeps an item without bytes from writing the property.
  Filer->DefineBinaryProperty("ImgData", gui::TStreamProc::Bind(this, &TsImgListItem::ReadImgData),
                              gui::TStreamProc::Bind(this, &TsImgListItem::WriteImgData), FImgData.Size() > 0);
}

void TsImgListItem::ReadImgData(gui::TStream& Stream) {
  FImgData.Clear();
  FImgData.CopyFrom(Stream, Stream.Size() - Stream.Position());
  FImgData.SetPosition(0);
}

void TsImgListItem::WriteImgData(gui::TStream& Stream) { Stream.WriteBuffer(FImgData.Memory(), FImgData.Size()); }

QUORVEX_PUBLISHED_DEF(TsImgListItem, QUORVEX_PROPERTY(ImageFormat), QUORVEX_PROPERTY(PixelFormat).Default(gui::pf32bit))

}  // namespace graphics
