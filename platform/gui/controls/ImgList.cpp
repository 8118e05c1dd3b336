/*
 * Keeps a list of equally sized images in a system image list, draws them, and saves and loads
 * them in a binary layout of its own. The system list is created on first need from the stored
 * size, depth and mask settings, so those fields have to be right before HandleNeeded runs.
 * Changes to images or settings end in Change, which tells the registered links and then OnChange.
 * Loading checks the header and both bitmaps before the present list is given up.
 */
#include "platform/gui/controls/ImgList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui {
using namespace win;

namespace {

constexpr const char* kInvalidSize = "Invalid image size";
constexpr const char* kInvalidIndex = "Invalid ImageList Index";
constexpr const char* kReadFail = "Failed to read ImageList data from stream";
constexpr char kSignature[4] = {'Q', 'I', 'L', '1'};
// Bounds a single image as well as a whole stored strip: 256 x 256 images are 65536 pixels each,
// so at most 4096 of them can be read back.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Indexed by TColorDepth, and searched the other way by ReadData, so the order must follow that
// enumeration.
constexpr UINT kDepthFlags[] = {ILC_COLORDDB, ILC_COLOR4, ILC_COLOR8, ILC_COLOR16, ILC_COLOR24, ILC_COLOR32};

UINT ListFlags(bool masked, TColorDepth depth) { return kDepthFlags[depth] | (masked ? ILC_MASK : 0); }

COLORREF ListColor(TColor color) {
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  // Other colours are resolved to plain RGB here, so a system colour read back through
  // ComponentColor is an RGB value and no longer follows the system.
  return ColorToRGB(color);
}

TColor ComponentColor(COLORREF color) {
  if (color == CLR_NONE) return clNone;
  if (color == CLR_DEFAULT) return clDefault;
  return TColor(color);
}

// ---- the stored layout --------------------------------------------------------------

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x0102 is stored as 02 01 00 00. Get32 is
  // the reverse.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A BMP file of `rows` (bottom-up, 4-byte aligned), preceded by its byte count.
void PutBmp(std::vector<uint8_t>& out, int width, int height, int bits, const std::vector<uint8_t>& rows) {
  // The pixels start at 54 for colour images, after headers of 14 and 40 bytes, and at 62 for
  // masks, whose two palette entries add 8.
  const uint32_t table = bits == 1 ? 8 : 0, offset = 14 + 40 + table;
  const uint32_t size = offset + uint32_t(rows.size());
  // This first copy of the size is the prefix ReadBmp takes off; the one after the letters belongs
  // to the BMP header itself.
  Put32(out, size);
  out.push_back('B');
  out.push_back('M');
  Put32(out, size);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  // Two 16-bit fields written as one value: for 32 bits it is 0x00200001, stored as 01 00 20 00.
  Put32(out, 1 | uint32_t(bits) << 16);  // planes, bit count
  for (uint32_t v : {0u, uint32_t(rows.size()), 0u, 0u, bits == 1 ? 2u : 0u, 0u}) Put32(out, v);
  if (bits == 1) {
    // Palette entry 0 is black and 1 is white, so mask bits keep their meaning when loaded.
    Put32(out, 0);
    Put32(out, 0x00FFFFFF);
  }
  out.insert(out.end(), rows.begin(), rows.end());
}

// The first `width` columns of a bitmap as bottom-up BMP rows of `bits` per pixel.
std::vector<uint8_t> Rows(HBITMAP bitmap, int fullWidth, int width, int height, int bits) {
  // Two palette entries follow the header because a 1-bit request also returns a colour table.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  info.header.biWidth = fullWidth;
  info.header.biHeight = height;
  info.header.biBitCount = WORD(bits);
  const size_t fullStride = size_t(((int64_t(fullWidth) * bits + 31) / 32) * 4);
  // Rows are padded to 4 bytes: 20 columns at 1 bit need 3 bytes and take 4.
  const size_t stride = size_t(((int64_t(width) * bits + 31) / 32) * 4);
  std::vector<uint8_t> all(fullStride * size_t(height));
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, UINT(height), all.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteDC(dc);
  std::vector<uint8_t> rows(stride * size_t(height), 0);
  const size_t used = (size_t(width) * bits + 7) / 8;
  for (int y = 0; y < height; ++y) {
    std::memcpy(rows.data() + y * stride, all.data() + y * fullStride, used);
    // Clears the bits past the last column in a partly used byte. For 20 columns at 1 bit, 3 bytes
    // hold 24 bits, so spare is 4 and the last byte is masked with 0xF0; otherwise pixels from the
    // unused part of the strip would be stored.
    if (const int spare = int(used * 8 - size_t(width) * bits); spare > 0)
      rows[y * stride + used - 1] &= uint8_t(0xFF << spare);
  }
  return rows;
}

// Reads one length-prefixed BMP into a bitmap; EReadError when it is missing or malformed.
void ReadBmp(TStream& Stream, TBitmap& Bitmap) {
  uint8_t length[4];
  if (Stream.Read(length, 4) != 4) throw EReadError(kReadFail);
  const uint32_t size = Get32(length);
  // 54 bytes is the least two BMP headers take. Comparing with what is left in the stream before
  // SetSize keeps a false length from reserving a huge buffer.
  if (size < 54 || int64_t(size) > Stream.Size() - Stream.Position()) throw EReadError(kReadFail);
  // Loading from a separate copy confines the bitmap reader to this block and leaves the outer
  // stream exactly behind it.
  TMemoryStream bytes;
  bytes.SetSize(size);
  Stream.ReadBuffer(bytes.Memory(), size);
  try {
    Bitmap.LoadFromStream(bytes);
  } catch (const Exception&) {
    throw EReadError(kReadFail);
  }
}

}  // namespace

// ---- TChangeLink ----------------------------------------------------------------------

TChangeLink::~TChangeLink() {
  // Leaving the list here keeps it from calling a link that no longer exists.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  // A link without a list stays silent.
  if (FSender) OnChange(FSender);
}

// ---- TCustomImageList -----------------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  // Links may outlive the list; with their sender cleared, their destructors do not call back into
  // it.
  for (TChangeLink* link : FClients) link->SetSender(nullptr);
  FreeHandle();
}

int TCustomImageList::Count() const { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

HIMAGELIST TCustomImageList::Handle() {
  HandleNeeded();
  return FHandle;
}

void TCustomImageList::HandleNeeded() {
  if (FHandle) return;
  // FAllocBy serves both as the initial room and as the growth step.
  FHandle = ImageList_Create(FWidth, FHeight, ListFlags(FMasked, FColorDepth), FAllocBy, FAllocBy);
  if (!FHandle) throw EInvalidOperation(kInvalidSize);
  ImageList_SetBkColor(FHandle, ListColor(FBkColor));
}

void TCustomImageList::FreeHandle() {
  // A shared list belongs to someone else and is only let go of.
  if (FHandle && !FShareImages) ImageList_Destroy(FHandle);
  FHandle = nullptr;
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  FreeHandle();
  // The size, background and mask setting are then read from the new list so that the fields
  // describe it. An empty list has no image to ask about, so FMasked keeps its value.
  FHandle = Value;
  int cx = 0, cy = 0;
  if (FHandle && ImageList_GetIconSize(FHandle, &cx, &cy)) {
    FWidth = cx;
    FHeight = cy;
    FBkColor = ComponentColor(ImageList_GetBkColor(FHandle));
    IMAGEINFO info;
    if (ImageList_GetImageInfo(FHandle, 0, &info)) FMasked = info.hbmMask != nullptr;
  }
  Change();
}

void TCustomImageList::Recreate() {
  if (!FHandle) return;
  HIMAGELIST old = FHandle;
  const bool shared = FShareImages;
  // Clearing the handle makes HandleNeeded build a new list with the changed mask or depth, while
  // the old one is still there to copy from.
  FHandle = nullptr;
  HandleNeeded();
  for (int i = 0, n = ImageList_GetImageCount(old); i < n; ++i) {
    // An icon carries both image and mask, so it can move a picture between lists of different
    // formats; each is a fresh copy that has to be destroyed.
    HICON icon = ImageList_GetIcon(old, i, ILD_NORMAL);
    ImageList_ReplaceIcon(FHandle, -1, icon);
    DestroyIcon(icon);
  }
  if (!shared) ImageList_Destroy(old);
}

void TCustomImageList::SetWidth(int Value) {
  if (Value == FWidth) return;
  // The product is taken in 64 bits because two large int sizes could overflow.
  if (Value <= 0 || int64_t(Value) * FHeight > kMaxPixels) throw EInvalidOperation(kInvalidSize);
  FWidth = Value;
  // ImageList_SetIconSize also removes all images, so a new size empties an existing list. Without
  // a handle the field simply waits for creation.
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value == FHeight) return;
  if (Value <= 0 || int64_t(Value) * FWidth > kMaxPixels) throw EInvalidOperation(kInvalidSize);
  FHeight = Value;
  if (FHandle) ImageList_SetIconSize(FHandle, FWidth, FHeight);
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  // Mask and depth are fixed when a system list is created, so changing either means building a
  // new list and moving the images over.
  Recreate();
  Change();
}

void TCustomImageList::SetColorDepth(TColorDepth Value) {
  if (Value == FColorDepth) return;
  FColorDepth = Value;
  Recreate();
  Change();
}

// The live list's own colour takes precedence over the field.
TColor TCustomImageList::BkColor() const { return FHandle ? ComponentColor(ImageList_GetBkColor(FHandle)) : FBkColor; }

void TCustomImageList::SetBkColor(TColor Value) {
  FBkColor = Value;
  if (FHandle) ImageList_SetBkColor(FHandle, ListColor(Value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  FImageType = Value;
  Change();
}

void TCustomImageList::CheckIndex(int Index, int Limit) const {
  // Limit itself is allowed: Insert passes Count() so that appending works, the others Count() -
  // 1. For an empty list that is -1, which rejects every index.
  if (Index < 0 || Index > Limit) throw EInvalidOperation(kInvalidIndex);
}

void TCustomImageList::CheckResult(int Result) const {
  // The system calls return -1 on failure, otherwise the index of the first new image.
  if (Result < 0) throw EInvalidOperation(kInvalidSize);
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) throw EInvalidOperation(kInvalidSize);
  const int result = ImageList_Add(Handle(), Image->Handle(), Mask ? Mask->Handle() : nullptr);
  CheckResult(result);
  Change();
  return result;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image) throw EInvalidOperation(kInvalidSize);
  const int result = ImageList_AddMasked(Handle(), Image->Handle(), ColorToRGB(MaskColor));
  CheckResult(result);
  Change();
  return result;
}

int TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image) throw EInvalidOperation(kInvalidSize);
  const int result = ImageList_AddIcon(Handle(), Image->Handle());
  CheckResult(result);
  Change();
  return result;
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index, Count());
  if (!Image) throw EInvalidOperation(kInvalidSize);
  int at = ImageList_Add(Handle(), Image->Handle(), Mask ? Mask->Handle() : nullptr);
  CheckResult(at);
  // Bubble the new images from the end down to Index, keeping the others in order.
  const int added = Count() - at;
  // With A B C and new images X Y for index 1, the first pass moves X from 3 down to 1 (A X B C
  // Y), the second Y from 4 down to 2 (A X Y B C).
  for (int k = 0; k < added; ++k)
    for (int i = at + k; i > Index + k; --i) ImageList_Copy(FHandle, i, FHandle, i - 1, ILCF_SWAP);
  Change();
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index, Count() - 1);
  if (!Image || !ImageList_Replace(Handle(), Index, Image->Handle(), Mask ? Mask->Handle() : nullptr))
    throw EInvalidOperation("Unable to Replace Image");
  Change();
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index, Count() - 1);
  ImageList_Remove(FHandle, Index);
  Change();
}

void TCustomImageList::Clear() {
  if (FHandle) ImageList_RemoveAll(FHandle);
  Change();
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  if (!FHandle || !Canvas) return;
  // Indexed by FDrawingStyle, so the order has to match its enumeration.
  static constexpr unsigned kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  DoDraw(Index, Canvas, X, Y, kStyles[FDrawingStyle] | (FImageType == itMask ? ILD_MASK : 0), Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, unsigned Style, bool Enabled,
                            TColor BlendColor) {
  if (!Canvas || !HandleAllocated()) return;
  const TColor own = FBlendColor;
  // DoDraw reads the blend colour from the field, so the caller's colour is lent to it for this
  // one call and put back even when drawing throws. Writing the field directly avoids the
  // notification SetBlendColor would send.
  FBlendColor = BlendColor;
  try {
    DoDraw(Index, Canvas, X, Y, Style, Enabled);
  } catch (...) {
    FBlendColor = own;
    throw;
  }
  FBlendColor = own;
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, unsigned Style, bool Enabled) {
  HDC dc = Canvas->Handle();
  if (Enabled) {
    // A width and height of 0 mean the image's full size.
    ImageList_DrawEx(FHandle, Index, dc, X, Y, 0, 0, ListColor(BkColor()), ListColor(FBlendColor), Style);
    return;
  }
  // Disabled: the image's shape embossed, a highlight shifted by one under a shadow. Both are
  // composed off-screen on a key colour that is neither and copied in one transparent blit.
  if (Index < 0 || Index >= Count()) return;
  TBitmap shape;
  shape.SetPixelFormat(pf32bit);
  shape.SetSize(FWidth, FHeight);
  // Drawn as a mask, the image is black where it is solid and white where it is transparent; the
  // loop below picks the black pixels.
  ImageList_Draw(FHandle, Index, shape.Canvas()->Handle(), 0, 0, ILD_MASK);
  const COLORREF highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  COLORREF key = RGB(255, 0, 255);
  // Two colours can rule out at most two of the three candidates, so one is left that matches
  // neither.
  for (COLORREF other : {RGB(0, 255, 0), RGB(1, 2, 3)})
    if (key == highlight || key == shadow) key = other;
  TBitmap emboss;
  emboss.SetPixelFormat(pf32bit);
  // One extra row and column make room for the shifted highlight.
  emboss.SetSize(FWidth + 1, FHeight + 1);
  for (int y = 0; y <= FHeight; ++y) std::fill_n(static_cast<uint32_t*>(emboss.ScanLine(y)), FWidth + 1, ColorRefToPixel(key));
  // The highlight goes first and the shadow over it. A solid pixel at (3, 2) gives a highlight at
  // (4, 3), which remains only if the image is not solid there as well.
  for (auto [d, rgb] : {std::pair{1, highlight}, std::pair{0, shadow}}) {
    for (int y = 0; y < FHeight; ++y) {
      const auto* row = static_cast<const uint32_t*>(shape.ScanLine(y));
      auto* out = static_cast<uint32_t*>(emboss.ScanLine(y + d)) + d;
      for (int x = 0; x < FWidth; ++x)
        if ((row[x] & 0xFFFFFF) == 0) out[x] = ColorRefToPixel(rgb);
    }
  }
  TransparentBlt(dc, X, Y, FWidth + 1, FHeight + 1, emboss.Canvas()->Handle(), 0, 0, FWidth + 1, FHeight + 1, key);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image) return;
  // Without a list the bitmap is still given the image size but nothing is drawn on it.
  Image->SetSize(FWidth, FHeight);
  if (FHandle) DoDraw(Index, Image->Canvas(), 0, 0, ILD_NORMAL, true);
}

void TCustomImageList::GetIcon(int Index, TIcon* Image) {
  if (!Image || !FHandle) return;
  if (HICON icon = ImageList_GetIcon(FHandle, Index, ILD_NORMAL)) Image->SetHandle(icon);
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // Registering twice does not add a second entry, so a link hears each change once.
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  std::erase(FClients, Value);
  // The sender is cleared only if it is still this list, so a link that has since joined another
  // keeps that one.
  if (Value && Value->Sender() == this) Value->SetSender(nullptr);
}

void TCustomImageList::Change() {
  const std::vector<TChangeLink*> clients = FClients;  // a client may unregister meanwhile
  for (TChangeLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
  OnChange(this);
}

void TCustomImageList::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TCustomImageList*>(Source);
  if (!source) {
    // Assigning null empties the list but keeps its settings; a source of another kind is left to
    // the inherited method.
    if (!Source) {
      FreeHandle();
      Change();
      return;
    }
    inherited::Assign(Source);
    return;
  }
  FreeHandle();
  FWidth = source->FWidth;
  FHeight = source->FHeight;
  FMasked = source->FMasked;
  FColorDepth = source->FColorDepth;
  FAllocBy = source->FAllocBy;
  FBkColor = source->BkColor();
  FBlendColor = source->FBlendColor;
  FDrawingStyle = source->FDrawingStyle;
  FImageType = source->FImageType;
  if (source->FHandle) {
    // The new list is created from the fields just copied, so they must be set before this.
    HandleNeeded();
    ImageList_SetImageCount(FHandle, UINT(source->Count()));
    for (int i = 0, n = source->Count(); i < n; ++i) ImageList_Copy(FHandle, i, source->FHandle, i, ILCF_MOVE);
  }
  Change();
}

void LinkImageList(TComponent* Client, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink& Link) {
  // The old list is left before the new one is joined, so Link belongs to one list at a time. A
  // null Value only detaches.
  if (Field) {
    Field->UnRegisterChanges(&Link);
    Field->RemoveFreeNotification(Client);
  }
  Field = Value;
  if (Field) {
    Field->RegisterChanges(&Link);
    Field->FreeNotification(Client);
  }
}

// ---- stored image data ----------------------------------------------------------------

void TCustomImageList::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The data is stored only when there are images; an empty list is described by its properties
  // alone.
  Filer->DefineBinaryProperty("Bitmap", Bind(this, &TCustomImageList::ReadData),
                              Bind(this, &TCustomImageList::WriteData), Count() > 0);
}

void TCustomImageList::WriteData(TStream& Stream) {
  const int count = Count();
  // The header is 24 bytes: the signature, then flags, count, width, height and background colour
  // at 4 bytes each. ReadData depends on these offsets.
  std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
  Put32(out, ListFlags(FMasked, FColorDepth));
  for (int v : {count, FWidth, FHeight}) Put32(out, uint32_t(v));
  Put32(out, FHandle ? ImageList_GetBkColor(FHandle) : ListColor(FBkColor));
  IMAGEINFO info;
  if (count > 0 && ImageList_GetImageInfo(FHandle, 0, &info)) {
    BITMAP strip;
    GetObject(info.hbmImage, sizeof strip, &strip);
    // The list's bitmap can hold spare slots beyond the images in use, so only the first count *
    // FWidth columns are written: 48 for three images of 16.
    PutBmp(out, count * FWidth, FHeight, 32, Rows(info.hbmImage, strip.bmWidth, count * FWidth, FHeight, 32));
    if (info.hbmMask)
      PutBmp(out, count * FWidth, FHeight, 1, Rows(info.hbmMask, strip.bmWidth, count * FWidth, FHeight, 1));
  }
  Stream.WriteBuffer(out.data(), int64_t(out.size()));
}

void TCustomImageList::ReadData(TStream& Stream) {
  uint8_t header[24];
  if (Stream.Read(header, sizeof header) != int64_t(sizeof header) || std::memcmp(header, kSignature, 4) != 0)
    throw EReadError(kReadFail);
  const uint32_t flags = Get32(header + 4);
  const auto count = int32_t(Get32(header + 8)), width = int32_t(Get32(header + 12)),
             height = int32_t(Get32(header + 16));
  // Finding the flags in the table also rejects unknown ones; the position found becomes the
  // TColorDepth below.
  const auto depth = std::find(std::begin(kDepthFlags), std::end(kDepthFlags), flags & ~ILC_MASK);
  // The strip's width first: only below 2^31 can its pixel count not overflow.
  if (depth == std::end(kDepthFlags) || count < 0 || width <= 0 || height <= 0 ||
      int64_t(count) * width > INT32_MAX || int64_t(count) * width * height > kMaxPixels)
    throw EReadError(kReadFail);

  TBitmap colors, masks;
  if (count > 0) {
    ReadBmp(Stream, colors);
    if (flags & ILC_MASK) ReadBmp(Stream, masks);
    // The bitmaps must match the size the header promised, or the list would cut them into the
    // wrong number of images. The product fits an int because of the check above.
    const bool fits = colors.Width() == count * width && colors.Height() == height &&
                      (!(flags & ILC_MASK) || (masks.Width() == colors.Width() && masks.Height() == height));
    if (!fits) throw EReadError(kReadFail);
  }
  // The old images are dropped only now, so a malformed header or bitmap leaves the list as it
  // was.
  FreeHandle();
  FWidth = width;
  FHeight = height;
  FMasked = flags & ILC_MASK;
  FColorDepth = TColorDepth(depth - std::begin(kDepthFlags));
  FBkColor = ComponentColor(Get32(header + 20));
  // An empty list is made when first used: a few stored bytes must not reserve room for
  // images of whatever size they name.
  if (count > 0) {
    HandleNeeded();
    if (ImageList_Add(FHandle, colors.Handle(), FMasked ? masks.Handle() : nullptr) < 0) throw EReadError(kReadFail);
  }
  Change();
}

QUORVEX_PUBLISHED_DEF(TImageList,
    QUORVEX_PROPERTY(AllocBy).Default(4), QUORVEX_PROPERTY(BlendColor).Default(clNone),
    QUORVEX_PROPERTY(BkColor).Default(clNone), QUORVEX_PROPERTY(ColorDepth).Default(cdDeviceDependent),
    QUORVEX_PROPERTY(DrawingStyle).Default(dsNormal), QUORVEX_PROPERTY(Height).Default(16),
    QUORVEX_PROPERTY(ImageType).Default(itImage), QUORVEX_PROPERTY(Masked).Default(true),
    QUORVEX_PROPERTY(ShareImages).Default(false), QUORVEX_PROPERTY(Width).Default(16),
    QUORVEX_EVENT(OnChange))

}  // namespace gui
