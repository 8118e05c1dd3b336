#pragma once
// TVETColors: the explorer tree's four text colours (compressed files, folders, files,
// encrypted items), one indexed accessor pair behind every property.
#include <array>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TVETColors : public gui::TPersistent {
  QUORVEX_CLASS(TVETColors, gui::TPersistent)

public:
  static constexpr int Count = 4;
  static constexpr std::array<gui::TColor, Count> Defaults = {0xFF0000, 0, 0, 0x8000};
  explicit TVETColors(TCustomVirtualExplorerTree* AOwner) : FOwner(AOwner) {}

  gui::TColor GetColorByIndex(int Index) const { return FColors[size_t(Index)]; }
  // Stores the colour and repaints the owner tree.
  void SetColorByIndex(int Index, gui::TColor Value);
  // From another TVETColors the four colours, without repainting; anything else as the class
  // library assigns.
  void Assign(const gui::TPersistent* Source) override;

#define QUORVEX_VET_COLOR(Name, Index)                        \
  gui::TColor Name() const { return GetColorByIndex(Index); } \
  void Set##Name(gui::TColor Value) { SetColorByIndex(Index, Value); }
  QUORVEX_VET_COLOR(CompressedTextColor, 0)
  QUORVEX_VET_COLOR(FolderTextColor, 1)
  QUORVEX_VET_COLOR(FileTextColor, 2)
  QUORVEX_VET_COLOR(EncryptedTextColor, 3)
#undef QUORVEX_VET_COLOR

  QUORVEX_PUBLISHED_DECL

protected:
  // To another TVETColors the four colours; to anything else nothing.
  void AssignTo(gui::TPersistent* Dest) const override;
  const gui::TPersistent* GetOwner() const override;

private:
  TCustomVirtualExplorerTree* FOwner;
  std::array<gui::TColor, Count> FColors = Defaults;
};

}  // namespace vet
