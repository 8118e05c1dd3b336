// Pictures and bitmaps stored in form descriptions ("Picture.Data", "Glyph.Data"): loading,
// writing back the same text, and refusing damaged data without leaving anything half-built.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui::testing {
namespace {

using namespace win;

// A control with an image-valued property, as a bit button has.
class TGlyphButton : public TGraphicControl {
  QUORVEX_CLASS(TGlyphButton, TGraphicControl)

public:
  explicit TGlyphButton(TComponent* AOwner = nullptr) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {}
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Assigns into the bitmap made by the constructor instead of replacing it, so a pointer obtained
  // from Glyph() stays valid for the life of the button.
  void SetGlyph(const TBitmap* Value) { FGlyph->Assign(Value); }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Glyph))

private:
  std::unique_ptr<TBitmap> FGlyph;
};

class TPictureTestForm : public TForm {
  QUORVEX_CLASS(TPictureTestForm, TForm)

public:
  using TForm::TForm;
  TImage* Image1 = nullptr;
  TGlyphButton* Button1 = nullptr;

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Image1), QUORVEX_FIELD(Button1))
};

// A plain component holding a picture and a bitmap, for streaming without a window.
class TPictureHolder : public TComponent {
  QUORVEX_CLASS(TPictureHolder, TComponent)

public:
  using TComponent::TComponent;
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* Value) { FPicture->Assign(Value); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap* Value) { FGlyph->Assign(Value); }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Picture), QUORVEX_PROPERTY(Glyph))

private:
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
  std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
};

std::string ResourceText(std::string_view name) {
  TResourceStream stream(RegisterResourceModule(QuorvexGuiTestResources), name, RT_RCDATA);
  // The size is passed explicitly, so the resource needs no terminating zero. The text is copied
  // out before the stream goes away.
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

std::string Written(TComponent* component) {
  TStringStream text;
  text.WriteComponent(component);
  return text.DataString();
}

// The class must be registered before this is called, since the reader finds it by the name in the
// text. Passing nullptr makes the reader create the component, which the caller then owns. The
// cast is unchecked, so the root object in the text has to be a TPictureHolder.
std::unique_ptr<TPictureHolder> ReadHolder(const std::string& text) {
  TStringStream stream(text);
  return std::unique_ptr<TPictureHolder>(static_cast<TPictureHolder*>(stream.ReadComponent(nullptr)));
}

using PictureData = GuiTest;

TEST_F(PictureData, StoredPictureAndGlyphLoadAndWriteBackTheSameText) {
  auto* form = NewForm<TPictureTestForm>(Application);
  ASSERT_NE(form->Image1, nullptr);
  auto* bitmap = dynamic_cast<TBitmap*>(form->Image1->Picture()->Graphic());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
  // Eight pixels of three bytes each, 24 in all: red, green, blue, white, black, yellow, cyan and
  // magenta. RgbOf has already swapped the blue-first order of the bitmap rows.
  EXPECT_EQ(RgbOf(*bitmap), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255,  //
                                                  0, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 255}));
  TBitmap* glyph = form->Button1->Glyph();
  EXPECT_EQ(glyph->PixelFormat(), pf1bit);
  EXPECT_EQ(glyph->Width(), 8);
  EXPECT_EQ(glyph->Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(glyph->Canvas()->Pixels(1, 0), clWhite);
  EXPECT_EQ(glyph->Canvas()->Pixels(7, 1), clBlack);

  // Compares the whole text, so property order and the layout of the hex data must match the
  // resource as well as the values.
  EXPECT_EQ(Written(form), ResourceText("TPictureTestForm"));

  // The stretched picture is what the form shows.
  form->Show();
  session.PumpUntilIdle();
  // The two samples should show the first and last of the eight pixels, red and magenta, which
  // proves that the picture is stretched and not just drawn at its own tiny size.
  EXPECT_EQ(session.PixelAt(form->Handle(), 8 + 5, 8 + 5), RGB(255, 0, 0));
  EXPECT_EQ(session.PixelAt(form->Handle(), 8 + 115, 8 + 55), RGB(255, 0, 255));
}

TEST_F(PictureData, EveryKindOfGraphicRoundTrips) {
  RegisterClass(TPictureHolder::StaticClass());
  auto icon = std::make_unique<TIcon>();
  LoadBytes(*icon, ReadBytes(DataPath("ico/mixed.ico")));
  auto palette = std::make_unique<TBitmap>();
  LoadBytes(*palette, ReadBytes(DataPath("bmp/bmp8.bmp")));
  // The JPEG class has to be registered too: stored picture data names its graphic class, and
  // reading it back looks that name up.
  const TModule jpegModule[] = {JPEGImageModule};
  InitializeModules(jpegModule);
  auto jpeg = std::make_unique<TJPEGImage>();
  LoadBytes(*jpeg, ReadBytes(DataPath("jpeg/progressive.jpg")));
  const struct {
    const char* name;
    // Borrowed from the unique_ptrs above. The palette bitmap serves two rows, once as the picture
    // and once as the glyph.
    TGraphic* graphic;
    bool picture;  // false: stored as the glyph
  } cases[] = {
      {"icon", icon.get(), true},      {"8-bit bitmap", palette.get(), true}, {"JPEG", jpeg.get(), true},
      {"empty bitmap", nullptr, true}, {"glyph", palette.get(), false},       {"nothing", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPictureHolder holder;
    holder.SetName("Holder");
    if (c.picture && c.graphic) holder.Picture()->Assign(c.graphic);
    else if (c.picture) holder.Picture()->Bitmap();  // an empty bitmap is still a graphic
    else if (c.graphic) holder.Glyph()->Assign(c.graphic);
    const std::string text = Written(&holder);
    // A picture is written whenever it has a graphic, even an empty bitmap. A glyph always exists,
    // so it is written only when it has content. The "nothing" row therefore produces neither
    // property.
    EXPECT_EQ(text.find("Picture.Data") != std::string::npos, c.picture);
    EXPECT_EQ(text.find("Glyph.Data") != std::string::npos, !c.picture && c.graphic);

    const auto copy = ReadHolder(text);
    // The glyph is never null, so the "nothing" row also has something to compare: two empty
    // bitmaps. For the "empty bitmap" row the picture must come back with a graphic and not
    // without one.
    TGraphic* expected = c.picture ? holder.Picture()->Graphic() : holder.Glyph();
    TGraphic* read = c.picture ? copy->Picture()->Graphic() : copy->Glyph();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ClassType(), expected->ClassType());
    EXPECT_EQ(read->Width(), expected->Width());
    EXPECT_TRUE(read->Equals(expected));
    EXPECT_EQ(Written(copy.get()), text);
  }
}

TEST_F(PictureData, DamagedDataIsRefusedAndThePictureKeepsItsGraphic) {
  RegisterClass(TPictureHolder::StaticClass());
  // Picture data starts with a length byte and the class name, while glyph data has no name in
  // front. In the first row the length byte says 7 but only three bytes follow, so reading the
  // name already runs out of data.
  const struct {
    const char* name;
    const char* property;
    const char* hex;
    const char* message;
  } cases[] = {
      {"name cut short", "Picture", "07544269", "Stream read error"},
      {"unknown class", "Picture", "0754 4E6F537563 6800", "Class TNoSuch not found"},
      {"count beyond the data", "Picture", "07544269746D6170 FFFFFF7F 424D", "Stream read error"},
      {"negative count", "Picture", "07544269746D6170 FFFFFFFF", "Stream read error"},
      {"not a bitmap", "Picture", "07544269746D6170 04000000 424D0000", "Bitmap image is not valid"},
      {"not an icon", "Picture", "055449636F6E 000001", "Icon image is not valid"},
      {"glyph cut short", "Glyph", "46000000424D46", "Stream read error"},
      {"glyph count only", "Glyph", "4600", "Stream read error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string hex = c.hex;
    // The spaces only group the digits for the reader of the table. They must go before the second
    // half of the loop, which takes the digits in pairs.
    std::erase(hex, ' ');
    const std::string text = std::string("object Holder: TPictureHolder\n  ") + c.property + ".Data = {" + hex + "}\nend\n";
    // The rows raise different exception classes, so the base class is caught and the message
    // tells them apart. The reader puts the component and property path in front of the original
    // message.
    try {
      ReadHolder(text);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), std::string("Error reading Holder.") + c.property + ".Data: " + c.message);
    }

    // The glyph rows stop here, because the rest feeds the bytes straight to TPicture::ReadData,
    // which expects a class name first.
    if (std::string_view(c.property) != "Picture") continue;
    TPicture picture;
    picture.Bitmap()->SetSize(3, 3);
    TGraphic* before = picture.Graphic();
    TMemoryStream bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
      const auto byte = uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16));
      bytes.WriteBuffer(&byte, 1);
    }
    // Writing left the position at the end. Without the rewind each row would fail for lack of
    // data, whatever its bytes were.
    bytes.SetPosition(0);
    EXPECT_THROW(picture.ReadData(bytes), Exception);
    // The same pointer shows that the old graphic was not replaced, and the width of 3 shows that
    // it was not partly overwritten.
    EXPECT_EQ(picture.Graphic(), before);
    EXPECT_EQ(picture.Width(), 3);
  }
}

}  // namespace
}  // namespace gui::testing
