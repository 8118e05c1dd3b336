#pragma once
// The file-open dialog component. Execute shows a modal "#32770" dialog of the system's own:
// the folder being looked in with an Up button, its folders (".." first) and its files as
// filtered by the chosen "Files of type", a "File name:" edit, Open and Cancel, and (unless
// ofHideReadOnly) an "Open as read-only" box that sets ofReadOnly.
//
// Answering it in a test (win::SetDialogResponder): the responder is asked once the dialog
// waits, with Kind "OpenDialog", Caption the title, Text the folder shown, and the choices
// IDOK ("&Open") and IDCANCEL ("Cancel"). Answering IDCANCEL cancels. Answering IDOK works
// as pressing Open does: with what the "File name:" edit holds, so type or set a name
// into GetDlgItem(window, kOpenDialogFileNameId) first (a name relative to the folder shown,
// or a full path; a folder's name opens that folder instead). Or answer nothing and drive
// the dialog with injected mouse and keys like a person: double-click a folder or file in
// the lists, pick a type in the combo box, press Enter or Escape. With a responder that
// answers nothing and no input, the dialog waits, as it would for a person.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/rtl/TypInfo.h"

namespace gui {

QUORVEX_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
             ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
             ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
             ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
             ofForceShowHidden)
using TOpenOptions = TSet<TOpenOption, 32>;

// The dialog's controls, for tests and responders.
inline constexpr int kOpenDialogFileNameId = 0x0480, kOpenDialogFilesId = 0x0460, kOpenDialogFoldersId = 0x0461,
                     kOpenDialogFileTypeId = 0x0470, kOpenDialogFolderId = 0x0440, kOpenDialogUpId = 0x0441,
                     kOpenDialogReadOnlyId = 0x0410;

// One "Files of type" entry: its description and its masks ("*.bmp", "*gif").
struct TFileFilter {
  std::string Description;
  std::vector<std::string> Masks;
};

// "description|masks|description|masks...": masks are separated by ';' and trimmed; a
// description without masks (a trailing odd part) is dropped.
std::vector<TFileFilter> ParseFilter(std::string_view Filter);
// Whether a file name matches a mask by the rules of directory searches (win::FileMask):
// '*' and '?' wildcards, case-insensitive, "*.*" matches every name, and "*gif" matches
// "x.gif" and "xgif".
bool MatchesMask(std::string_view FileName, std::string_view Mask);

class TOpenDialog : public TComponent {
  QUORVEX_CLASS(TOpenDialog, TComponent)

public:
  explicit TOpenDialog(TComponent* AOwner = nullptr);
  ~TOpenDialog() override;

  // True with FileName (a full path) and Files set when the user chose; false on Cancel.
  virtual bool Execute();

  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value);  // a leading '.' is dropped
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // Every file chosen (one unless ofAllowMultiSelect), full paths.
  TStrings* Files() const { return FFiles.get(); }
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  // 1-based; the entry the dialog starts with and the one the user left it on.
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  TNotifyEvent OnShow;   // the dialog is about to show
  TNotifyEvent OnClose;  // the dialog has closed

  QUORVEX_PUBLISHED_DECL

private:
  std::string FDefaultExt, FFileName, FFilter, FInitialDir, FTitle;
  std::unique_ptr<TStringList> FFiles;
  int FFilterIndex = 1;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

}  // namespace gui
