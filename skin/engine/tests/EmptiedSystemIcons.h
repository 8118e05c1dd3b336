#pragma once
// The system's small-icon list emptied for the life of this object, and its images put back
// exactly afterwards (the list is the process's own and outlives every test).
#include "platform/win/shell/SystemIcons.h"
#include "platform/win/user/controls/ImageList.h"

namespace skin::testing {

class TEmptiedSystemIcons {
public:
  TEmptiedSystemIcons() : FSystem(win::SystemImageList(true)), FCount(win::ImageList_GetImageCount(FSystem)) {
    int cx = 0, cy = 0;
    win::ImageList_GetIconSize(FSystem, &cx, &cy);
    FSaved = win::ImageList_Create(cx, cy, win::ILC_COLOR32 | win::ILC_MASK, FCount, 0);
    win::ImageList_SetImageCount(FSaved, win::UINT(FCount));
    for (int i = 0; i < FCount; ++i) win::ImageList_Copy(FSaved, i, FSystem, i, win::ILCF_MOVE);
    win::ImageList_RemoveAll(FSystem);
  }
  ~TEmptiedSystemIcons() {
    win::ImageList_SetImageCount(FSystem, win::UINT(FCount));
    for (int i = 0; i < FCount; ++i) win::ImageList_Copy(FSystem, i, FSaved, i, win::ILCF_MOVE);
    win::ImageList_Destroy(FSaved);
  }
  TEmptiedSystemIcons(const TEmptiedSystemIcons&) = delete;
  TEmptiedSystemIcons& operator=(const TEmptiedSystemIcons&) = delete;

private:
  win::HIMAGELIST FSystem;
  int FCount;
  win::HIMAGELIST FSaved = nullptr;
};

}  // namespace skin::testing
