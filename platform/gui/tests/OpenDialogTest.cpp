// The open dialog used as a person uses it: folders entered by double click and by typing,
// a type picked, a file chosen, and the ways to cancel; its filter parsing and masks.
#include "platform/gui/forms/OpenDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/tests/TempDir.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace gui::testing {
namespace {

using namespace win;

// The finder's filter: 22 descriptions with their masks.
const char* const kFinderFilter =
    "All Image Files:(*.bmp;*.dib;*.jpg;*.jpeg;*.jp2;*.jng,*.png;*.apng;*.gif;*.tga;*.tif;*.psd;*.dds;*.mng;*.pcx;"
    "*.pgm;*.ppm;*.pam;*.pfm;*.pbm;*.xpm,*.emf;*.wmf;*.ico)|*.bmp;*.dib;*.jpg;*.jpeg;*.jp2;*.jng;*.png;*.apng;*gif;"
    "*.tga;*.tif;*.psd;*.dds;*.mng;*.pcx;*.pgm;*.ppm;*.pam;*.pfm;*.pbm;*.xpm;*.emf;*.wmf;*.ico|"
    "BMP - Windows Bitmap File Format|*.bmp;*.dib|JPEG - JPEG File Format|*.jpg;*.jpeg|"
    "JPEG2000 - JPEG 2000 Format|*.jp2|JNG - JPEG Network Graphics File Format|*.jng|"
    "PNG/APNG - Portable Network Graphics File Format|*.png;*.apng|GIF - Graphics Interchange Format|*.gif|"
    "TGA - Truevision Targa File Format|*.tga|TIFF - Tagged Image File Format|*.tif|PSD - Photoshop Document|*.psd|"
    "DDS - Microsoft DirectDraw Surface File Format|*.dds|MNG - Multiple Network Graphics File Format|*.mng|"
    "PCX - ZSoft Paintbrush Image|*.pcx|PGM - Portable Gray Map File Format|*.pgm|"
    "PPM - Portable Pixel Map File Format |*.ppm|PAM - Portable Arbitrary Map File Format |*.pam|"
    "PFM - Portable Float Map File Format|*.pfm|PBM - Portable Bit Map File Format|*.pbm|"
    "XPM - X Window Pixmap Image|*.xpm|EMF - Microsoft Exchenged Metafile Format|*.emf|"
    "WMF - Microsoft Windows Metafile Format|*wmf|ICO - Windows Icon Format|*.ico";

TEST(OpenDialogFilter, FinderFilterParsesIntoItsEntries) {
  const std::vector<TFileFilter> filters = ParseFilter(kFinderFilter);
  ASSERT_EQ(filters.size(), 22u);
  // The commas in the description split nothing; just the bar separates fields and the semicolon
  // masks. Entry 8 is "*gif", kept without a dot as it was written.
  EXPECT_EQ(filters[0].Masks.size(), 24u);
  EXPECT_EQ(filters[0].Masks[8], "*gif");
  EXPECT_EQ(filters[1].Description, "BMP - Windows Bitmap File Format");
  EXPECT_EQ(filters[1].Masks, (std::vector<std::string>{"*.bmp", "*.dib"}));
  // The trailing blank stays: descriptions are taken as they are, while masks are trimmed, as "
  // *.a " below shows.
  EXPECT_EQ(filters[14].Description, "PPM - Portable Pixel Map File Format ");
  EXPECT_EQ(filters[20].Masks, (std::vector<std::string>{"*wmf"}));
  EXPECT_EQ(filters[21].Description, "ICO - Windows Icon Format");
  // Blank masks and a description left without masks are dropped.
  const std::vector<TFileFilter> odd = ParseFilter("A| *.a ; ;*.b |Empty| |Dangling");
  // Of the three descriptions "A" alone has a usable mask. "Empty" is followed by a blank field
  // and "Dangling" by none at all.
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].Masks, (std::vector<std::string>{"*.a", "*.b"}));
  EXPECT_TRUE(ParseFilter("").empty());
}

TEST(OpenDialogFilter, MasksMatchAsWritten) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  // A mask has to cover the whole name, without regard to case, so "photo.bmp.txt" fails "*.bmp".
  // The repeated "*a*a*a*" needs three separate letters: "aaa" has them and "aa" does not. "*.*"
  // also takes names without a dot.
  const Case cases[] = {
      {"photo.BMP", "*.bmp", true},  {"photo.bmp.txt", "*.bmp", false}, {"x.gif", "*gif", true},
      {"xgif", "*gif", true},        {"x.gifs", "*gif", false},         {"noext", "*.*", true},
      {"a.b", "?.b", true},          {"ab.b", "?.b", false},            {"a.wmf", "*wmf", true},
      {"aaa", "*a*a*a*", true},      {"aa", "*a*a*a*", false},          {"", "*", true},
      // The directory search's rules: '?' may match nothing at the end, ".*" no extension.
      {"a.jp", "*.jp?", true},       {"readme", "readme.*", true},      {"a.jpeg", "*.jp?", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(OpenDialogFilter, PublishedForFormDescriptions) {
  TOpenDialog dialog;
  // Filter entries are counted from 1, so a new dialog starts with the first one.
  EXPECT_EQ(dialog.FilterIndex(), 1);
  EXPECT_EQ(GetSetProp(&dialog, "Options"), "ofHideReadOnly,ofEnableSizing");
  SetStrProp(&dialog, "Filter", kFinderFilter);
  EXPECT_EQ(dialog.Filter(), kFinderFilter);
  // Sets can be written with brackets but are read back without them, as the default above shows.
  // A default extension loses its leading dot when it is stored.
  SetSetProp(&dialog, "Options", "[ofFileMustExist,ofAllowMultiSelect]");
  EXPECT_TRUE(dialog.Options().Contains(ofFileMustExist));
  EXPECT_TRUE(dialog.Options().Contains(ofAllowMultiSelect));
  SetStrProp(&dialog, "DefaultExt", ".png");
  EXPECT_EQ(dialog.DefaultExt(), "png");
}

class OpenDialogUse : public GuiTest {
protected:
  // The folder holds two bitmaps, a text file and "sub", which has c.png, d.bmp and the folder
  // "deeper". The directories are created before the files in them. Filter 1 is in force, so the
  // dialog first lists just the bitmaps.
  OpenDialogUse() {
    dir.Write("a.bmp", "x");
    dir.Write("B.BMP", "x");
    dir.Write("notes.txt", "x");
    std::filesystem::create_directories(dir / "sub/deeper");
    dir.Write("sub/c.png", "x");
    dir.Write("sub/d.bmp", "x");
    dialog.SetFilter("Bitmaps|*.bmp|PNG|*.png|Everything|*.*");
    dialog.SetInitialDir(dir.Path());
  }

  // Runs the dialog; `act` plays the person once it waits (and may answer).
  bool Run(std::function<std::optional<intptr_t>(HWND, const DialogInfo&)> act) {
    // The responder is called while Execute waits, and again for a message box raised meanwhile.
    // Returning an id answers the window as that button would; std::nullopt leaves the result to
    // the input already given. It is taken away afterwards because it refers to locals of the
    // test.
    SetDialogResponder(std::move(act));
    const bool chosen = dialog.Execute();
    SetDialogResponder(nullptr);
    return chosen;
  }

  static std::vector<std::string> Items(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      // LB_GETTEXT is given no buffer size, so item names must stay below 256 bytes.
      char text[256] = {};
      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  static std::string Folder(HWND dialog) {
    char text[512] = {};
    GetWindowTextA(GetDlgItem(dialog, kOpenDialogFolderId), text, sizeof text);
    return text;
  }
  // Double-clicks an item of one of the dialog's lists.
  void DoubleClick(HWND dialog, int id, const std::string& item) {
    HWND list = GetDlgItem(dialog, id);
    // Starting at -1 searches from the first item. If the name is missing, the assertion leaves
    // this helper alone; the test itself goes on.
    const LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(item.c_str()));
    ASSERT_GE(index, 0) << item;
    RECT r;
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    POINT p{r.left + 5, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    // A second passes on the test clock, so the first click here cannot pair with an earlier one.
    // The two clicks that follow at one point and time then make exactly one double click.
    session.AdvanceTime(1000);
    session.Click(p);
    session.Click(p);
  }
  // A key as the dialog's own loop handles it, dialog keys (Enter, Escape) included.
  static void DialogKey(HWND dialog, UINT vk) {
    QueueKey(vk);
    PumpDialog(dialog);
  }
  // Runs until the queue is empty. IsDialogMessageW gets each message first and uses up Enter,
  // Escape, Tab and Alt letters; translating or dispatching such a message as well would handle
  // the key twice.
  static void PumpDialog(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!IsDialogMessageW(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
  }
  // Alt and a letter, as the dialog's own loop handles them.
  static void AltKey(HWND dialog, UINT vk) {
    // Alt must go down before the letter is queued and come up after it, and the pump runs once
    // all three are in the queue. The same event is reused for both ends with its kind changed.
    display::InputEvent e;
    e.kind = display::InputEvent::KeyDown;
    e.vk = VK_MENU;
    DeliverInput(e);
    QueueKey(vk);
    e.kind = display::InputEvent::KeyUp;
    DeliverInput(e);
    PumpDialog(dialog);
  }
  // The text goes to whatever has the focus, so the file name box must have it, as it does when
  // the dialog opens.
  void TypeName(HWND dialog, const std::u16string& text) {
    session.Type(text);
    DialogKey(dialog, VK_RETURN);
  }

  TempDir dir;
  TOpenDialog dialog;
};

TEST_F(OpenDialogUse, NavigatePickATypeAndDoubleClickAFile) {
  std::vector<DialogInfo> seen;
  std::vector<std::string> events;
  dialog.OnShow = [&](TObject*) { events.push_back("show"); };
  // The name is read when the dialog closes, so the log proves that FileName is already set by the
  // time OnClose runs.
  dialog.OnClose = [&](TObject*) { events.push_back("close " + dialog.FileName()); };
  const bool chosen = Run([&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
    seen.push_back(info);
    events.push_back("shown");
    EXPECT_EQ(Items(window, kOpenDialogFoldersId), (std::vector<std::string>{"..", "sub"}));
    EXPECT_EQ(Items(window, kOpenDialogFilesId), (std::vector<std::string>{"a.bmp", "B.BMP"}));
    DoubleClick(window, kOpenDialogFoldersId, "sub");
    EXPECT_EQ(Folder(window), dir / "sub");
    EXPECT_EQ(Items(window, kOpenDialogFoldersId), (std::vector<std::string>{"..", "deeper"}));
    // Pick "PNG" in the type box with the keyboard.
    SetFocus(GetDlgItem(window, kOpenDialogFileTypeId));
    // On the closed type box one step down goes from "Bitmaps" to "PNG" and refills the file list
    // at once. The choice outlives the dialog as FilterIndex 2.
    session.Key(VK_DOWN);
    EXPECT_EQ(Items(window, kOpenDialogFilesId), (std::vector<std::string>{"c.png"}));
    DoubleClick(window, kOpenDialogFilesId, "c.png");
    // The double click on the file has already ended the dialog, so there is nothing left to
    // answer.
    return std::nullopt;
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName(), dir / "sub/c.png");
  EXPECT_EQ(dialog.FilterIndex(), 2);
  ASSERT_EQ(dialog.Files()->Count(), 1);
  EXPECT_EQ(dialog.Files()->Strings(0), dir / "sub/c.png");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Kind, "OpenDialog");
  EXPECT_EQ(seen[0].Caption, "Open");
  EXPECT_EQ(seen[0].Text, dir.Path());
  // OnShow comes before the responder, and OnClose after it. The slash binds tighter than the
  // plus, so the path is joined before "close " is put in front.
  EXPECT_EQ(events, (std::vector<std::string>{"show", "shown", "close " + dir / "sub/c.png"}));
}

TEST_F(OpenDialogUse, TypedFolderThenTypedFileAndGoingUp) {
  const bool chosen = Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    TypeName(window, u"sub");  // a folder's name opens it
    EXPECT_EQ(Folder(window), dir / "sub");
    DoubleClick(window, kOpenDialogFoldersId, "..");
    EXPECT_EQ(Folder(window), dir.Path());
    // Window rectangles are in screen coordinates, as clicks are, so the middle of the button
    // needs no conversion.
    session.Click([&] {
      RECT r;
      GetWindowRect(GetDlgItem(window, kOpenDialogUpId), &r);
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }());
    EXPECT_EQ(Folder(window), std::filesystem::path(dir.Path()).parent_path().string());
    // A full path chooses at once, wherever the dialog looks.
    SetWindowTextA(GetDlgItem(window, kOpenDialogFileNameId), (dir / "sub/d.bmp").c_str());
    return IDOK;
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName(), dir / "sub/d.bmp");
}

TEST_F(OpenDialogUse, AltLettersFocusWhatALabelNamesAndPressButtons) {
  Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    const HWND name = GetDlgItem(window, kOpenDialogFileNameId);
    struct Case {
      UINT letter;
      HWND focus;  // where the focus goes
    };
    const Case cases[] = {
        {'T', GetDlgItem(window, kOpenDialogFileTypeId)},  // "Files of &type:"
        {'N', name},                                       // "File &name:"
        {'I', GetDlgItem(window, kOpenDialogUpId)},        // "Look &in:", past the folder's label
    };
    // Starts from a control that none of the letters leads to, so that even the first case has to
    // move the focus.
    SetFocus(GetDlgItem(window, kOpenDialogFilesId));
    for (const Case& c : cases) {
      SCOPED_TRACE(char(c.letter));
      AltKey(window, c.letter);
      EXPECT_EQ(GetFocus(), c.focus);
      EXPECT_EQ(Folder(window), dir.Path());
    }
    SetFocus(name);
    AltKey(window, 'U');  // "&Up" goes up, even from the edit that takes letters
    EXPECT_EQ(Folder(window), std::filesystem::path(dir.Path()).parent_path().string());
    // The letter must not end up in the box as text as well, even though the box had the focus.
    EXPECT_EQ(GetWindowTextLengthW(name), 0);
    return IDCANCEL;
  });
}

TEST_F(OpenDialogUse, TypedRelativeNameWithDefaultExtension) {
  dialog.SetDefaultExt("bmp");
  const bool chosen = Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    // There is no file "d", so the name gets the default extension and becomes "sub/d.bmp", taken
    // from the folder on view.
    TypeName(window, u"sub/d");
    return std::nullopt;
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName(), dir / "sub/d.bmp");
}

// The second time, the box still holds the last name; it is selected as the box takes the
// focus, so a typed name replaces it instead of being put in front of it. Tabbing back
// into the box selects it again.
TEST_F(OpenDialogUse, SecondUseTypedNameReplacesTheLastOne) {
  const auto selection = [](HWND edit) {
    DWORD from = 0, to = 0;
    // EM_GETSEL writes both ends through the pointers. Equal ends mean a bare caret, and {0,
    // length} means that the whole text is selected.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return std::pair<DWORD, DWORD>{from, to};
  };
  ASSERT_TRUE(Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    TypeName(window, u"a.bmp");
    return std::nullopt;
  }));
  ASSERT_EQ(dialog.FileName(), dir / "a.bmp");
  const bool chosen = Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    HWND edit = GetDlgItem(window, kOpenDialogFileNameId);
    EXPECT_EQ(GetFocus(), edit);
    const int shown = GetWindowTextLengthW(edit);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>{0, DWORD(shown)}));
    DialogKey(window, VK_TAB);
    EXPECT_NE(GetFocus(), edit);
    // Reduces the selection to a caret at 3. Without this the final check would pass on the old
    // selection, even if tabbing in selected nothing.
    SendMessageW(edit, EM_SETSEL, 3, 3);
    // Goes forward through the other controls until the focus is back in the box. The limit of 20
    // ends the loop if it never returns, and the check after it then reports the failure.
    for (int stops = 0; stops < 20 && GetFocus() != edit; ++stops) DialogKey(window, VK_TAB);
    EXPECT_EQ(selection(edit), (std::pair<DWORD, DWORD>{0, DWORD(shown)}));
    TypeName(window, u"B.BMP");
    return std::nullopt;
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName(), dir / "B.BMP");
}

TEST_F(OpenDialogUse, CancelEscapeAndCloseAnswerFalse) {
  dialog.SetFileName("/kept/name.bmp");
  // Cancelling by answer, by key and by closing the window has to give the same result. The runs
  // share one dialog object, so each also shows that the one before left the file name alone.
  const std::vector<std::function<std::optional<intptr_t>(HWND)>> ways = {
      [](HWND) -> std::optional<intptr_t> { return IDCANCEL; },
      [&](HWND window) -> std::optional<intptr_t> {
        DialogKey(window, VK_ESCAPE);
        return std::nullopt;
      },
      [&](HWND window) -> std::optional<intptr_t> {
        session.RequestClose(window);
        return std::nullopt;
      },
  };
  for (const auto& way : ways) {
    EXPECT_FALSE(Run([&](HWND window, const DialogInfo&) { return way(window); }));
    EXPECT_EQ(dialog.FileName(), "/kept/name.bmp");
  }
}

TEST_F(OpenDialogUse, FileMustExistComplainsAndKeepsTheDialogOpen) {
  dialog.SetOptions(dialog.Options() + TOpenOptions{ofFileMustExist});
  std::vector<std::string> kinds;
  const bool chosen = Run([&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
    // Called a second time while the first call is still inside TypeName: Enter raises the message
    // box there, and its answer has to come before typing returns. That gives the order of the two
    // kinds.
    kinds.push_back(info.Kind);
    if (info.Kind == "MessageBox") {
      EXPECT_NE(info.Text.find("File not found."), std::string::npos);
      return IDOK;
    }
    TypeName(window, u"missing.bmp");
    // Still open after the complaint; now a file that is there.
    SetWindowTextA(GetDlgItem(window, kOpenDialogFileNameId), "a.bmp");
    return IDOK;
  });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(kinds, (std::vector<std::string>{"OpenDialog", "MessageBox"}));
  EXPECT_EQ(dialog.FileName(), dir / "a.bmp");
}

TEST_F(OpenDialogUse, ReadOnlyBoxShowsUnlessHiddenAndSetsTheOption) {
  struct Case {
    TOpenOptions options;
    bool shown, clicked, readOnly;
  };
  // In the first row the box does not exist, so it must not be clicked. The others replace the
  // default options, which hide it. Starting from ofReadOnly, one click turns the tick off and the
  // result is false; without a click it stays true.
  const Case cases[] = {
      {{ofHideReadOnly}, false, false, false},
      {{}, true, true, true},
      {{ofReadOnly}, true, true, false},  // a click clears a box that starts ticked
      {{ofReadOnly}, true, false, true},
  };
  for (const Case& c : cases) {
    // The result of a run is written back into the options, so they are set afresh for each case.
    dialog.SetOptions(c.options);
    const bool chosen = Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
      HWND box = GetDlgItem(window, kOpenDialogReadOnlyId);
      EXPECT_EQ(box != nullptr, c.shown);
      if (c.clicked) {
        RECT r;
        GetWindowRect(box, &r);
        session.Click({r.left + 6, (r.top + r.bottom) / 2});
      }
      SetWindowTextA(GetDlgItem(window, kOpenDialogFileNameId), "a.bmp");
      return IDOK;
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(dialog.Options().Contains(ofReadOnly), c.readOnly);
  }
}

TEST_F(OpenDialogUse, MultiSelectChoosesSeveralFiles) {
  dialog.SetOptions(dialog.Options() + TOpenOptions{ofAllowMultiSelect});
  const bool chosen = Run([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    HWND list = GetDlgItem(window, kOpenDialogFilesId);
    RECT r0, r1;
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
    POINT p0{r0.left + 5, r0.top + 3}, p1{r1.left + 5, r1.top + 3};
    ClientToScreen(list, &p0);
    ClientToScreen(list, &p1);
    session.Click(p0);
    // The first click sets the anchor on "a.bmp"; with Shift held the second extends the selection
    // to "B.BMP". Releasing Shift afterwards keeps it from acting on later input.
    session.KeyDown(VK_SHIFT);
    session.Click(p1);
    session.KeyUp(VK_SHIFT);
    char text[256];
    GetWindowTextA(GetDlgItem(window, kOpenDialogFileNameId), text, sizeof text);
    // Several names are shown quoted with a blank between them. Answering IDOK then turns this
    // text into the two files, and FileName is the first of them.
    EXPECT_STREQ(text, "\"a.bmp\" \"B.BMP\"");
    return IDOK;
  });
  EXPECT_TRUE(chosen);
  ASSERT_EQ(dialog.Files()->Count(), 2);
  EXPECT_EQ(dialog.Files()->Strings(1), dir / "B.BMP");
  EXPECT_EQ(dialog.FileName(), dir / "a.bmp");
}

TEST_F(OpenDialogUse, TypedMaskFiltersAndHostileNamesAreHarmless) {
  dialog.SetOptions(dialog.Options() + TOpenOptions{ofFileMustExist, ofAllowMultiSelect});
  int complaints = 0;
  const bool chosen = Run([&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
    // Complaints arrive through this same responder while DialogKey is still running, so they are
    // counted and closed here before the loop goes on to the next name.
    if (info.Kind == "MessageBox") {
      ++complaints;
      return IDOK;
    }
    TypeName(window, u"*.txt");
    EXPECT_EQ(Items(window, kOpenDialogFilesId), (std::vector<std::string>{"notes.txt"}));
    HWND edit = GetDlgItem(window, kOpenDialogFileNameId);
    // The two names made of quotes alone hold no name and raise nothing. The unclosed "gone", the
    // 5000 letters, the odd bytes and the pair with the absent "x" raise one complaint each, which
    // makes 4.
    const std::string names[] = {"\"", "\"\"", "\"a.bmp\" \"gone", std::string(5000, 'x'), "a\xFF\xFE", "\"x\" \"a.bmp\""};
    for (const std::string& name : names) {
      SetWindowTextA(edit, name.c_str());
      DialogKey(window, VK_RETURN);
      // Each name must leave the dialog open, or the next one would have no box to go into.
      EXPECT_TRUE(IsWindowVisible(window)) << name;
    }
    // The ".." chain ends at the root, which is a folder.
    SetWindowTextA(edit, "../../../../../../../../../..");
    DialogKey(window, VK_RETURN);
    EXPECT_EQ(Folder(window), "/");
    return IDCANCEL;
  });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(complaints, 4);  // all but the names that are empty
}

}  // namespace
}  // namespace gui::testing
