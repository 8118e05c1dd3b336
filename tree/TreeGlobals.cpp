/*
 * Sets up, refreshes and releases the state that all trees of the process share. Module start
 * makes the lock and blank globals; the setup then reads the Windows version, starts OLE, fills
 * the image lists, raises the timer resolution, and registers cursors and clipboard formats. Flags
 * record which system calls succeeded, so the release undoes just those and can also clean up
 * after a setup that failed half way. Callers have to run the setup only once, since it does not
 * test SetUp itself.
 */
#include "tree/TreeGlobals.h"

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/Cursor.h"
#include "tree/ClipboardFormatNames.h"
#include "tree/StringTree.h"
#include "tree/core/Accessibility.h"
#include "tree/core/AlphaBlend.h"
#include "tree/core/CheckImages.h"
#include "tree/dragdrop/TreeClipboardFormats.h"

namespace vt {
using namespace gui;

namespace {

TTreeGlobals globals;
TCriticalSection* conversionLock = nullptr;

// The lists filled from resource strips, with the resource and whether its colours follow
// the desktop's.
struct StripList {
  TCustomImageList* TTreeGlobals::*List;
  const char* Resource;
  bool MapColors;
};
// XPImages is the one list that keeps its own colours, so a change of the system colours reloads
// the other six.
constexpr StripList kStrips[] = {
    {&TTreeGlobals::LightCheckImages, "VT_CHECK_LIGHT", true}, {&TTreeGlobals::DarkCheckImages, "VT_CHECK_DARK", true},
    {&TTreeGlobals::LightTickImages, "VT_TICK_LIGHT", true},   {&TTreeGlobals::DarkTickImages, "VT_TICK_DARK", true},
    {&TTreeGlobals::FlatImages, "VT_FLAT", true},              {&TTreeGlobals::XPImages, "VT_XP", false},
    {&TTreeGlobals::UtilityImages, "VT_UTILITIES", true}};

// A list added to TTreeGlobals must be entered here too, or FreeLists leaves it allocated.
constexpr TCustomImageList* TTreeGlobals::*kAllLists[] = {
    &TTreeGlobals::LightCheckImages, &TTreeGlobals::DarkCheckImages,  &TTreeGlobals::LightTickImages,
    &TTreeGlobals::DarkTickImages,   &TTreeGlobals::FlatImages,       &TTreeGlobals::XPImages,
    &TTreeGlobals::UtilityImages,    &TTreeGlobals::SystemCheckImages, &TTreeGlobals::SystemFlatCheckImages};

TCustomImageList* NewStripList(TColorDepth Depth) {
  auto* list = new TImageList();
  list->SetColorDepth(Depth);
  list->SetMasked(true);
  return list;
}

void FreeLists() {
  for (auto member : kAllLists) {
    delete (globals.*member);
    // Null again, so a second release or a new setup finds no stale pointer.
    globals.*member = nullptr;
  }
}

}  // namespace

TTreeGlobals& TreeGlobals() { return globals; }
TCriticalSection* ImageConversionLock() { return conversionLock; }

void SetupTreeGlobals() {
  globals.SetUp = true;
  globals.MMXAvailable = ProcessorHasMMX();
  // GetVersion packs the major version into the lowest byte and the minor into the next: 0x0105
  // gives 5 and 1, which sets IsWinXP. The top bit is clear on NT systems.
  const win::DWORD version = win::GetVersion();
  const int major = int(version & 0xFF), minor = int((version >> 8) & 0xFF);
  globals.IsWinNT = (version & 0x80000000u) == 0;
  globals.IsWin2K = major == 5 && minor == 0;
  globals.IsWinXP = major == 5 && minor == 1;
  globals.IsWinVistaOrAbove = major >= 6;

  // S_FALSE, returned when OLE was already started on this thread, counts as success too and needs
  // its own OleUninitialize.
  globals.NeedToUnitialize = win::SUCCEEDED(win::OleInitialize(nullptr));
  globals.CF_VTREFERENCE = win::RegisterClipboardFormatA(std::string(CFNameVirtualTreeReference).c_str());

  const TColorDepth depth = globals.IsWinNT ? cd32Bit : cd16Bit;
  try {
    for (const StripList& strip : kStrips) {
      globals.*strip.List = NewStripList(depth);
      LoadImageStrip(globals.*strip.List, strip.Resource, strip.MapColors);
    }
    CreateSystemCheckImageSet(globals.SystemCheckImages, depth, false);
    CreateSystemCheckImageSet(globals.SystemFlatCheckImages, depth, true);
  } catch (...) {
    // Lists not made yet are still null and the timer flag is still false, so the release can run
    // from any point of the loop.
    ReleaseTreeGlobals();
    throw;
  }

  globals.TimerPeriodSet = win::timeBeginPeriod(1) == win::TIMERR_NOERROR;

  // Without a Screen object there is nothing to hold the cursors, and the rest of the setup goes
  // on.
  if (Screen) {
    Screen->SetCursors(crHeaderSplit, win::LoadCursorA(HInstance, "VT_HEADERSPLIT"));
    Screen->SetCursors(crVertSplit, win::LoadCursorA(HInstance, "VT_VERTSPLIT"));
  }

  const TClass base = TBaseVirtualTree::StaticClass(), strings = TCustomVirtualStringTree::StaticClass();
  globals.CF_VIRTUALTREE = RegisterTreeClipboardFormat(CFNameVirtualTreeData, base, 50);
  globals.CF_HTML = RegisterTreeClipboardFormat(CFNameHTML, strings, 80);
  globals.CF_VRTFNOOBJS = RegisterTreeClipboardFormat(CFNameRTFWithoutObjects, strings, 84);
  globals.CF_VRTF = RegisterTreeClipboardFormat(CFNameRTF, strings, 85);
  globals.CF_CSV = RegisterTreeClipboardFormat(CFNameCSV, strings, 90);
  RegisterTreeClipboardFormatId(win::CF_UNICODETEXT, strings, 95);
  RegisterTreeClipboardFormatId(win::CF_TEXT, strings, 100);
}

void ReloadMappedImageStrips() {
  if (!globals.SetUp) return;
  for (const StripList& strip : kStrips)
    if (strip.MapColors && globals.*strip.List) LoadImageStrip(globals.*strip.List, strip.Resource, true);
}

// Undoes only what the start-up did: one that failed half way may not have set the period.
void ReleaseTreeGlobals() {
  if (globals.TimerPeriodSet) win::timeEndPeriod(1);
  globals.TimerPeriodSet = false;
  FreeLists();
  if (globals.NeedToUnitialize) win::OleUninitialize();
  globals.NeedToUnitialize = false;
  globals.SetUp = false;
}

const TModule TreeControlModule{"TreeControl",
                                [] {
                                  conversionLock = new TCriticalSection();
                                  globals = {};
                                },
                                [] {
                                  // A process that never made a tree has no setup to undo. The
                                  // lock is deleted last, so it still exists while the shared
                                  // structures are taken down.
                                  if (globals.SetUp) ReleaseTreeGlobals();
                                  InternalClipboardFormats().Clear();
                                  FinalizeAccessibility();
                                  delete conversionLock;
                                  conversionLock = nullptr;
                                }};

}  // namespace vt
