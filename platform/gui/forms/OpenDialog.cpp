/*
 * Turns a dialog component's properties into one request, runs the modal window with it and copies
 * the answer back into the properties. Execute fills the request first, then calls OnShow,
 * RunOpenDialog and OnClose in that order, so the window works from a copy and knows nothing of
 * the component. ParseFilter supplies the request's file types, and MatchesMask is the test the
 * window applies to names when it lists a folder. The filter index is 1-based in the component but
 * 0-based in the request and the result.
 */
#include "platform/gui/forms/OpenDialog.h"

#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/forms/OpenDialogWindow.h"
#include "platform/win/kernel/FileMask.h"
#include "platform/win/user/Input.h"

namespace gui {
namespace {

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<TFileFilter> ParseFilter(std::string_view Filter) {
  std::vector<std::string_view> parts;
  for (size_t at = 0; at <= Filter.size();) {
    const size_t bar = std::min(Filter.find('|', at), Filter.size());
    parts.push_back(Filter.substr(at, bar - at));
    at = bar + 1;
  }
  std::vector<TFileFilter> filters;
  // Parts pair up as description and masks: "Bitmaps|*.bmp; *.dib|All" splits into three parts and
  // gives one entry with the masks "*.bmp" and "*.dib"; the unpaired "All" ends the loop.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter f{std::string(parts[i]), {}};
    for (size_t at = 0; at <= parts[i + 1].size();) {
      const size_t semi = std::min(parts[i + 1].find(';', at), parts[i + 1].size());
      if (const std::string_view mask = Trim(parts[i + 1].substr(at, semi - at)); !mask.empty()) f.Masks.emplace_back(mask);
      at = semi + 1;
    }
    if (!f.Masks.empty()) filters.push_back(std::move(f));
  }
  return filters;
}

bool MatchesMask(std::string_view FileName, std::string_view Mask) { return win::FileMask(Mask).Matches(FileName); }

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetDefaultExt(const std::string& Value) {
  // One dot is removed, so ".txt" is kept as "txt"; the window puts the dot back when it appends
  // the extension.
  FDefaultExt = !Value.empty() && Value[0] == '.' ? Value.substr(1) : Value;
}

bool TOpenDialog::Execute() {
  detail::OpenDialogRequest request;
  request.Owner = win::GetActiveWindow();
  request.Title = FTitle.empty() ? "Open" : FTitle;
  request.Filters = ParseFilter(FFilter);
  request.FilterIndex = FFilterIndex - 1;
  // Start in the initial folder, else the folder of the file name, else the current one.
  const std::string fileDir = ExtractFileDir(FFileName);
  request.Folder = !FInitialDir.empty() && DirectoryExists(ExpandFileName(FInitialDir)) ? ExpandFileName(FInitialDir)
                   : !fileDir.empty() && DirectoryExists(ExpandFileName(fileDir))       ? ExpandFileName(fileDir)
                                                                                        : GetCurrentDir();
  request.Folder = ExcludeTrailingPathDelimiter(request.Folder);
  request.FileName = ExtractFileName(FFileName);
  request.DefaultExt = FDefaultExt;
  request.MultiSelect = FOptions.Contains(ofAllowMultiSelect);
  request.FileMustExist = FOptions.Contains(ofFileMustExist);
  request.PathMustExist = FOptions.Contains(ofPathMustExist);
  request.ShowHidden = FOptions.Contains(ofForceShowHidden);
  request.ShowReadOnly = !FOptions.Contains(ofHideReadOnly);
  request.ReadOnly = FOptions.Contains(ofReadOnly);
  // The request is already filled here, so properties that a handler changes now do not reach this
  // run.
  OnShow(this);
  const detail::OpenDialogResult result = detail::RunOpenDialog(request);
  // The type the user left selected is kept after Cancel too. Without filters there was nothing to
  // select, so the index stays as it was.
  if (!request.Filters.empty()) FFilterIndex = result.FilterIndex + 1;
  if (result.Chosen) {
    // Cancel skips this block and leaves the previous FileName and Files in place.
    FFiles->Clear();
    for (const std::string& f : result.Files) FFiles->Add(f);
    FFileName = result.Files.empty() ? std::string() : result.Files.front();
    if (request.ShowReadOnly) result.ReadOnly ? FOptions.Include(ofReadOnly) : FOptions.Exclude(ofReadOnly);
  }
  OnClose(this);
  return result.Chosen;
}

QUORVEX_PUBLISHED_DEF(TOpenDialog, QUORVEX_PROPERTY(DefaultExt), QUORVEX_PROPERTY(FileName), QUORVEX_PROPERTY(Filter),
                                   QUORVEX_PROPERTY(FilterIndex).Default(1), QUORVEX_PROPERTY(InitialDir),
                                   QUORVEX_PROPERTY(Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}),
                                   QUORVEX_PROPERTY(Title), QUORVEX_EVENT(OnShow), QUORVEX_EVENT(OnClose))

}  // namespace gui
