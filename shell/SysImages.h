#pragma once
// Image lists that show the system's image lists of shell item icons: shared, never
// destroyed, drawn transparently.
#include "platform/gui/controls/ImgList.h"
#include "platform/win/com/Guid.h"

namespace shell {

// 0 small, 1 large, 2 extra large, 3 jumbo (the last two fall back to the large list where
// the system has none).
enum TSysImageListSize : uint8_t { sisSmall = 0, sisLarge = 1, sisExtraLarge = 2, sisJumbo = 3 };

class TCommonSysImages : public gui::TImageList {
  QUORVEX_CLASS(TCommonSysImages, gui::TImageList)

public:
  explicit TCommonSysImages(gui::TComponent* AOwner = nullptr);

  TSysImageListSize ImageKind() const { return FImageKind; }
  void SetImageKind(TSysImageListSize Value);
  // Takes the system list of the kind anew.
  void Reload();
  void Flush() { Reload(); }

private:
  TSysImageListSize FImageKind = sisSmall;
};

// The singletons, made on first use and freed by the common objects' finalisation.
TCommonSysImages* SmallSysImages();
TCommonSysImages* LargeSysImages();
// Reloads each singleton that exists.
void RefreshSystemImageLists();
void FreeSystemImageLists();

// The shell's list of that index (export ordinal 727 of shell32); E_NOTIMPL where there is
// none.
win::HRESULT ShellGetImageList(int Index, win::REFIID IID, void** List);

}  // namespace shell
