// Images in menus (an item's bitmap, image-list images from the menu or a parent item),
// the menu's reading order and the pop-up menu's animation, as drawn and as stored.
#include <string>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Menus.h"

namespace gui::testing {
namespace {

using namespace win;

// The tests compare colours for equality, so the bitmap gets 24 bits a pixel, which hold the pure
// colours exactly.
void FillSolid(TBitmap& Bitmap, int Size, TColor Color) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Size, Size);
  Bitmap.Canvas()->Brush()->SetColor(Color);
  Bitmap.Canvas()->FillRect(Rect(0, 0, Size, Size));
}

// A 16 x 16 image list holding one image of a colour.
TImageList* SolidList(TComponent* Owner, TColor Color, const char* Name) {
  auto* list = new TImageList(Owner);
  // The name is how streamed text refers to the list, as in "Images = GreenList", and how
  // FindComponent finds it in a form read back.
  list->SetName(Name);
  TBitmap image;
  FillSolid(image, 16, Color);
  list->Add(&image, nullptr);
  return list;
}

// Owner and Parent play different parts: the owner is where FindComponent looks the item up by
// name, the parent gives its place in the menu. Items appear in the order of the calls.
TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const char* Caption) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

// Sets up a shown form and a pop-up menu with three kinds of item: one with its own red bitmap,
// one taking image 0 of the menu's lime list, and one with no image. The tests tell by colour
// where a painted image came from.
class MenuImages : public GuiTest {
protected:
  MenuImages() {
    // Reading a form back from text creates the image lists by class name, which needs the class
    // registered.
    RegisterClasses({TImageList::StaticClass()});
    form = NewForm<TForm>(Application);
    form->SetBounds(60, 60, 320, 200);
    form->Show();
    session.PumpUntilIdle();
    popup = new TPopupMenu(form);
    popup->SetName("Popup");
    green = SolidList(form, clLime, "GreenList");
    popup->SetImages(green);
    red = NewItem(form, popup->Items(), "Red");
    red->SetName("RedItem");
    TBitmap bitmap;
    FillSolid(bitmap, 16, clRed);
    red->SetBitmap(&bitmap);
    fromList = NewItem(form, popup->Items(), "Green");
    fromList->SetName("GreenItem");
    fromList->SetImageIndex(0);
    NewItem(form, popup->Items(), "Plain");
  }
  // SysLocale is global, so a value left set would change the reading order in later tests.
  ~MenuImages() override { SysLocale.MiddleEast = false; }

  // The pop-up menu's window as shown, nothing chosen.
  Surface ShownPopup() {
    Surface shot;
    // The responder runs while the menu is up. Pumping first lets the window paint before it is
    // captured, and the answer 0 closes it with nothing chosen.
    SetDialogResponder([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
      session.PumpUntilIdle();
      shot = session.Capture(window);
      return 0;
    });
    popup->Popup(100, 100);
    // The lambda refers to the local shot, so it must not stay installed after the return.
    SetDialogResponder(nullptr);
    return shot;
  }
  // Where pixels of a colour are: their count and leftmost and rightmost columns.
  struct Spread {
    // The start values lie outside any real column, so the first match sets both ends. With no
    // match the count stays 0 and left and right mean nothing.
    int count = 0, left = 1 << 20, right = -1;
  };
  static Spread Find(Surface& shot, TColor Color) {
    Spread s;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (ColorAt(shot, x, y) == ColorToRGB(Color)) {
          ++s.count;
          s.left = std::min(s.left, x);
          s.right = std::max(s.right, x);
        }
    return s;
  }
  static bool OwnerDrawn(TMenuItem* Item) {
    MENUITEMINFOA info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(Item->Parent()->Handle(), UINT(Item->MenuIndex()), TRUE, &info);
    return info.fType & MFT_OWNERDRAW;
  }

  TForm* form = nullptr;
  TPopupMenu* popup = nullptr;
  TImageList* green = nullptr;
  TMenuItem* red = nullptr;
  TMenuItem* fromList = nullptr;
};

// Images move to the right only when the locale flag and the mode both ask for it; either one
// alone leaves them on the left.
struct ReadingCase {
  bool middleEast;
  TBiDiMode mode;
  bool imagesRight;
};

TEST_F(MenuImages, BitmapAndListImagesArePaintedAtTheReadingStart) {
  const ReadingCase cases[] = {
      {false, bdLeftToRight, false},
      {false, bdRightToLeft, false},  // only where the locale reads right to left
      {true, bdLeftToRight, false},
      {true, bdRightToLeft, true},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(std::string(c.middleEast ? "middle east " : "") + GetEnumName(TypeInfo<TBiDiMode>(), c.mode));
    SysLocale.MiddleEast = c.middleEast;
    popup->SetBiDiMode(c.mode);
    Surface shot = ShownPopup();
    ASSERT_GT(shot.width, 0);
    for (TColor colour : {clRed, clLime}) {
      const Spread s = Find(shot, colour);
      // Exactly 256 pixels means the image was painted once, whole and unscaled, and that nothing
      // else in the menu has its colour.
      EXPECT_EQ(s.count, 16 * 16);
      // Testing the edge nearest the middle puts the whole image in one half, not just part of it.
      if (c.imagesRight) EXPECT_GT(s.left, shot.width / 2);
      else EXPECT_LT(s.right, shot.width / 2);
    }
  }
}

TEST_F(MenuImages, SubItemsTakeTheNearestSubMenuImagesAndFallBackToTheMenus) {
  TMenuItem* more = NewItem(form, popup->Items(), "More");
  TMenuItem* deep = NewItem(form, more, "Deep");
  // The "Level" item between has no images of its own, so the search for this one has to climb two
  // levels to reach those of "More".
  TMenuItem* deeper = NewItem(form, NewItem(form, more, "Level"), "Deeper");
  // Both use index 0, which exists in the blue and the lime list alike, so the colour drawn shows
  // which list was used.
  deep->SetImageIndex(0);
  deeper->SetImageIndex(0);
  TImageList* blue = SolidList(form, clBlue, "BlueList");
  more->SetSubMenuImages(blue);
  EXPECT_EQ(fromList->ImageList(), green);
  EXPECT_EQ(deep->ImageList(), blue);
  EXPECT_EQ(deeper->ImageList(), blue);
  EXPECT_TRUE(OwnerDrawn(deep));

  // Drawn as the menu draws the item.
  const auto drawnColour = [](TMenuItem* Item) {
    TBitmap target;
    // On white, an image that was not drawn shows as a wrong colour at the sampled point.
    FillSolid(target, 40, clWhite);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.hDC = target.Canvas()->Handle();
    draw.rcItem = {0, 0, 40, 20};
    Item->DrawItem(&draw);
    return target.Canvas()->Pixels(10, 10);
  };
  EXPECT_EQ(ColorToRGB(drawnColour(deep)), ColorToRGB(clBlue));

  // An index past the list's images is no image; a list that goes takes its images along.
  deep->SetImageIndex(5);
  // The list holds a single image, so only index 0 is valid. With index 5 the item still finds a
  // list but is no longer owner-drawn.
  EXPECT_FALSE(OwnerDrawn(deep));
  deep->SetImageIndex(0);
  // Deleting the list must clear the reference in "More"; the lookup then climbs on to the menu's
  // lime list, so the same index 0 now draws lime.
  delete blue;
  EXPECT_EQ(more->SubMenuImages(), nullptr);
  EXPECT_EQ(deep->ImageList(), green);
  EXPECT_EQ(ColorToRGB(drawnColour(deep)), ColorToRGB(clLime));
  // The fixture's own pointer is dangling from here on and must not be used again.
  delete green;
  EXPECT_EQ(popup->Images(), nullptr);
  EXPECT_FALSE(OwnerDrawn(deep));
  EXPECT_TRUE(OwnerDrawn(red));  // its own bitmap
}

struct AnimationCase {
  TMenuAnimation animation;
  UINT flags;
};

TEST_F(MenuImages, MenuAnimationAsksTheSystemAndAllStreams) {
  const AnimationCase cases[] = {
      {{}, 0},
      {{maNone}, TPM_NOANIMATION},
      {{maLeftToRight, maTopToBottom}, TPM_HORPOSANIMATION | TPM_VERPOSANIMATION},
      {{maRightToLeft, maBottomToTop}, TPM_HORNEGANIMATION | TPM_VERNEGANIMATION},
  };
  // TrackFlags carries other bits too, such as TPM_RETURNCMD, so only the animation bits are
  // compared. An empty set must give none of them.
  constexpr UINT kAnimations = TPM_HORPOSANIMATION | TPM_HORNEGANIMATION | TPM_VERPOSANIMATION |
                               TPM_VERNEGANIMATION | TPM_NOANIMATION;
  for (const AnimationCase& c : cases) {
    popup->SetMenuAnimation(c.animation);
    EXPECT_EQ(popup->TrackFlags() & kAnimations, c.flags);
  }
  EXPECT_TRUE(popup->TrackFlags() & TPM_RETURNCMD);
  EXPECT_FALSE(popup->TrackFlags() & TPM_LAYOUTRTL);
  // The layout flag needs both the locale and the mode, as painting does.
  SysLocale.MiddleEast = true;
  popup->SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(popup->TrackFlags() & TPM_LAYOUTRTL);

  popup->SetMenuAnimation({maNone});
  TImageList* blue = SolidList(form, clBlue, "BlueList");
  fromList->SetSubMenuImages(blue);
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  // Each piece is searched for on its own, so the order of the properties does not matter, and of
  // the bitmap only the start of its data is matched.
  for (const char* line : {"BiDiMode = bdRightToLeft", "Images = GreenList", "MenuAnimation = [maNone]",
                           "ImageIndex = 0", "SubMenuImages = BlueList", "Bitmap.Data = {"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

  auto* copy = new TForm(Application);
  TStringStream read(text);
  read.ReadComponent(copy);
  auto* popupCopy = static_cast<TPopupMenu*>(copy->FindComponent("Popup"));
  ASSERT_NE(popupCopy, nullptr);
  // Looking the list up in the copy shows that the reference was resolved to the copy's own list
  // and not to the original's.
  EXPECT_EQ(popupCopy->Images(), copy->FindComponent("GreenList"));
  EXPECT_EQ(popupCopy->MenuAnimation(), TMenuAnimation{maNone});
  EXPECT_EQ(popupCopy->BiDiMode(), bdRightToLeft);
  auto* greenCopy = static_cast<TMenuItem*>(copy->FindComponent("GreenItem"));
  EXPECT_EQ(greenCopy->ImageIndex(), 0);
  EXPECT_EQ(greenCopy->SubMenuImages(), copy->FindComponent("BlueList"));
  auto* redCopy = static_cast<TMenuItem*>(copy->FindComponent("RedItem"));
  EXPECT_EQ(redCopy->Bitmap()->Width(), 16);
  // A pixel inside the image shows that the bitmap's contents came through the text, not just its
  // size.
  EXPECT_EQ(ColorToRGB(redCopy->Bitmap()->Canvas()->Pixels(3, 3)), ColorToRGB(clRed));
}

}  // namespace
}  // namespace gui::testing
