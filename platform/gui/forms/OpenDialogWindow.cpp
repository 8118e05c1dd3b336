// The open dialog's window: a "#32770" dialog built from the system's controls, filled
// from the file system, run modally through the dialog manager.
#include "platform/gui/forms/OpenDialogWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/FileSearch.h"
#include "platform/gui/rtl/Files.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/MessageBox.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui::detail {
namespace {

using namespace win;

// Client sizes in pixels. Without the read-only box the lowest control ends at 276 of 288; with it
// the box ends at 300, and the extra 22 make the height 310.
constexpr int kClientWidth = 440, kClientHeight = 288, kReadOnlyHeight = 22;

// The state of one run. It lives on the stack of RunOpenDialog and refers to the caller's request,
// so it is valid just as long as that call; the window reaches it through DWLP_USER.
struct Dialog {
  const OpenDialogRequest& request;
  std::string folder;
  // 0-based index into request.Filters; it is 0 when there are no filters.
  int filterIndex;
  std::string typedMask;  // a mask typed into the name edit replaces the type's masks
  OpenDialogResult result;
};

// Works only once RunOpenDialog has stored the pointer in DWLP_USER; before that the reference
// would be to nothing.
Dialog& StateOf(HWND dialog) { return *reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }
HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Every text of the dialog is a path or a part of one: it goes into the controls and comes
// back through the path conversions, which keep a name's bytes that are not UTF-8.
std::string WindowText(HWND hwnd) {
  // One extra character leaves room for the terminating null that GetWindowTextW writes. For
  // "a.txt" the buffer holds 6, the call returns 5, and the resize cuts the null off again.
  std::u16string text(size_t(std::max(0, GetWindowTextLengthW(hwnd))) + 1, u'\0');
  text.resize(size_t(std::max(0, GetWindowTextW(hwnd, text.data(), int(text.size())))));
  return WidePathToPosix(text);
}

void SetText(HWND hwnd, const std::string& path) { SetWindowTextW(hwnd, PosixPathToWide(path).c_str()); }

std::string ListText(HWND list, LRESULT index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
  // LB_ERR is negative, so an index of -1, which is what a list without a selection reports, gives
  // an empty string.
  if (length < 0) return {};
  std::u16string text(size_t(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(length));
  return WidePathToPosix(text);
}

void AddListText(HWND list, const std::string& name) {
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PosixPathToWide(name).c_str()));
}

void SetName(HWND dialog, const std::string& name) { SetText(GetDlgItem(dialog, kOpenDialogFileNameId), name); }

bool LessNoCase(const std::string& a, const std::string& b) {
  // Bytes are compared as unsigned because std::tolower does not accept negative values, which
  // bytes of UTF-8 names above 0x7F would be where char is signed.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// A typed mask wins over the chosen type, and a dialog without types lists every file. The index
// needs no check here: RunOpenDialog clamps the first one and Command never stores a negative one.
std::vector<std::string> Masks(const Dialog& d) {
  if (!d.typedMask.empty()) return {d.typedMask};
  const auto& filters = d.request.Filters;
  if (filters.empty()) return {"*"};
  return filters[size_t(d.filterIndex)].Masks;
}

// The folder's subfolders and the files any mask matches, each in name order.
void ReadFolder(const Dialog& d, std::vector<std::string>& folders, std::vector<std::string>& files) {
  const std::vector<std::string> masks = Masks(d);
  TSearchRec rec;
  const int attr = faDirectory | faReadOnly | faArchive | (d.request.ShowHidden ? faHidden : 0);
  for (int found = FindFirst(IncludeTrailingPathDelimiter(d.folder) + "*", attr, rec); found == 0; found = FindNext(rec)) {
    if (rec.Name == "." || rec.Name == "..") continue;
    // Folders are taken before the masks are looked at, so a type such as "*.bmp" never hides the
    // way into a subfolder.
    if (rec.Attr & faDirectory) folders.push_back(rec.Name);
    else if (std::ranges::any_of(masks, [&](const std::string& m) { return MatchesMask(rec.Name, m); })) files.push_back(rec.Name);
  }
  FindClose(rec);
  std::ranges::sort(folders, LessNoCase);
  std::ranges::sort(files, LessNoCase);
}

// Rebuilds both lists and the folder line from the state. Whatever changes the folder, the chosen
// type or the typed mask has to call this afterwards, or the window shows the old contents.
void Fill(HWND dialog) {
  const Dialog& d = StateOf(dialog);
  std::vector<std::string> folders, files;
  ReadFolder(d, folders, files);
  SetText(Item(dialog, kOpenDialogFolderId), d.folder);
  HWND folderList = Item(dialog, kOpenDialogFoldersId), fileList = Item(dialog, kOpenDialogFilesId);
  SendMessageW(folderList, LB_RESETCONTENT, 0, 0);
  SendMessageW(fileList, LB_RESETCONTENT, 0, 0);
  // The list boxes are created without LBS_SORT, so entries stay in the order they are added; this
  // keeps ".." on top and the sorted names below it. The root has no parent, so it gets neither
  // ".." nor an enabled Up button.
  if (d.folder != "/") AddListText(folderList, "..");
  for (const std::string& f : folders) AddListText(folderList, f);
  for (const std::string& f : files) AddListText(fileList, f);
  EnableWindow(Item(dialog, kOpenDialogUpId), d.folder != "/");
}

void Enter(HWND dialog, const std::string& folder) {
  Dialog& d = StateOf(dialog);
  // Expanding the path resolves "..": choosing it in "/a/b" passes "/a/b/.." and the folder
  // becomes "/a".
  d.folder = ExcludeTrailingPathDelimiter(ExpandFileName(folder));
  // A typed mask belongs to the folder it was typed for, so the new folder is listed by the chosen
  // type again. The name is emptied as well, so that the next Open does not act on the text that
  // led here.
  d.typedMask.clear();
  SetName(dialog, "");
  Fill(dialog);
}

std::string Resolve(const Dialog& d, const std::string& name) {
  // A name that starts with the delimiter is a full path and stands by itself; another is taken
  // relative to the folder shown, so "x.txt" in "/home/a" becomes "/home/a/x.txt".
  return ExpandFileName(!name.empty() && name[0] == PathDelim ? name : IncludeTrailingPathDelimiter(d.folder) + name);
}

// The names in the edit: one name, or several in double quotes when many may be chosen.
std::vector<std::string> TypedNames(const Dialog& d, const std::string& text) {
  std::vector<std::string> names;
  // The text "a.txt" "b.txt", quotes included, gives two names. Without quotes the whole text is
  // one name, so a file name with spaces inside needs no quoting.
  if (d.request.MultiSelect && text.find('"') != std::string::npos) {
    // An unclosed quote runs to the end of the text.
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at)) {
      const size_t end = std::min(text.find('"', at + 1), text.size());
      // An empty pair of quotes adds no name.
      if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
      if (end == text.size()) break;
      at = end + 1;
    }
    return names;
  }
  const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  if (first != std::string::npos) names.push_back(text.substr(first, last - first + 1));
  return names;
}

void Complain(HWND dialog, const std::string& name, const char* what) {
  const std::string text = name + "\n" + what;
  MessageBoxA(dialog, text.c_str(), StateOf(dialog).request.Title.c_str(), MB_OK | MB_ICONWARNING);
}

// Open: a folder is entered, a mask filters the list, files are checked and chosen.
void Accept(HWND dialog) {
  Dialog& d = StateOf(dialog);
  HWND folderList = Item(dialog, kOpenDialogFoldersId);
  const std::vector<std::string> names = TypedNames(d, WindowText(Item(dialog, kOpenDialogFileNameId)));
  if (names.empty()) {
    const LRESULT sel = SendMessageW(folderList, LB_GETCURSEL, 0, 0);
    // Enter pressed in the folder list arrives here as Open. With nothing in the edit it opens the
    // selected folder; with the focus elsewhere an empty name does nothing.
    if (GetFocus() == folderList && sel >= 0) Enter(dialog, IncludeTrailingPathDelimiter(d.folder) + ListText(folderList, sel));
    return;
  }
  // Entering a folder and filtering by a mask make sense for a single name only; several names go
  // straight to the file checks.
  if (names.size() == 1) {
    const std::string& name = names.front();
    // The folder test precedes the wildcard test, so an existing folder with '*' or '?' in its
    // name is opened, not taken as a mask.
    if (DirectoryExists(Resolve(d, name))) {
      Enter(dialog, Resolve(d, name));
      return;
    }
    if (name.find_first_of("*?") != std::string::npos) {
      d.typedMask = ExtractFileName(name);
      const std::string dir = ExtractFilePath(name);
      if (!dir.empty() && DirectoryExists(Resolve(d, dir))) d.folder = ExcludeTrailingPathDelimiter(Resolve(d, dir));
      // Enter would clear the mask just stored, so the folder is set directly and the lists are
      // filled from here.
      Fill(dialog);
      return;
    }
  }
  // Names are collected locally and stored after the last one has passed. One bad name leaves the
  // result untouched and the dialog open for a correction.
  std::vector<std::string> files;
  for (const std::string& name : names) {
    std::string path = Resolve(d, name);
    // With the default extension "txt", "notes" becomes "notes.txt", unless a file called just
    // "notes" exists.
    if (ExtractFileExt(path).empty() && !d.request.DefaultExt.empty() && !FileExists(path)) path += "." + d.request.DefaultExt;
    // FileMustExist includes this test, so a missing folder is reported as such and not as a
    // missing file.
    if ((d.request.PathMustExist || d.request.FileMustExist) && !DirectoryExists(ExtractFileDir(path))) {
      Complain(dialog, name, "Path does not exist.\nCheck the path and try again.");
      return;
    }
    if (d.request.FileMustExist && !FileExists(path)) {
      Complain(dialog, name, "File not found.\nCheck the file name and try again.");
      return;
    }
    files.push_back(path);
  }
  d.result = {true, files, d.filterIndex,
              SendMessageW(Item(dialog, kOpenDialogReadOnlyId), BM_GETCHECK, 0, 0) == BST_CHECKED};
  // EndDialog just ends the modal loop; the window is destroyed in RunOpenDialog, so the result
  // must be complete by now.
  EndDialog(dialog, IDOK);
}

// A click in the file list puts the chosen names into the edit.
void FilesPicked(HWND dialog) {
  HWND list = Item(dialog, kOpenDialogFilesId);
  std::string text;
  if (StateOf(dialog).request.MultiSelect) {
    // The count is LB_ERR if the list cannot answer, and the clamp turns that into an empty
    // selection.
    std::vector<int> sel(size_t(std::max<LRESULT>(0, SendMessageW(list, LB_GETSELCOUNT, 0, 0))));
    SendMessageW(list, LB_GETSELITEMS, sel.size(), reinterpret_cast<LPARAM>(sel.data()));
    // Several names are quoted in the form TypedNames reads back, and the space after the last one
    // is removed. A single name goes in without quotes.
    for (int i : sel) text += (sel.size() > 1 ? "\"" + ListText(list, i) + "\" " : ListText(list, i));
    if (sel.size() > 1) text.pop_back();
  } else {
    text = ListText(list, SendMessageW(list, LB_GETCURSEL, 0, 0));
  }
  SetName(dialog, text);
}

void Command(HWND dialog, int id, WORD code) {
  Dialog& d = StateOf(dialog);
  switch (id) {
    // The notification code is not looked at for these two: Enter and Escape arrive with the same
    // ids as clicks on the buttons.
    case IDOK: Accept(dialog); return;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
    case kOpenDialogUpId:
      if (code == BN_CLICKED) Enter(dialog, ExtractFileDir(d.folder));
      return;
    case kOpenDialogFoldersId:
      if (code == LBN_DBLCLK) {
        HWND list = Item(dialog, id);
        const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (sel >= 0) Enter(dialog, IncludeTrailingPathDelimiter(d.folder) + ListText(list, sel));
      }
      return;
    case kOpenDialogFilesId:
      if (code == LBN_SELCHANGE) FilesPicked(dialog);
      if (code == LBN_DBLCLK) {
        // The edit is filled again before Accept, because Accept takes its names from the edit and
        // not from the list.
        FilesPicked(dialog);
        Accept(dialog);
      }
      return;
    case kOpenDialogFileTypeId:
      if (code == CBN_SELCHANGE) {
        // CB_GETCURSEL gives -1 when nothing is selected; the clamp keeps the index usable in
        // Masks.
        d.filterIndex = std::max(0, int(SendMessageW(Item(dialog, id), CB_GETCURSEL, 0, 0)));
        // A typed mask outranks the type, so it has to go or the new choice would have no effect.
        d.typedMask.clear();
        Fill(dialog);
      }
      return;
  }
}

// TRUE tells the dialog manager that the message was handled; with FALSE it carries on with its
// default handling. WM_COMMAND packs the control's id into the low word and the notification code
// into the high word.
intptr_t DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_SETFOCUS) {
    // Typing goes to the name at once, as in every open dialog, and replaces a name the
    // box still holds from the last time.
    SetDialogFocus(Item(dialog, kOpenDialogFileNameId));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  Command(dialog, LOWORD(wParam), HIWORD(wParam));
  return TRUE;
}

// One row of the layout: its rectangle is in client pixels, and its style is added to WS_CHILD and
// WS_VISIBLE.
struct Control {
  const char16_t* cls;
  const char16_t* text;
  DWORD style, exStyle;
  RECT r;
  int id;
};

// Creation order is the tab order, and a label's access key moves the focus to the control created
// after it. A label must therefore stay directly before its control in the table, as "File &name:"
// does before the edit.
void AddControls(HWND dialog, const OpenDialogRequest& request) {
  const bool multiSelect = request.MultiSelect;
  // LBS_NOTIFY is what makes the lists send the selection and double-click codes that Command
  // waits for.
  const DWORD list = WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  const Control controls[] = {
      {u"Static", u"Look &in:", SS_LEFT, 0, {10, 13, 70, 29}, 0xFFFF},
      {u"Static", u"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, {72, 13, 370, 29}, kOpenDialogFolderId},
      {u"Button", u"&Up", WS_TABSTOP, 0, {380, 8, 430, 30}, kOpenDialogUpId},
      {u"ListBox", u"", list | WS_GROUP, WS_EX_CLIENTEDGE, {10, 38, 160, 216}, kOpenDialogFoldersId},
      {u"ListBox", u"", list | (multiSelect ? LBS_EXTENDEDSEL : 0), WS_EX_CLIENTEDGE, {168, 38, 430, 216}, kOpenDialogFilesId},
      {u"Static", u"File &name:", SS_LEFT, 0, {10, 230, 92, 246}, 0xFFFF},
      {u"Edit", u"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, {95, 226, 345, 247}, kOpenDialogFileNameId},
      {u"Button", u"&Open", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {355, 225, 430, 248}, IDOK},
      {u"Static", u"Files of &type:", SS_LEFT, 0, {10, 258, 92, 274}, 0xFFFF},
      {u"ComboBox", u"", WS_TABSTOP | CBS_DROPDOWNLIST, 0, {95, 254, 345, 275}, kOpenDialogFileTypeId},
      {u"Button", u"Cancel", WS_TABSTOP, 0, {355, 253, 430, 276}, IDCANCEL},
      {u"Button", u"Open as &read-only", WS_TABSTOP | BS_AUTOCHECKBOX, 0, {95, 282, 345, 300}, kOpenDialogReadOnlyId},
  };
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const Control& c : controls) {
    if (c.id == kOpenDialogReadOnlyId && !request.ShowReadOnly) continue;
    HWND child = CreateWindowExW(c.exStyle, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.r.left, c.r.top,
                                 c.r.right - c.r.left, c.r.bottom - c.r.top, dialog,
                                 reinterpret_cast<HMENU>(intptr_t(c.id)), nullptr, nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

// Called once before the modal run, so the text is the folder the dialog starts in.
DialogInfo Describe(const Dialog& d) {
  DialogInfo info;
  info.Kind = "OpenDialog";
  info.Name = "#32770";
  info.Caption = d.request.Title;
  info.Text = d.folder;
  info.Choices = {{IDOK, "&Open"}, {IDCANCEL, "Cancel"}};
  return info;
}

}  // namespace

// Builds the window unseen, attaches the state, adds and fills the controls, and installs the
// dialog procedure last. The modal run returns after EndDialog, and the answer is then read from
// the state on this stack.
OpenDialogResult RunOpenDialog(const OpenDialogRequest& request) {
  RegisterDialogClass();
  RegisterSystemControlClasses();
  RegisterCommonControlClasses();
  // With 3 filters an index of 5 becomes 2 and -1 becomes 0. The inner max keeps the upper bound
  // at 0 for an empty list, since std::clamp needs bounds in order.
  Dialog d{request, request.Folder, std::clamp(request.FilterIndex, 0, std::max(0, int(request.Filters.size()) - 1)), {}, {}};

  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  RECT frame{0, 0, kClientWidth, kClientHeight + (request.ShowReadOnly ? kReadOnlyHeight : 0)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // AdjustWindowRectEx moves the left and top edges below zero, so the full size is the difference
  // of the edges. The window is then centred in the work area.
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  HWND owner = request.Owner ? GetAncestor(request.Owner, GA_ROOT) : nullptr;
  HWND dialog = CreateWindowExW(exStyle, MAKEINTATOMW(WC_DIALOG_ATOM), Utf8ToUtf16(request.Title).c_str(), style,
                                work.left + (work.right - work.left - width) / 2,
                                work.top + (work.bottom - work.top - height) / 2, width, height, owner, nullptr,
                                nullptr, nullptr);
  // Without a window the default result comes back, which the caller sees as Cancel.
  if (!dialog) return {};
  // Has to come before Fill, which finds its folder and masks through this pointer.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&d));
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  AddControls(dialog, request);
  if (request.ReadOnly) SendMessageW(Item(dialog, kOpenDialogReadOnlyId), BM_SETCHECK, BST_CHECKED, 0);
  HWND types = Item(dialog, kOpenDialogFileTypeId);
  for (const TFileFilter& f : request.Filters)
    SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.Description.c_str()));
  // The combo box has no CBS_SORT, so its positions match those in request.Filters and one index
  // serves both.
  SendMessageW(types, CB_SETCURSEL, WPARAM(d.filterIndex), 0);
  SetName(dialog, request.FileName);
  SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
  Fill(dialog);
  // Installed after the controls are filled, so notifications caused by the setup do not reach
  // Command.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
  RunModalDialog(dialog, Describe(d));
  DestroyWindow(dialog);
  // Accept stores the index together with the files; after Cancel the type last chosen still has
  // to be reported.
  if (!d.result.Chosen) d.result.FilterIndex = d.filterIndex;
  return d.result;
}

}  // namespace gui::detail
