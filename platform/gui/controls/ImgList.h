#pragma once
// TCustomImageList / TImageList: a component over a system image list (HIMAGELIST), made
// when first needed. Controls that draw from a list follow its changes through a TChangeLink.
//
// Form descriptions store the images as the binary property "Bitmap", laid out as:
//   char[4] "QIL1"; uint32 flags (ILC_ bits); int32 count, width, height;
//   uint32 background colour (COLORREF, CLR_NONE for none); then, when count > 0, a uint32
//   byte count and a BMP file of the images side by side (32 bits, count * width wide), and
//   for masked lists a uint32 byte count and a one-bit BMP file of the masks (white =
//   transparent). All numbers little-endian.
#include <vector>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Published.h"
#include "platform/win/Types.h"

namespace gui {

class TBitmap;
class TCanvas;
class TCustomImageList;
class TIcon;
class TStream;

QUORVEX_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent)
QUORVEX_ENUM(TImageType, itImage, itMask)
QUORVEX_ENUM(TColorDepth, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit)

// Tells a control that an image list it uses has changed.
class TChangeLink : public TObject {
  QUORVEX_CLASS(TChangeLink, TObject)

public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  virtual void Change();
  TNotifyEvent OnChange;

private:
  TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
  QUORVEX_CLASS(TCustomImageList, TComponent)

public:
  explicit TCustomImageList(TComponent* AOwner = nullptr);
  ~TCustomImageList() override;

  // A new size or a new colour format empties the list.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value);
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }
  TColor BkColor() const;
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  // A shared list's handle is not destroyed with the component.
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }
  int Count() const;

  // The system list, made on first use.
  win::HIMAGELIST Handle();
  // Takes over a list (its size and mask flag become the component's); nullptr releases it.
  void SetHandle(win::HIMAGELIST Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Each answers the index of the first image added. A bitmap narrower than Width (or an
  // empty icon) raises EInvalidOperation "Invalid image size".
  int Add(TBitmap* Image, TBitmap* Mask);
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Image);
  // Index may equal Count (appends); EInvalidOperation "Invalid ImageList Index" otherwise.
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void Delete(int Index);
  void Clear();

  // Draws with DrawingStyle, ImageType, BkColor and BlendColor; disabled images are greyed.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  // Draws with the style given (ILD_* flags) and, for this call only, BlendColor in place of
  // the list's own, without telling the change links.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, unsigned Style, bool Enabled, TColor BlendColor);
  // Image becomes a Width x Height bitmap holding the image drawn over the list's background.
  void GetBitmap(int Index, TBitmap* Image);
  void GetIcon(int Index, TIcon* Image);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);

  void Assign(const TPersistent* Source) override;

  TNotifyEvent OnChange;

protected:
  // Tells the change links, then OnChange.
  virtual void Change();
  virtual void DoDraw(int Index, TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled);
  // The "Bitmap" property; EReadError "Failed to read ImageList data from stream" for data
  // that is malformed, truncated or does not fit the list.
  virtual void ReadData(TStream& Stream);
  virtual void WriteData(TStream& Stream);
  void DefineProperties(TFiler* Filer) override;

private:
  void HandleNeeded();
  void FreeHandle();
  // A new system list in the current format, holding the old one's images.
  void Recreate();
  void CheckIndex(int Index, int Limit) const;
  void CheckResult(int Result) const;

  win::HIMAGELIST FHandle = nullptr;
  int FWidth = 16, FHeight = 16, FAllocBy = 4;
  bool FMasked = true, FShareImages = false;
  TColorDepth FColorDepth = cdDeviceDependent;
  TColor FBkColor = clNone, FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  std::vector<TChangeLink*> FClients;
};

// Points Field at Value for Client: Link then follows the list's changes, and Client hears
// (Notification opRemove) when the list is freed.
void LinkImageList(TComponent* Client, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink& Link);

class TImageList : public TCustomImageList {
  QUORVEX_CLASS(TImageList, TCustomImageList)

public:
  using TCustomImageList::TCustomImageList;

  QUORVEX_PUBLISHED_DECL
};

}  // namespace gui
