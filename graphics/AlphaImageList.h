#pragma once
// An image list that keeps, beside the platform list, the file bytes (PNG or ICO) of every
// image, stored with the form. It rebuilds its platform images from those bytes (as alpha
// icons) and draws PNG images by blending them over the destination with their own alpha.
#include <memory>

#include "graphics/ImgListItems.h"
#include "graphics/SkinShared.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/rtl/Published.h"

namespace gui {
class TBitmap;
class TCanvas;
}  // namespace gui

namespace graphics {

class TsAlphaImageList : public gui::TImageList {
  QUORVEX_CLASS(TsAlphaImageList, gui::TImageList)

public:
  // Creates the platform list (32-bit colour with a mask) and the empty item collection.
  explicit TsAlphaImageList(gui::TComponent* AOwner = nullptr);
  ~TsAlphaImageList() override;

  // nil releases the platform list; another alpha list is copied with its file bytes, and the
  // icons are built again from them; other sources go to the base.
  void Assign(const gui::TPersistent* Source) override;

  // Rebuilds the platform images from Items: PNG items as alpha icons over the list's
  // background colour, ICO items as they are. Without kept data Items is emptied afterwards.
  // A PNG or ICO that cannot be read raises its reader's error; the images before it stay.
  void GenerateIcons();
  // Bitmap becomes image Index as a 32-bit bitmap with alpha: the PNG itself while the bytes
  // are kept (resampled with filter 6 to Bitmap's size when its size differs from the list's),
  // else the platform image. False without a platform list, without Bitmap or for an index
  // outside the platform list.
  bool ImageToBitmap(int Index, gui::TBitmap* Bitmap);
  // PNG items are blended over the canvas by their alpha; ICO items and images without an
  // item are drawn as icons. Style and Enabled are not used.
  void DrawImageAlpha(int Index, gui::TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled);

  // Hold back change handling while the list is rebuilt; EndChanging(true) then notifies.
  void BeginChanging() { FChanging = true; }
  void EndChanging(bool CallChange);

  TsImgListItems* Items() const { return FItems.get(); }
  void SetItems(TsImgListItems* Value) { FItems->Assign(Value); }
  // Whether Items keeps the file bytes once the platform images are built (on by default).
  bool KeepData() const { return FKeepData; }
  void SetKeepData(bool Value) { FKeepData = Value; }
  // The platform images have been built from Items.
  bool Generated() const { return FGenerated; }

  QUORVEX_PUBLISHED_DECL

protected:
  void AssignTo(gui::TPersistent* Dest) const override;
  // Builds the images from the Items just read.
  void Loaded() override;
  // Images added to the platform list directly get opaque alpha where it has none (pixels of
  // SkinKeyColor stay transparent); more items than images rebuild the images.
  void Change() override;
  void DoDraw(int Index, gui::TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled) override;
  // The images are built from Items, so the platform list's own image data is not stored.
  void ReadData(gui::TStream&) override {}
  void WriteData(gui::TStream&) override {}

private:
  bool DataKept() const;
  void CopyImagesFrom(TsAlphaImageList& Source);
  void RepairImageAlpha(int Index);

  std::unique_ptr<TsImgListItems> FItems;
  bool FGenerated = false;
  bool FChanging = false;
  bool FKeepData = true;
};

// Draws state State (limited to 0..StateCount - 1) of image ImageIndex of List at (X, Y) on
// Target: the image holds StateCount states side by side, each Width div StateCount wide, and
// StateSize receives the state's size. An alpha list's image is blended with CopyRectAlpha
// (TintColor, Transparency and Reflected passed on, no background); another list draws the
// image over a copy of the destination, which is copied back. Nothing for an empty Target or
// a list without platform handle; a StateCount below 1 counts as 1.
void DrawStateGlyph(gui::TCustomImageList* List, gui::TBitmap* Target, int X, int Y, int ImageIndex,
                    int Transparency, gui::TColor TintColor, int State, int StateCount, bool Reflected,
                    gui::TSize& StateSize);

}  // namespace graphics
