// The main window itself: its controls as described, the reference and result previews,
// the folder picker, the progress timer and the about box.
#include <filesystem>

#include "app/BitmapCompare.h"
#include "app/tests/FinderTestSupport.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/WindowPos.h"

namespace app::testing {
namespace {

using gui::TControl;

// Checks the window as it stands before any action, mostly from a table of expected places.
// Controls held by one edge, or of which only some values matter, are checked separately after the
// loop.
TEST_F(FinderTest, ControlsSitWhereDescribedWithTheirTexts) {
  EXPECT_EQ(form->Caption(), "Quorvex");
  EXPECT_EQ(gui::Application->Title(), "Quorvex");
  EXPECT_EQ(form->ClientWidth(), 680);
  EXPECT_EQ(form->ClientHeight(), 632);
  EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(form->Font()->Height(), -11);
  // A width or height of -1 and a null caption mean that the value is not checked. An empty
  // caption is checked: the panels must show no text.
  const struct {
    TControl* control;
    int left, top, width, height;
    const char* caption;
  } places[] = {
      {form->Label9, 0, 0, 680, 13,
       "1. Open Image with Compare.  2. Select Find  Directory. 3. Select Level Difference. 4. Press Find"},
      {form->Panel1, 8, 40, 230, 230, ""},
      {form->Tree1, 248, 40, 425, 230, nullptr},
      {form->Label7, 8, 290, -1, -1, "Compare with:"},
      {form->Panel3, 0, 304, 681, 57, ""},
      {form->Label3, 20, 15, 64, 26, "Open Image with Compare"},
      {form->BitBtn1, 91, 17, 75, 25, "Open..."},
      {form->Label4, 248, 5, 65, 25, "Select Level Difference"},
      {form->ComboBox3, 320, 8, 113, -1, nullptr},
      {form->CheckBox1, 320, 35, 113, 17, "Find in SubFolders"},
      {form->Label5, 450, 22, -1, -1, "Press Find"},
      {form->BitBtn2, 506, 16, 75, 25, "Find"},
      {form->BitBtn3, 592, 16, 75, 25, "Break"},
      {form->Panel2, 8, 379, 230, 230, ""},
      {form->ListView1, 248, 379, 425, 230, nullptr},
      {form->ProgressBar1, 0, 615, 680, 17, nullptr},
  };
  for (const auto& p : places) {
    // Names the control in a failure message, since the expectations in the loop are the same for
    // every row.
    SCOPED_TRACE(p.control->Name());
    EXPECT_EQ(p.control->Left(), p.left);
    EXPECT_EQ(p.control->Top(), p.top);
    if (p.width >= 0) {
      EXPECT_EQ(p.control->Width(), p.width);
    }
    if (p.height >= 0) {
      EXPECT_EQ(p.control->Height(), p.height);
    }
    if (p.caption) {
      EXPECT_EQ(p.control->Caption(), p.caption);
    }
  }
  // Only the right edge is fixed: the label's width follows its text, and
  // PickingAFolderShowsItsPath expects the same 671 with a long path in it.
  EXPECT_EQ(form->Label1->Left() + form->Label1->Width(), 671);
  EXPECT_EQ(form->Label1->Top(), 363);
  EXPECT_EQ(form->Label8->Left(), 8);
  EXPECT_EQ(form->Label8->Top(), 272);
  EXPECT_EQ(form->Label6->Left(), 80);
  EXPECT_EQ(form->Label6->Top(), 290);
  EXPECT_EQ(form->Label2->Top(), 22);
  const std::vector<std::string> levels = {"Dif.< 5 %", "Dif. <10 %", "Dif. <20 %", "Dif. <30%", "Dif. <40%", "Dif. <50%"};
  // Stops the test on a wrong count, so the loop below does not ask for items that are not there.
  ASSERT_EQ(form->ComboBox3->Items()->Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form->ComboBox3->Items()->Strings(i), levels[size_t(i)]);
  EXPECT_EQ(form->ComboBox3->ItemIndex(), 0);
  EXPECT_EQ(form->ComboBox3->Hint(), "Level Difference");
  EXPECT_FALSE(form->CheckBox1->Checked());
  EXPECT_EQ(form->ListView1->Columns()->Items(0)->Caption(), "Directories:");
  EXPECT_EQ(form->ListView1->Columns()->Items(0)->Width(), 400);
  // TheTimerStepsTheProgressBarAndWraps advances the clock by this same interval to get one tick
  // at a time.
  EXPECT_EQ(form->Timer1->Interval(), 100u);
  EXPECT_EQ(form->About1->Caption(), "About");
  for (gui::TBitBtn* button : {form->BitBtn1, form->BitBtn2, form->BitBtn3}) {
    EXPECT_EQ(button->Glyph()->Width(), 16) << button->Name();
    EXPECT_EQ(button->Glyph()->Height(), 16) << button->Name();
  }
  ExpectIdle();
}

TEST_F(FinderTest, OpenDialogOffersTheImageFilters) {
  const std::string filter = form->OpenDialog1->Filter();
  // A filter is a chain of description and pattern pairs parted by bars, so the text before the
  // first bar is the first description. The comparison is exact, down to punctuation and spelling.
  EXPECT_EQ(filter.substr(0, filter.find('|')),
            "All Image Files:(*.bmp;*.dib;*.jpg;*.jpeg;*.jp2;*.jng,*.png;*.apng;*.gif;*.tga;*.tif;*.psd;*.dds;*.mng;"
            "*.pcx;*.pgm;*.ppm;*.pam;*.pfm;*.pbm;*.xpm,*.emf;*.wmf;*.ico)");
  EXPECT_NE(filter.find("|PPM - Portable Pixel Map File Format |*.ppm|"), std::string::npos);
  EXPECT_NE(filter.find("|EMF - Microsoft Exchenged Metafile Format|*.emf|WMF - Microsoft Windows Metafile Format|*wmf|"
                        "ICO - Windows Icon Format|*.ico"),
            std::string::npos);
  // 22 pairs make 44 parts, and 44 parts have 43 bars between them.
  EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 2 * 22 - 1);
}

// Follows the result list and both previews through a search, a cancelled dialog and a second
// reference. The cancelled step has to come while a result is listed, otherwise it could not show
// that the list is kept.
TEST_F(FinderTest, OpeningAReferenceShowsItAndClearsTheResults) {
  WritePicture(dir / "a.bmp", Pattern());
  WritePicture(dir / "b.bmp", Altered());
  driver->OpenReference(dir / "a.bmp");
  EXPECT_EQ(form->Label2->Caption(), dir / "a.bmp");
  EXPECT_EQ(form->Image1->Picture()->Width(), 200);
  driver->SelectFolder(dir.Path());
  driver->Find();
  // The reference lies in the searched folder and is found itself. Altered differs in 30000 of
  // 120000 bytes, a quarter, which is beyond the initial level of under 5 %.
  ASSERT_EQ(driver->Results(), Paths({"a.bmp"}));
  driver->ClickResult(0);
  EXPECT_EQ(form->Image2->Picture()->Width(), 200);
  EXPECT_EQ(form->Panel2->Caption(), "");

  driver->OpenReference("");  // cancelled: nothing changes
  EXPECT_EQ(form->Label2->Caption(), dir / "a.bmp");
  EXPECT_EQ(driver->Results().size(), 1u);

  driver->OpenReference(dir / "b.bmp");
  EXPECT_EQ(form->Label2->Caption(), dir / "b.bmp");
  EXPECT_TRUE(driver->Results().empty());
  // A new reference empties the result preview as well as the list, so no picture from the earlier
  // search stays beside it.
  EXPECT_EQ(form->Image2->Picture()->Graphic(), nullptr);
  EXPECT_EQ(form->Panel2->Caption(), "");
}

// Each message names the file it is about, once; an empty JPEG is said to be empty.
TEST_F(FinderTest, AReferenceThatCannotBeLoadedIsReportedAndChangesNothing) {
  WritePicture(dir / "a.bmp", Pattern());
  dir.Write("broken.bmp", "BM not really");
  dir.Write("empty.jpg", "");
  driver->OpenReference(dir / "a.bmp");
  gui::TBitmap before;
  // Assign takes a copy, because ReferenceBitmap points at the form's own bitmap. Comparing that
  // pointer's target with itself later would show no difference even after a failed load had
  // changed it.
  before.Assign(form->ReferenceBitmap());
  const struct {
    std::string chosen, message;  // the message's text after the file's path, when it starts so
  } cases[] = {
      {dir / "broken.bmp", ""},
      {dir / "empty.jpg", gui::EmptyJPEGMessage},
      // A name typed without an extension that leads to no file is reported as not found.
      {dir / "gone", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The messages add up over the cases, so the count is taken anew before each one: exactly one
    // message may be added.
    const size_t shown = driver->Messages().size();
    driver->OpenReference(c.chosen);
    ASSERT_EQ(driver->Messages().size(), shown + 1);
    const std::string& message = driver->Messages().back();
    if (c.chosen == dir / "gone") {
      // The missing file has its own wording, with the path in quotes inside the sentence instead
      // of in front of it. The slash binds before the plus signs, so the path is joined first.
      EXPECT_EQ(message, "Cannot open file \"" + dir / "gone" + "\". No such file or directory.");
    } else {
      EXPECT_EQ(message.rfind(c.chosen + ": ", 0), 0u) << message;
      // The search starts at position 1 to pass over the path at the front, so a hit would mean
      // the file is named twice.
      EXPECT_EQ(message.find(c.chosen, 1), std::string::npos) << message;
      if (!c.message.empty()) {
        EXPECT_EQ(message, c.chosen + ": " + c.message + ".");
      }
    }
    EXPECT_EQ(form->Label2->Caption(), dir / "a.bmp");
    EXPECT_EQ(CountDifferentBytes(before, *form->ReferenceBitmap()), 0);
  }
}

TEST_F(FinderTest, ClickingTheEmptyPartOfTheResultsChangesNothing) {
  WritePicture(dir / "a.bmp", Pattern());
  driver->OpenReference(dir / "a.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  ASSERT_EQ(driver->Results().size(), 1u);
  // The index -1 stands for a click that hits no item. The panel must keep the text the search
  // left there, whereas a click on a result clears it.
  driver->ClickResult(-1);
  EXPECT_EQ(form->Image2->Picture()->Graphic(), nullptr);
  EXPECT_EQ(form->Panel2->Caption(), "Find Complete");
}

TEST_F(FinderTest, PickingAFolderShowsItsPath) {
  std::filesystem::create_directories(dir / "pics/holiday");
  driver->SelectFolder(dir / "pics/holiday");
  EXPECT_EQ(form->Label1->Caption(), dir / "pics/holiday");
  EXPECT_EQ(form->Label1->Left() + form->Label1->Width(), 671);  // grows to the left
}

TEST_F(FinderTest, TheTimerStepsTheProgressBarAndWraps) {
  // Starting at 90 puts the end of the bar within two ticks. The first reaches 100, which is still
  // shown; the second gives 10, a full step from the start, and neither 0 nor 110.
  form->ProgressBar1->SetPosition(90);
  form->Timer1->SetEnabled(true);
  session.AdvanceTime(100);
  EXPECT_EQ(form->ProgressBar1->Position(), 100);
  session.AdvanceTime(100);
  EXPECT_EQ(form->ProgressBar1->Position(), 10);  // past the end it starts again
}

// Opens the box twice, because it can be closed in two ways: the first time by a click on its own
// button, the second by the responder's answer.
TEST_F(FinderTest, AboutBoxIsShownModallyItsLinkOpensTheMakersPage) {
  // The log is emptied so that it can be checked for exactly one entry, and launching is turned
  // off so that the click on the link is recorded without starting a browser.
  win::ClearShellExecuteLog();
  win::SetShellLaunching(false);
  int shown = 0;
  // The responder runs while the box is up, which is the moment to inspect it and click in it, as
  // ClickAbout comes back only after it has closed. Returning nullopt gives no answer, so other
  // dialogs are left alone.
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo& info) -> std::optional<intptr_t> {
    if (info.Kind != "Form" || info.Name != "TAboutBox") return std::nullopt;
    if (++shown == 1) {
      EXPECT_EQ(AboutBox->Caption(), "About");
      EXPECT_EQ(AboutBox->ProductName->Caption(), "Quorvex");
      EXPECT_EQ(AboutBox->Version->Caption(), "Version 1.0");
      EXPECT_EQ(AboutBox->Comments->Caption(), "Freeware");
      EXPECT_EQ(AboutBox->ProgramIcon->Picture()->Width(), 32);
      // While the box is modal the main window must not take input; it is enough that either the
      // form or its window is disabled.
      EXPECT_FALSE(form->Enabled() && win::IsWindowEnabled(form->Handle()));
      // The link comes before the OK button, since the box has to be open when it is clicked.
      driver->Click(AboutBox->Label4);
      driver->Click(AboutBox->OKButton);
      return std::nullopt;
    }
    return gui::mrOk;
  });
  driver->ClickAbout();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(AboutBox->Visible());
  const auto log = win::ShellExecuteLog();
  // Stops here if the count is wrong, before log[0] is read.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Operation, "open");
  EXPECT_EQ(log[0].File, MakerAddress);
  EXPECT_EQ(log[0].Window, AboutBox->Handle());
  EXPECT_EQ(log[0].ShowCmd, win::SW_SHOWNORMAL);

  driver->ClickAbout();  // shown again, closed by the answer
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(AboutBox->Visible());
}

TEST_F(FinderTest, ScreenshotAfterASearch) {
  WritePicture(dir / "a.bmp", Pattern());
  WritePicture(dir / "b.jpg", Pattern());
  WritePicture(dir / "c.bmp", Altered());
  driver->OpenReference(dir / "a.bmp");
  driver->SelectFolder(dir.Path());
  driver->Find();
  driver->ClickResult(0);
  // One result is expected although b.jpg was made from the same pixels: a.bmp matches itself,
  // while JPEG is lossy and does not give the pattern's bytes back exactly.
  ASSERT_EQ(driver->Results().size(), 1u);
  SaveScreenshot("finder-main-window.png");
}

}  // namespace
}  // namespace app::testing
