#pragma once
// The finder's main window: the reference picture, the folder picker, the level of allowed
// difference, the result list and the two previews, and the search behind "Find".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "explorer/VirtualExplorerTree.h"
#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/controls/XPMan.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/forms/OpenDialog.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/rtl/Timer.h"

namespace app {

// What "Find" answers while no reference is open, in the words of the window's first step.
inline constexpr const char* NoReferenceMessage = "Open Image with Compare first";

class TSimilarForm : public gui::TForm {
  QUORVEX_CLASS(TSimilarForm, gui::TForm)

public:
  using TForm::TForm;
  ~TSimilarForm() override;

  gui::TLabel* Label9 = nullptr;
  gui::TLabel* Label2 = nullptr;
  gui::TPanel* Panel1 = nullptr;
  gui::TImage* Image1 = nullptr;
  vet::TVirtualExplorerTree* Tree1 = nullptr;
  gui::TLabel* Label8 = nullptr;
  gui::TLabel* Label7 = nullptr;
  gui::TLabel* Label6 = nullptr;
  gui::TPanel* Panel3 = nullptr;
  gui::TLabel* Label3 = nullptr;
  gui::TBitBtn* BitBtn1 = nullptr;
  gui::TLabel* Label4 = nullptr;
  gui::TComboBox* ComboBox3 = nullptr;
  gui::TCheckBox* CheckBox1 = nullptr;
  gui::TLabel* Label5 = nullptr;
  gui::TBitBtn* BitBtn2 = nullptr;
  gui::TBitBtn* BitBtn3 = nullptr;
  gui::TLabel* Label1 = nullptr;
  gui::TPanel* Panel2 = nullptr;
  gui::TImage* Image2 = nullptr;
  gui::TListView* ListView1 = nullptr;
  gui::TProgressBar* ProgressBar1 = nullptr;
  gui::TTimer* Timer1 = nullptr;
  gui::TOpenDialog* OpenDialog1 = nullptr;
  gui::TImageList* ImageList2 = nullptr;
  gui::TXPManifest* XPManifest1 = nullptr;
  gui::TMainMenu* MainMenu1 = nullptr;
  gui::TMenuItem* About1 = nullptr;

  void FormShow(gui::TObject* Sender);
  void FormClose(gui::TObject* Sender, gui::TCloseAction& Action);
  void FormCloseQuery(gui::TObject* Sender, bool& CanClose);
  void BitBtn1Click(gui::TObject* Sender);
  void BitBtn2Click(gui::TObject* Sender);
  void BitBtn3Click(gui::TObject* Sender);
  void Tree1Change(gui::TObject* Sender, vet::PVirtualNode Node);
  void Timer1Timer(gui::TObject* Sender);
  void ListView1Click(gui::TObject* Sender);
  void About1Click(gui::TObject* Sender);

  // The comparison of one candidate with the reference at the chosen level: sets
  // ImageMatched, then lets the message loop run once.
  void CompareBitmaps(gui::TBitmap& Reference, gui::TBitmap& Candidate);

  // The finder state, which lives from the first show until the window closes.
  gui::TBitmap* ReferenceBitmap() const { return FState ? &FState->ReferenceBitmap : nullptr; }
  gui::TBitmap* CandidateBitmap() const { return FState ? &FState->CandidateBitmap : nullptr; }
  gui::TStringList* ScanFileList() const { return FState ? &FState->ScanFileList : nullptr; }
  bool Searching() const { return FSearching; }

  // A folder the last search could not list, and the system's errno that said why. It added
  // nothing to the search; a message box at the search's end tells the user how many there
  // were and names the first.
  struct TUnlistedFolder {
    std::string Path;
    int Error = 0;
    bool operator==(const TUnlistedFolder&) const = default;
  };
  const std::vector<TUnlistedFolder>& UnlistedFolders() const { return FUnlistedFolders; }

  QUORVEX_PUBLISHED_DECL

private:
  struct TFinderState {
    TFinderState();
    gui::TBitmap ReferenceBitmap;
    gui::TBitmap CandidateBitmap;
    gui::TStringList ScanFileList;
  };
  class TSearch;

  void SetSearchingLook(bool Searching);

  std::unique_ptr<TFinderState> FState;
  std::vector<TUnlistedFolder> FUnlistedFolders;
  uint8_t ImageMatched = 0;
  uint8_t BreakRequested = 0;
  bool FSearching = false;
  // A close asked for during a search: refused, and carried out once the search has ended.
  bool FCloseRequested = false;
};

extern TSimilarForm* SimilarForm;

}  // namespace app
