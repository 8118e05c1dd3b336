#pragma once
// Internal: the open dialog's window, apart from the component that configures it.
#include <string>
#include <vector>

#include "platform/gui/forms/OpenDialog.h"
#include "platform/win/Types.h"

namespace gui::detail {

struct OpenDialogRequest {
  win::HWND Owner = nullptr;
  std::string Title;
  std::vector<TFileFilter> Filters;
  int FilterIndex = 0;  // 0-based
  std::string Folder;   // where it starts (an existing folder)
  std::string FileName; // shown in the edit at first
  std::string DefaultExt;
  bool MultiSelect = false, FileMustExist = false, PathMustExist = false, ShowHidden = false;
  bool ShowReadOnly = false, ReadOnly = false;  // the "Open as read-only" box and its start
};

struct OpenDialogResult {
  bool Chosen = false;
  std::vector<std::string> Files;  // full paths
  int FilterIndex = 0;
  bool ReadOnly = false;
};

OpenDialogResult RunOpenDialog(const OpenDialogRequest& Request);

}  // namespace gui::detail
