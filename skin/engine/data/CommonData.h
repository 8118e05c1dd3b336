#pragma once
// TsCommonData: the skin state every skinned object owns (a skinned control, a window adapter,
// a form's skin provider, an adapter item). It names the section the object is drawn from,
// holds the indexes resolved for it in the manager's arrays, the object's cache bitmap (its
// last skinned image) and the bits that decide when that image must be rebuilt. It draws
// nothing itself: the painters read it, and the skin commands land in it (CommonMessages.h).
//
// A missing manager, an invalid index or a host being destroyed makes every question answer
// "not skinned" and every colour fall back to OwnColor; nothing raises.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/SkinShared.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/win/Types.h"
#include "skin/engine/paint/BgQueries.h"

namespace gui {
class TComponent;
class TControl;
class TCustomForm;
}  // namespace gui

namespace skin {

class TManagerWatch;
class TsSkinArrays;
class TsSkinManager;
struct TsGeneralData;

// Bits of TsCommonData::FStateFlags.
inline constexpr uint16_t sfOpaque = 0x1, sfPrinting = 0x200, sfUpdating = 0x800;
// Bits of TsCommonData::FBgKind: how the section's background varies.
inline constexpr uint16_t bgkWithWidth = 1, bgkWithHeight = 2, bgkTexture = 4;

class TsCommonData : public gui::TPersistent {
  QUORVEX_CLASS(TsCommonData, gui::TPersistent)

public:
  // Host is the owning object; a control host is also FControl. With CreateCache the cache
  // exists at once, empty.
  TsCommonData(gui::TObject* Host, bool CreateCache);
  ~TsCommonData() override;
  TsCommonData(const TsCommonData&) = delete;
  TsCommonData& operator=(const TsCommonData&) = delete;

  // Published properties.
  bool CustomColor() const { return FCustomColor; }
  void SetCustomColor(bool Value);
  bool CustomFont() const { return FCustomFont; }
  void SetCustomFont(bool Value);
  // The effective manager: the one assigned, else the default manager (which may be nil).
  TsSkinManager* SkinManager() const;
  // Assigning the default manager stores nil, so that it is not written to form descriptions.
  void SetSkinManager(TsSkinManager* Value);
  bool SkinManagerStored() const { return FSkinManager != nullptr; }
  // Always upper-case; "UNKNOWN" once an empty name was assigned.
  const std::string& SkinSection() const { return FSkinSection; }
  void SetSkinSection(std::string_view Value);

  QUORVEX_PUBLISHED_DECL

public:

  // What the painters read. Section, BorderMaskData and the texture lookups answer nil while
  // the object is not skinned or the index is not valid for the effective manager.
  const TsGeneralData* Section() const;
  const graphics::TsMaskData* BorderMaskData() const;
  // The host as a form's skin provider (nil when it is a control or anything else), and the
  // form the provider skins.
  gui::TComponent* Provider() const;
  gui::TCustomForm* ProviderForm() const;
  gui::TBitmap* Cache() const { return FCache.get(); }

  // A skin is loaded, the section is known and the host is not going. With CheckActive the
  // loaded skin's active flag decides instead of true.
  bool Skinned(bool CheckActive = false) const;
  // Looks the section, its border mask and its textures up again in the effective manager.
  void ResolveIndexes();
  // The section of the control kind when none was named, then ResolveIndexes.
  void ApplyDefaultSection();
  // ApplyDefaultSection, then tells the form and takes the section's colours.
  void SectionChanged();
  // Edit-like controls take the section's colour and font colour (unless they keep their
  // own), shifted by the hue and saturation offsets.
  void ApplySectionColors(bool Repaint);
  void UpdateBgKind();
  // The image depends on more than one colour: wide borders, partial transparency, a
  // gradient or texture, or a transparent section over a parent that is not opaque.
  bool HasComplexBackground() const;
  // Panels and scrolling controls are opaque when their background is simple; TellChildren
  // passes SMC_OPAQUESTATE on to the children.
  void UpdateOpaqueState(bool TellChildren);
  bool DependsOnParent() const;
  bool IsHot() const;
  // The control must not repaint now (it, or a parent it depends on, is updating).
  bool IsUpdating() const;
  void StartUpdating();
  void StopUpdating(bool Repaint);
  void SetUpdatingFlag(bool Value) { FInUpdate = Value; }
  // Marks the image changed and repaints the host.
  void RequestRepaint();
  // May the control repaint now on its own, without its parent.
  bool RepaintNeeded() const;
  // Makes the cache a 32-bit DIB of the control's size.
  void PrepareCache();
  int MaxBorderWidth() const;
  // The colour of a control that is not skinned or keeps its own colour.
  gui::TColor OwnColor() const;
  // Starts or stops the glow on mouse-over; RawWindow stands for the host when it is no
  // control.
  void UpdateGlow(bool Restart, win::HWND RawWindow);
  // The parent's answer to SMC_ISTRANSPARENT (0 without a parent window).
  bool ParentIsTransparent() const;

  // Background queries. State 0 is the normal state, any other the hot state; RawWindow is
  // used only when the host is no control.
  void FillBgInfo(TacBgInfo& Info, int State, win::HWND RawWindow);
  void GetParentCache(graphics::TCacheInfo& CacheInfo);
  // The effective background colour in RGB, mixed with the parent's by transparency.
  gui::TColor BgColorFor(int State, win::HWND RawWindow) const;

  int32_t FHueOffset = 0;
  int32_t FSaturation = 0;
  int32_t FGlowIndex = -1;
  bool FInUpdate = false;
  int32_t FBorderMask = -1;
  int32_t FSectionIndex = -1;
  int32_t FTextureMask = -1;     // the section's "PATTERN" texture
  int32_t FHotTextureMask = -1;  // the section's "HOTPATTERN" texture
  bool FUrgent = false;          // repaint at once without asking the parent
  bool FBgDirty = true;          // the cache must be rebuilt before it is used
  bool FHalfVisible = true;      // the last paint was clipped by the parent
  gui::TControl* FControl = nullptr;
  gui::TObject* FHost = nullptr;
  std::unique_ptr<gui::TBitmap> FCache;
  int32_t FCtrlKind = 0;
  bool FHasFocus = false;
  bool FMouseOver = false;
  uint16_t FStateFlags = 0;  // sfOpaque, sfPrinting, sfUpdating
  uint16_t FBgKind = 0;      // bgkWithWidth, bgkWithHeight, bgkTexture
  win::HDC FPrintDC = nullptr;

private:
  // Forgets a manager that is being destroyed.
  friend bool HandleSkinCommand(gui::TMessage& Message, TsCommonData* Data);

  // The assigned manager is being freed: the object forgets it and its indexes in its arrays.
  void ManagerGone();
  // The manager's skin when the section index is valid for it.
  const TsSkinArrays* ValidSkin() const;
  bool HostGoing() const;
  // The parent's colour for a transparent section: the parent control's, or the raw window's
  // parent window's; clBtnFace without either.
  gui::TColor ParentBgColor(win::HWND RawWindow) const;

  std::string FSkinSection;
  bool FCustomFont = false;
  bool FCustomColor = false;
  TsSkinManager* FSkinManager = nullptr;
  // Tells the object when FSkinManager is freed; made with the first manager assigned.
  std::unique_ptr<TManagerWatch> FManagerWatch;
};

}  // namespace skin
