/*
 * Creates the library's global helper objects at start-up and frees them at the end. The pointers
 * own their objects and creation has no guard, so initialising twice without finalising between
 * would lose the first set.
 */
#include "shell/CommonObjects.h"

#include "platform/gui/graphics/GraphicsObjects.h"
#include "shell/MemoryStreamHelper.h"
#include "shell/PIDLManager.h"
#include "shell/SysImages.h"
#include "shell/drawing/CheckBounds.h"
#include "shell/drawing/MarlettGlyphs.h"

namespace shell {

namespace {

template <class T>
void FreeAndNil(T*& object) {
  // Deleting nil does nothing, so finalising before initialising is harmless for these pointers.
  delete object;
  object = nullptr;
}

}  // namespace

void InitCommonObjectsUnit() {
  BindShellPIDLFunctions();
  MemoryStreamHelper = new TCommonMemoryStreamHelper;
  MarlettFont = new gui::TFont;
  MarlettFont->SetName("marlett");
  CheckBoundManager = new TCommonCheckBoundManager;
  PIDLMgr = new TCommonPIDLManager;
}

void FinalizeCommonObjectsUnit() {
  UnbindShellPIDLFunctions();
  FreeAndNil(MemoryStreamHelper);
  FreeAndNil(CheckBoundManager);
  FreeAndNil(MarlettFont);
  FreeSystemImageLists();
  FreeAndNil(PIDLMgr);
}

}  // namespace shell
