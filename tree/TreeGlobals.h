#pragma once
// What all trees of the process share: the OS facts, OLE, the "Virtual Tree Reference"
// clipboard format, the nine check image lists, the split cursors, the timer resolution and
// the lock that serialises turning resource strips into image lists. The module start makes
// the lock; the first tree sets the rest up once; the module end releases it.
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/Threads.h"

namespace vt {

// A thin lock object, as the tree's shared structures use it.
class TCriticalSection : public gui::TObject {
  QUORVEX_CLASS(TCriticalSection, gui::TObject)

public:
  void Enter() { FSection.Enter(); }
  void Leave() { FSection.Leave(); }

private:
  gui::TCriticalSection FSection;
};

// Screen cursors the tree installs: the header's column splitter and the height splitter.
inline constexpr int crHeaderSplit = 63, crVertSplit = 62;

struct TTreeGlobals {
  bool SetUp = false;
  bool MMXAvailable = false;
  bool IsWinNT = false, IsWin2K = false, IsWinXP = false, IsWinVistaOrAbove = false;
  bool NeedToUnitialize = false;  // OleInitialize succeeded here
  bool TimerPeriodSet = false;    // timeBeginPeriod(1) succeeded here
  // No hint window around to animate: set at start and when one is destroyed or a tree's
  // window ends while its hint animates; cleared when one is made or hidden.
  bool StopHintAnimations = true;
  win::UINT CF_VTREFERENCE = 0;
  // The ids of the tree's own registered formats.
  win::WORD CF_VIRTUALTREE = 0, CF_HTML = 0, CF_VRTF = 0, CF_VRTFNOOBJS = 0, CF_CSV = 0;
  gui::TCustomImageList* LightCheckImages = nullptr;
  gui::TCustomImageList* DarkCheckImages = nullptr;
  gui::TCustomImageList* LightTickImages = nullptr;
  gui::TCustomImageList* DarkTickImages = nullptr;
  gui::TCustomImageList* FlatImages = nullptr;
  gui::TCustomImageList* XPImages = nullptr;
  gui::TCustomImageList* UtilityImages = nullptr;
  gui::TCustomImageList* SystemCheckImages = nullptr;
  gui::TCustomImageList* SystemFlatCheckImages = nullptr;
};

TTreeGlobals& TreeGlobals();
TCriticalSection* ImageConversionLock();

// Run by the first tree's constructor.
void SetupTreeGlobals();
// The strips whose colours follow the desktop's, loaded again after the system colours changed.
void ReloadMappedImageStrips();
// Run when the module ends, if the structures were set up.
void ReleaseTreeGlobals();

// The module-list entry: makes the lock at start; releases the globals, the clipboard
// format list and the lock at the end.
extern const gui::TModule TreeControlModule;

}  // namespace vt
