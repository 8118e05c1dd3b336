#pragma once
// TsSkinManager: the component that owns a skin. The first one made in the process becomes
// the default manager, which forms and controls that name none use.
//
// A skin is chosen by name: the packed file "<skin folder>/<name>.asz", else the folder
// "<skin folder>/<name>/" holding "Options.dat", else the stored skin of that name, else the
// first stored skin; with none of these the skin is removed. A skin is always read into a
// copy aside and takes the place of the current one only when it has loaded completely, so a
// failed load leaves the current skin, its name and its arrays as they were.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/SkinShared.h"
#include "platform/gui/Component.h"
#include "platform/gui/StringList.h"
#include "platform/win/user/CopyData.h"
#include "skin/engine/AnimEffects.h"
#include "skin/engine/SkinData.h"

namespace skin {

// A skin kept inside the manager: its name and the bytes of its packed file.
struct TsStoredSkinData {
  std::string Name;
  std::string Data;
};

class TsSkinManager : public gui::TComponent, public graphics::TsMasterBitmapOwner {
  QUORVEX_CLASS(TsSkinManager, gui::TComponent)

public:
  explicit TsSkinManager(gui::TComponent* AOwner = nullptr);
  ~TsSkinManager() override;

  TacSkinEffects* Effects() const { return FEffects.get(); }
  TacAnimEffects* AnimEffects() const { return FAnimEffects.get(); }

  // The loaded skin; empty arrays while none is loaded.
  const TsSkinArrays& Skin() const { return FSkin; }
  TsSkinData& SkinData() { return FSkin.Data; }
  gui::TBitmap* MasterBitmap() const override { return FSkin.MasterBitmap.get(); }

  bool Active() const { return FActive; }
  // True loads the skin again by name; false removes it.
  void SetActive(bool Value);
  const std::string& SkinName() const { return FSkinName; }
  // Loads the skin. A load error is shown in an error box and changes nothing.
  void SetSkinName(std::string_view Value);
  const std::string& SkinDirectory() const { return FSkinDirectory; }
  // Stored; the skin data's folder becomes the resolved folder (the skin is not reloaded).
  void SetSkinDirectory(std::string_view Value);
  // The skin folder made absolute: "../" below the program folder's parent, "./" and names
  // without a folder below the program folder; "/...", "\\..." and drive paths as they stand.
  std::string ResolveSkinDirectory() const;

  // The names of the stored skins, then (mode 0 or 2) the sub-folders of the skin folder that
  // hold "Options.dat" and (mode 1 or 2) its ".asz" files without that extension; names
  // starting with "." are left out. The list is sorted; FirstName is the first name found.
  void ListSkinNames(gui::TStrings* List, int Mode, std::string& FirstName) const;
  // A skin above version 7.99 gets a notice; at design time one below 6 gets another instead.
  void CheckSkinVersion(const TsSkinData& Data, std::string_view Name) const;

  // Applies a skin sent by the skin editor as the data block of WM_COPYDATA: the marker
  // 0xA400, the skin name (128 bytes), the skin folder (513) and the options text (30,001),
  // each text ending at its first zero or with its field. Only a block of exactly that size
  // with the marker is taken; it answers 1, anything else 0 with nothing changed. From then
  // on a skin folder wins over a packed file of the same name.
  win::LRESULT ApplyEditorData(const win::COPYDATASTRUCT* Data);

  // INI lines of sections the application adds to every skin that lacks them. Spaces are
  // removed from every line but comments; the skin is then loaded again.
  void SetCommonSections(const gui::TStrings* Lines);
  const gui::TStringList& CommonSections() const { return FCommonSections; }

  std::vector<TsStoredSkinData>& InternalSkins() { return FInternalSkins; }
  int IndexOfStoredSkin(std::string_view Name) const;

private:
  // Reads the named skin into Staging; false when no source has it.
  bool LoadByName(std::string& Name, TsSkinArrays& Staging);
  void RemoveSkin();

  std::unique_ptr<TacSkinEffects> FEffects;
  std::unique_ptr<TacAnimEffects> FAnimEffects;
  TsSkinArrays FSkin;
  std::vector<TsStoredSkinData> FInternalSkins;
  std::string FSkinName;
  std::string FSkinDirectory = "c:\\Skins";
  gui::TStringList FCommonSections;
  const std::string* FEditorOptions = nullptr;  // the editor's text while it is applied
  bool FActive = true;
};

// nil while no manager exists.
extern TsSkinManager* DefaultManager;

}  // namespace skin
