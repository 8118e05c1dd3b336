// TImageList: editing the images, change notification, drawing, and the stored "Bitmap" data
// (round trip and hostile data).
#include "platform/gui/controls/ImgList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui {
namespace {

using testing::ExpectRaises;

// A w x h 24-bit bitmap: the left column magenta (the key), the rest `color`.
std::unique_ptr<TBitmap> Keyed(int w, int h, TColor color) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 4) b->Canvas()->SetPixels(x, y, 0xFF00FF);
  return b;
}

// Pixel (x, y) of image i drawn over white.
TColor PixelOf(TCustomImageList& list, int i, int x, int y) {
  TBitmap b;
  list.GetBitmap(i, &b);
  return b.Canvas()->Pixels(x, y);
}

// A list of 4 x 2 images, each a solid colour with a transparent left column.
std::unique_ptr<TImageList> ListOf(std::initializer_list<TColor> colors) {
  auto list = std::make_unique<TImageList>();
  list->SetWidth(4);
  list->SetHeight(2);
  for (TColor c : colors) list->AddMasked(Keyed(4, 2, c).get(), TColor(0xFF00FF));
  return list;
}

TEST(ImageList, EditingKeepsImagesInOrder) {
  auto list = ListOf({clRed, clLime});
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(PixelOf(*list, 1, 1, 0), clLime);
  EXPECT_EQ(PixelOf(*list, 1, 0, 0), clWhite);  // the key is transparent

  // Two images in one bitmap go in together, at the given place.
  auto pair = Keyed(8, 2, clBlue);
  list->Insert(1, pair.get(), nullptr);
  EXPECT_EQ(list->Count(), 4);
  const TColor order[] = {clRed, clBlue, clBlue, clLime};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelOf(*list, i, 2, 1), order[i]) << i;

  list->Replace(0, Keyed(4, 2, clYellow).get(), nullptr);
  EXPECT_EQ(PixelOf(*list, 0, 2, 0), clYellow);
  EXPECT_EQ(PixelOf(*list, 0, 0, 0), TColor(0xFF00FF));  // no mask given: the key column is opaque
  list->Delete(1);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(PixelOf(*list, 2, 2, 1), clLime);

  TIcon icon;
  list->GetIcon(2, &icon);
  ASSERT_FALSE(icon.GetEmpty());
  EXPECT_EQ(list->AddIcon(&icon), 3);
  EXPECT_EQ(PixelOf(*list, 3, 2, 1), clLime);
  EXPECT_EQ(PixelOf(*list, 3, 0, 1), clWhite);

  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

TEST(ImageList, BadIndexesAndSizesRaise) {
  auto list = ListOf({clRed});
  for (int index : {-1, 2}) {
    ExpectRaises<EInvalidOperation>([&] { list->Insert(index, Keyed(4, 2, clRed).get(), nullptr); },
                                    "Invalid ImageList Index");
  }
  for (int index : {-1, 1}) {
    ExpectRaises<EInvalidOperation>([&] { list->Delete(index); }, "Invalid ImageList Index");
    ExpectRaises<EInvalidOperation>([&] { list->Replace(index, Keyed(4, 2, clRed).get(), nullptr); },
                                    "Invalid ImageList Index");
  }
  ExpectRaises<EInvalidOperation>([&] { list->Add(Keyed(3, 2, clRed).get(), nullptr); }, "Invalid image size");
  ExpectRaises<EInvalidOperation>([&] { list->Add(nullptr, nullptr); }, "Invalid image size");
  ExpectRaises<EInvalidOperation>([&] { list->SetWidth(0); }, "Invalid image size");
  EXPECT_EQ(list->Count(), 1);
  TBitmap out;
  list->GetBitmap(7, &out);  // drawing a missing image draws nothing
  EXPECT_EQ(out.Canvas()->Pixels(1, 1), clWhite);
}

TEST(ImageList, FormatChangesKeepOrDropImagesAsDocumented) {
  auto list = ListOf({clRed});
  list->SetMasked(false);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(PixelOf(*list, 0, 2, 0), clRed);
  list->SetColorDepth(cd32Bit);
  EXPECT_EQ(PixelOf(*list, 0, 2, 0), clRed);
  list->SetBkColor(clBlue);
  EXPECT_EQ(list->BkColor(), clBlue);
  EXPECT_EQ(win::ImageList_GetBkColor(list->Handle()), win::RGB(0, 0, 255));
  list->SetWidth(8);
  EXPECT_EQ(list->Count(), 0);
}

TEST(ImageList, DrawFollowsStyleAndEnabled) {
  auto list = ListOf({clRed});
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(4, 2);
  list->SetDrawingStyle(dsSelected);
  list->SetBlendColor(clWhite);
  list->Draw(target.Canvas(), 0, 0, 0);
  EXPECT_EQ(target.Canvas()->Pixels(2, 0), TColor(0x8080FF));  // half way from red to white
  target.Canvas()->FillRect(TRect(0, 0, 4, 2));
  list->Draw(target.Canvas(), 0, 0, 0, false);
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite);  // the transparent column stays
}

// A disabled image is its shape embossed: the shadow where the shape is, the highlight one
// pixel down and right of it where the shadow is not, the target untouched elsewhere (also in
// the extra row and column), on 24- and 32-bit targets alike.
TEST(ImageList, DisabledImageIsTheShapeEmbossedPixelForPixel) {
  auto image = std::make_unique<TBitmap>();
  image->SetPixelFormat(pf24bit);
  image->SetSize(6, 4);
  image->Canvas()->Brush()->SetColor(clNavy);
  image->Canvas()->FillRect(TRect(0, 0, 6, 4));
  const bool hole[4][6] = {{1, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 1, 0}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      if (hole[y][x]) image->Canvas()->SetPixels(x, y, 0xFF00FF);
  TImageList list;
  list.SetWidth(6);
  list.SetHeight(4);
  list.AddMasked(image.get(), TColor(0xFF00FF));
  auto shape = [&](int x, int y) { return x >= 0 && y >= 0 && x < 6 && y < 4 && !hole[y][x]; };
  for (TPixelFormat format : {pf24bit, pf32bit}) {
    SCOPED_TRACE(int(format));
    TBitmap target;
    target.SetPixelFormat(format);
    target.SetSize(10, 8);
    target.Canvas()->Brush()->SetColor(clYellow);
    target.Canvas()->FillRect(TRect(0, 0, 10, 8));
    list.Draw(target.Canvas(), 2, 1, 0, false);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x) {
        const TColor expected = shape(x - 2, y - 1)   ? ColorToRGB(clBtnShadow)
                                : shape(x - 3, y - 2) ? ColorToRGB(clBtnHighlight)
                                                      : TColor(clYellow);
        EXPECT_EQ(target.Canvas()->Pixels(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(ImageList, ChangesReachLinksAndOnChange) {
  auto list = ListOf({});
  int changes = 0, linked = 0;
  list->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, list.get());
    ++changes;
  };
  auto link = std::make_unique<TChangeLink>();
  link->OnChange = [&](TObject*) { ++linked; };
  list->RegisterChanges(link.get());
  list->AddMasked(Keyed(4, 2, clRed).get(), TColor(0xFF00FF));
  list->Delete(0);
  list->SetBkColor(clBlue);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(linked, 3);
  link.reset();  // a freed link unregisters itself
  list->Clear();
  EXPECT_EQ(changes, 4);

  // A freed list lets go of its links.
  TChangeLink survivor;
  list->RegisterChanges(&survivor);
  list.reset();
  EXPECT_EQ(survivor.Sender(), nullptr);
}

class StoredImageList : public ::testing::Test {
protected:
  void SetUp() override { RegisterClasses({TImageList::StaticClass()}); }
  static std::string Write(TComponent* c) {
    TStringStream stream;
    stream.WriteComponent(c);
    return stream.DataString();
  }
  static std::string Data(TCustomImageList& list) {
    TStringStream stream;
    Access(list).WriteData(stream);
    return stream.DataString();
  }
  // WriteData and ReadData are what the "Bitmap" property calls.
  struct Access : TImageList {
    static Access& Of(TCustomImageList& l) { return static_cast<Access&>(l); }
    using TImageList::ReadData;
    using TImageList::WriteData;
  };
  static Access& Access(TCustomImageList& l) { return Access::Of(l); }
};

TEST_F(StoredImageList, DescriptionRoundTripsByteForByte) {
  auto list = ListOf({clRed, clLime, clBlue});
  list->SetName("ImageList1");
  list->SetBkColor(clYellow);
  const std::string text = Write(list.get());
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos);

  TStringStream in(text);
  std::unique_ptr<TComponent> copy(in.ReadComponent(nullptr));
  auto* loaded = dynamic_cast<TImageList*>(copy.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Count(), 3);
  EXPECT_EQ(loaded->Width(), 4);
  EXPECT_EQ(loaded->BkColor(), clYellow);
  EXPECT_EQ(PixelOf(*loaded, 2, 3, 1), clBlue);
  EXPECT_EQ(Write(loaded), text);

  // Alpha survives in a 32-bit list.
  TImageList alpha;
  alpha.SetColorDepth(cd32Bit);
  alpha.SetMasked(false);
  alpha.SetWidth(1);
  alpha.SetHeight(1);
  TBitmap px;
  px.SetPixelFormat(pf32bit);
  px.SetSize(1, 1);
  *static_cast<uint32_t*>(px.ScanLine(0)) = 0x80102030;
  alpha.Add(&px, nullptr);
  const std::string bytes = Data(alpha);
  TImageList back;
  TStringStream s(bytes);
  Access(back).ReadData(s);
  EXPECT_EQ(back.ColorDepth(), cd32Bit);
  EXPECT_FALSE(back.Masked());
  EXPECT_EQ(Data(back), bytes);
}

TEST_F(StoredImageList, HostileDataRaisesReadError) {
  auto list = ListOf({clRed, clLime});
  const std::string good = Data(*list);
  auto patched = [&](size_t at, uint32_t value) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = char(value >> (8 * i));
    return s;
  };
  std::vector<std::string> bad = {
      "", "QIL", "XIL1" + good.substr(4),
      patched(4, 0x7),           // unknown colour depth
      patched(8, 0xFFFFFFFF),    // negative count
      patched(8, 0x10000000),    // more images than data
      patched(12, 0),            // no width
      patched(16, 0x40000000),   // absurd height
      patched(24, 0xFFFFFFF0),   // BMP longer than the stream
      patched(8, 3),             // count does not fit the bitmap
  };
  // Count, width and height whose product does not fit 64 bits.
  std::string huge = patched(8, 0x40404040);
  for (size_t at : {12u, 16u}) huge.replace(at, 4, "\x40\x40\x40\x40");
  bad.push_back(huge);
  for (size_t cut : {25u, 40u, 90u}) bad.push_back(good.substr(0, cut));
  std::string broken = good;
  broken[28] = 'X';  // not a BMP
  bad.push_back(broken);
  for (size_t cut = good.size() - 1; cut > good.size() - 12; --cut) bad.push_back(good.substr(0, cut));
  for (const std::string& data : bad) {
    SCOPED_TRACE(data.size());
    TImageList target;
    TStringStream s(data);
    ExpectRaises<EReadError>([&] { Access(target).ReadData(s); }, "Failed to read ImageList data from stream");
  }
}

// A stored empty list of huge images reserves nothing until the program uses it.
TEST_F(StoredImageList, EmptyListOfHugeImagesReservesNothingWhenRead) {
  const uint32_t header[] = {win::ILC_COLORDDB, 0, 54, 786472, win::CLR_NONE};
  std::string data = "QIL1";
  data.append(reinterpret_cast<const char*>(header), sizeof header);
  TImageList target;
  TStringStream s(data);
  Access(target).ReadData(s);
  EXPECT_EQ(target.Width(), 54);
  EXPECT_EQ(target.Height(), 786472);
  EXPECT_EQ(target.Count(), 0);
  EXPECT_FALSE(target.HandleAllocated());
}

class ImageListHook : public testing::GuiTest {};

TEST_F(ImageListHook, ListViewDrawsFromItsSmallImages) {
  TForm* form = NewForm<TForm>(Application);
  auto list = ListOf({clRed});
  auto* view = new TListView(form);
  view->SetParent(form);
  view->SetSmallImages(list.get());
  const auto handle = reinterpret_cast<win::HIMAGELIST>(
      win::SendMessageW(view->Handle(), win::LVM_SETIMAGELIST, win::LVSIL_SMALL, 0));
  EXPECT_EQ(handle, list->Handle());
  list.reset();  // the view lets go of a freed list
  EXPECT_EQ(view->SmallImages(), nullptr);
}

}  // namespace
}  // namespace gui
