#pragma once
// TsSkinManager: the component that owns a skin. The first one made in the process becomes
// the default manager, which forms and controls that name none use.
//
// A skin is chosen by name: the packed file "<skin folder>/<name>.asz", else the folder
// "<skin folder>/<name>/" holding "Options.dat", else the stored skin of that name, else the
// first stored skin; with none of these the skin is removed. A skin is always read into a
// copy aside and takes the place of the current one only when it has loaded completely (its
// shadow templates made too), so a failed load leaves the current skin, its name, its arrays
// and its shadow templates as they were.
//
// Implemented: skins from folders, packed files and stored skins, their sections, masks,
// patterns and general data, hue and saturation changes, skinned menus and animations. Not
// here (skin/README.md): skins of its own (a program brings them), desktop composition and
// visual styles (the platform has neither).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/SkinShared.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/win/user/CopyData.h"
#include "platform/win/user/Hooks.h"
#include "skin/engine/animations/AnimEffects.h"
#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/StoredSkins.h"
#include "skin/engine/data/ThirdPartyList.h"
#include "skin/engine/menus/MenuSupport.h"

namespace gui {
class TMenuItem;
}

namespace skin {

class TsSkinManager;
class TsSkinableMenus;
// Asked for the extra line of the pop-up level whose first item is FirstItem: its section, its
// caption, a glyph drawn into the empty Glyph, and whether it shows.
using TacGetExtraLineData = gui::TEvent<void(gui::TMenuItem* FirstItem, std::string& SkinSection, std::string& Caption,
                                             gui::TBitmap* Glyph, bool& LineVisible)>;
// The first manager made, or the one made default through IsDefault; nil while none exists.
extern TsSkinManager* DefaultManager;
// Set for the rest of the process once the skin editor has sent a skin (ApplyEditorData).
extern bool EditorDataReceived;

inline constexpr const char* DefaultSkinDirectory = "c:\\Skins";
// A skin whose extended-border image has a negative width or height (its frame's, from
// EXBORDER's rectangle and state count) is refused.
inline constexpr const char* sExtBorderNegative = "The skin's EXBORDER image has a negative size: %d x %d";

// Which windows the dialog hook and the control adapters skin.
QUORVEX_ENUM(TacSkinningRule, srStdForms, srStdDialogs, srThirdParty)
using TacSkinningRules = gui::TSet<TacSkinningRule, 8>;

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
  // True while the loaded skin is being removed (SMC_REMOVESKIN on its way).
  bool RemovingSkin() const { return FRemovingSkin; }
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
  void SetCommonSections(gui::TStrings* Lines);
  gui::TStringList* CommonSections() const { return FCommonSections.get(); }

  TsStoredSkins* InternalSkins() const { return FInternalSkins.get(); }
  // The loaded skin's version with "." as separator, "N/A" while no skin is loaded.
  std::string SkinInfo() const;
  void SetSkinInfo(std::string_view) {}
  std::string Version() const { return "7.2"; }
  void SetVersion(std::string_view) {}

  bool ExtendedBorders() const { return FExtendedBorders; }
  // A change rebuilds the shadow templates, reloads the skin and repaints every form.
  void SetExtendedBorders(bool Value);
  // Extended borders are wanted and layered windows can draw them.
  bool GetExtendedBorders() const;
  bool SkinnedPopups() const { return FSkinnedPopups; }
  // A change to true lets the default manager's menus follow the skin again.
  void SetSkinnedPopups(bool Value);
  // The menu skinning of this manager, and its settings.
  TsSkinableMenus* Menus() const { return FMenus.get(); }
  TacMenuSupport* MenuSupport() const { return FMenuSupport.get(); }
  bool IsDefault() const { return DefaultManager == this; }
  // True makes this manager the default one and tells every form of its skin again.
  void SetIsDefault(bool Value);
  // The skin is recoloured after every load: its hue rotated by HueOffset degrees, then its
  // saturation changed by Saturation (taken modulo 101). A change reloads and repaints.
  int Saturation() const { return FSaturation; }
  void SetSaturation(int Value);
  int HueOffset() const { return FHueOffset; }
  void SetHueOffset(int Value);

  // Tells every form and control that the skin was loaded (SMC_NEWSKIN); with Animate the
  // forms are locked first and fade to the new look afterwards. Nothing while streaming.
  void BroadcastSkinLoaded(bool Animate);
  // Tells every form and control that the skin is gone (SMC_REMOVESKIN) and empties it.
  void BroadcastSkinRemoved();
  // SMC_BEFOREREFRESH and SMC_REFRESH to every form, then redraws the hooked dialogs.
  void RepaintAllForms(bool LockForms);

  // The skin's colours in RGB, with the system's where the skin lacks the section:
  // GLOBALINFO's colour (else button face), text colour (else 0xFF00FF) and hot colour (else
  // the window colour).
  gui::TColor GlobalColor() const;
  gui::TColor GlobalFontColor() const;
  gui::TColor GlobalHotColor() const;
  // EDIT's normal text colour; the window-text constant, unconverted, without the section.
  gui::TColor EditFontColor() const;
  // SELECTION's colour in the hot state (when asked and the section has one) or the normal
  // one; where it gives none, MENUITEM's hot colour unless that is white or none; else the
  // system highlight colour. In RGB.
  gui::TColor HighlightColor(bool Hot) const;
  // SELECTION's text colour in the same state, as the skin gives it; else MENUITEM's hot text
  // colour in RGB; else the highlight-text constant.
  gui::TColor HighlightTextColor(bool Hot) const;

  // The control window under the mouse. A change sends SMC_MOUSELEAVE to the old window and
  // SMC_MOUSEENTER to the new one, each with the manager.
  void SetHoveredControl(win::HWND Wnd);
  win::HWND HoveredWindow() const { return FHoveredWindow; }

  // The images of the form shadow of extended borders, and its width on each side; empty and
  // zero while extended borders do not apply.
  gui::TBitmap* ActiveShadowTemplate() const { return FShadows.Active.get(); }
  gui::TBitmap* InactiveShadowTemplate() const { return FShadows.Inactive.get(); }
  const gui::TRect& ShadowMargins() const { return FShadows.Margins; }
  // Makes them again for the current skin. Raises EOutOfResources when the skin's image is
  // too large for a bitmap (the templates are then left as they were).
  void BuildShadowTemplates();

  // The thread hook through which the form skinning takes over standard dialogs; only the
  // default manager installs it, and only while that skinning is present.
  void SetCbtHook();
  void RemoveCbtHook();
  bool CbtHookInstalled() const { return FCbtHook != nullptr; }
  // The hook on the application's main window; answers whether it handled the message.
  bool AppWindowHook(gui::TMessage& Message);
  // 2 while a minimise command is handled, 1 for restore, 0 otherwise.
  uint8_t SysCommandState() const { return FSysCommandState; }
  TacSkinningRules SkinningRules() const { return FSkinningRules; }
  void SetSkinningRules(TacSkinningRules Value) { FSkinningRules = Value; }

  // The texts of other libraries' control classes by kind. Changing a text reaches the class
  // lists only through FillClassLists, which construction and streaming in run.
  ThirdPartyList* ThirdParty() const { return FThirdParty.get(); }
  // Sets each kind's class list from its text; an empty text (every text with AllDefaults)
  // takes the kind's default first.
  void FillClassLists(bool AllDefaults);
  // Joins each class list back into its kind's text.
  void StoreClassLists();
  const gui::TStringList& ClassList(int Kind) const { return FClassLists[size_t(Kind)]; }
  // The first kind whose list holds exactly this class name; -1 when none does.
  int ThirdPartyKind(std::string_view ClassName) const;

  // Called at the start and at the end of every load by name.
  gui::TNotifyEvent OnAfterChange;
  gui::TNotifyEvent OnBeforeChange;
  TacGetExtraLineData OnGetMenuExtraLineData;

  QUORVEX_PUBLISHED_DECL

protected:
  // Streamed in: an empty skin folder becomes the default one; the class lists follow the
  // texts read.
  void Loaded() override;

private:
  struct TShadowTemplates {
    std::unique_ptr<gui::TBitmap> Active, Inactive;
    gui::TRect Margins{};
    // The bytes of their pixels.
    int64_t Bytes() const;
  };
  // What the current skin holds while another load runs beside it (its pictures and shadow
  // templates stay until what replaces them is whole): charged first to that load's budget.
  int64_t HeldBytes() const;
  // The shadow templates of Skin, empty while extended borders do not apply, charged to the
  // budget of the load that made Skin (their pixels to what its pictures left).
  TShadowTemplates MakeShadowTemplates(const TsSkinArrays& Skin, TsLoadBudget& Budget) const;
  // The current skin's, charged to what its pictures left of the bound, beside the templates
  // they replace.
  TShadowTemplates CurrentSkinShadowTemplates() const;
  // Reads the named skin into Staging, recoloured, everything charged to Budget; false when
  // no source has it.
  bool LoadByName(std::string& Name, TsSkinArrays& Staging, TsLoadBudget& Budget);
  // Loads the current skin again (recolouring or borders changed): the new arrays and shadow
  // templates take the place of the old ones only when all are made. Failed after a load
  // error (shown in a box, once while the same refusal repeats for the same skin), with the
  // skin as it was; Kept when no source has the skin any
  // more: the skin stays, with shadow templates made anew. A skin that falls back to a
  // stored one takes its name and is broadcast as new.
  enum class TReload : uint8_t { Failed, Kept, Loaded };
  TReload Reload();
  // Sets HueOffset or Saturation: the skin is loaded again, recoloured by the new value;
  // the value goes back when it cannot be.
  void Recolor(int& Setting, int Value);
  // Every form of the application, or at design time the designed forms, their controls and
  // the registered skinned forms. SkipEditors leaves out the designer's own windows too.
  void Broadcast(gui::TMessage& Message, bool SkipEditors);
  bool Streaming() const;
  void InstallMainWindowHook(bool Install);
  // The application window is hidden as the program ends: the main form, still showing, plays
  // its hide animation now (when the skin animates hiding and its provider has not yet).
  void HideMainFormAtEnd();

  std::unique_ptr<TacSkinEffects> FEffects;
  std::unique_ptr<TacAnimEffects> FAnimEffects;
  std::unique_ptr<TacMenuSupport> FMenuSupport;
  std::unique_ptr<TsSkinableMenus> FMenus;
  std::unique_ptr<TsStoredSkins> FInternalSkins;
  std::unique_ptr<gui::TStringList> FCommonSections;
  TsSkinArrays FSkin;
  std::string FSkinName;
  // The refusal the last reload of this skin was shown: a skin too large to be loaded again
  // beside itself refuses every change of colour alike, and one box says so.
  std::string FReloadRefusal;
  std::string FSkinDirectory = DefaultSkinDirectory;
  const std::string* FEditorOptions = nullptr;  // the editor's text while it is applied
  bool FActive = true;
  bool FRemovingSkin = false;
  // Set by a load just before it broadcasts: the new skin's common indexes are resolved already.
  bool FIndexesResolved = false;
  bool FExtendedBorders = false;
  bool FSkinnedPopups = true;
  int FSaturation = 0;
  int FHueOffset = 0;
  TacSkinningRules FSkinningRules{srStdForms, srStdDialogs, srThirdParty};
  TShadowTemplates FShadows;
  win::HWND FHoveredWindow = nullptr;
  win::HHOOK FCbtHook = nullptr;
  bool FMainWindowHooked = false;
  uint8_t FSysCommandState = 0;
  std::unique_ptr<ThirdPartyList> FThirdParty;
  std::array<gui::TStringList, ThirdPartyKindCount> FClassLists;
};

}  // namespace skin
