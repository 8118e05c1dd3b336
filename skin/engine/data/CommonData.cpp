// Construction, the published properties and the indexes resolved from the section.
#include "skin/engine/data/CommonData.h"

#include <algorithm>

#include "graphics/ColorAdjust.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/ScrollingControls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/StrUtils.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/ManagerWatch.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"

namespace skin {
namespace {

// A manager may exist with no skin loaded; looking up a section only makes sense once this holds.
bool HasSections(const TsSkinManager* Manager) { return Manager && !Manager->Skin().Sections.empty(); }

bool Loading(const gui::TComponent* Component) {
  return Component->ComponentState().Contains(gui::csLoading);
}

}  // namespace

// A host that is not a control leaves FControl null. The methods below take that as the cue to try
// the host as a skin provider.
TsCommonData::TsCommonData(gui::TObject* Host, bool CreateCache)
    : FControl(dynamic_cast<gui::TControl*>(Host)), FHost(Host) {
  if (CreateCache) FCache = graphics::MakeBitmap32(0, 0);
}

TsCommonData::~TsCommonData() { StopHeldGlows(&FGlowIndex); }

// Runs when the watched manager goes away. The indexes pointed into that manager's arrays, and
// since SkinManager() now falls back to DefaultManager, keeping them would pick unrelated entries
// there.
void TsCommonData::ManagerGone() {
  if (!FSkinManager) return;
  FSkinManager = nullptr;
  FBorderMask = FSectionIndex = FTextureMask = FHotTextureMask = -1;
  FBgDirty = true;
}

// A null FSkinManager means "follow the default", so a later change of DefaultManager takes effect
// here without a setter call. The result is null when neither exists.
TsSkinManager* TsCommonData::SkinManager() const { return FSkinManager ? FSkinManager : DefaultManager; }

// Null for a control, even one whose class would pass as a provider: the control path goes first.
gui::TComponent* TsCommonData::Provider() const {
  auto* component = dynamic_cast<gui::TComponent*>(FHost);
  return !FControl && component && IsSkinProvider(component) ? component : nullptr;
}

gui::TCustomForm* TsCommonData::ProviderForm() const {
  gui::TComponent* provider = Provider();
  return provider ? OwnerFormOf(provider->Owner()) : nullptr;
}

// The gate for all reads by index: the section index is checked against the current arrays on each
// call, because the skin behind the manager can change after the index was resolved.
const TsSkinArrays* TsCommonData::ValidSkin() const {
  const TsSkinManager* manager = SkinManager();
  if (!manager || !SectionIndexValid(&manager->Skin(), FSectionIndex)) return nullptr;
  return &manager->Skin();
}

// Points into the manager's own section list, so use it at once and do not keep it across a change
// of skin.
const TsGeneralData* TsCommonData::Section() const {
  const TsSkinArrays* skin = ValidSkin();
  return skin ? &skin->Sections[size_t(FSectionIndex)] : nullptr;
}

// ResolveIndexes leaves FBorderMask alone when no section is found. ValidSkin fails in that case,
// so the old index is not used.
const graphics::TsMaskData* TsCommonData::BorderMaskData() const {
  const TsSkinArrays* skin = ValidSkin();
  return skin && MaskIndexValid(skin, FBorderMask) ? &skin->Masks[size_t(FBorderMask)] : nullptr;
}

bool TsCommonData::HostGoing() const {
  auto* component = dynamic_cast<const gui::TComponent*>(FHost);
  return component && component->ComponentState().Contains(gui::csDestroying);
}

void TsCommonData::SetCustomColor(bool Value) {
  if (FCustomColor == Value) return;
  FCustomColor = Value;
  // Turning the flag off brings the section's colour back; turning it on keeps the present colour
  // and only repaints. Controls that are not of an edit kind are left untouched.
  ApplySectionColors(true);
}

void TsCommonData::SetCustomFont(bool Value) {
  if (FCustomFont == Value) return;
  FCustomFont = Value;
  RequestRepaint();
}

void TsCommonData::SetSkinManager(TsSkinManager* Value) {
  if (Value == FSkinManager) return;
  // The default manager is stored as null, so the host goes on following DefaultManager instead of
  // being tied to this one.
  FSkinManager = Value == DefaultManager ? nullptr : Value;
  // The watch is made with the first manager of its own and then kept. Watching null afterwards
  // ends its interest in the former manager.
  if (FSkinManager && !FManagerWatch) FManagerWatch = std::make_unique<TManagerWatch>([this] { ManagerGone(); });
  if (FManagerWatch) FManagerWatch->Watch(FSkinManager);
  // During loading only the manager is recorded: no index is resolved and no message sent.
  if (FControl && Loading(FControl)) return;
  if (HasSections(Value)) {
    ResolveIndexes();
  } else {
    FSectionIndex = FTextureMask = FHotTextureMask = -1;
  }
  // Refreshes only if the new skin really has the section; a skin without it removes the skinning
  // from the host.
  const bool refresh = HasSections(Value) && SectionIndexValid(&Value->Skin(), FSectionIndex);
  gui::TMessage message{SM_ALPHACMD, MakeSkinCmdWParam(refresh ? SMC_REFRESH : SMC_REMOVESKIN),
                        reinterpret_cast<win::LPARAM>(Value), 0};
  // A provider has no window procedure of its own to go through, so it is handed the message
  // directly. A control gets it only with a parent and while it is not being destroyed.
  if (gui::TComponent* provider = Provider()) {
    HandleDirectMessage(provider, message);
  } else if (FControl && FControl->Parent() && !HostGoing()) {
    FControl->Perform(message.Msg, message.WParam, message.LParam);
  }
}

void TsCommonData::SetSkinSection(std::string_view Value) {
  if (Value == FSkinSection) return;
  // Names are kept in upper case, and an empty one becomes UNKNOWN. The field is thus empty only
  // until a first name is set, which ApplyDefaultSection relies on. The comparison above uses the
  // raw text, so "button" after "BUTTON" resolves and refreshes again.
  FSkinSection = Value.empty() ? std::string("UNKNOWN") : gui::UpperCase(Value);
  TsSkinManager* manager = SkinManager();
  if (HasSections(manager)) {
    ResolveIndexes();
  } else {
    FSectionIndex = FTextureMask = FHotTextureMask = -1;
  }
  if (FControl) {
    const gui::TComponentState state = FControl->ComponentState();
    // The indexes are already up to date at this point; only the message is held back from a
    // control that is loading, going away or without a parent.
    if (state.Contains(gui::csLoading) || state.Contains(gui::csReading) || state.Contains(gui::csDestroying) ||
        !FControl->Parent())
      return;
    const bool refresh = HasSections(manager) && SectionIndexValid(&manager->Skin(), FSectionIndex);
    FControl->Perform(SM_ALPHACMD, MakeSkinCmdWParam(refresh ? SMC_REFRESH : SMC_REMOVESKIN),
                      reinterpret_cast<win::LPARAM>(manager));
  } else if (Provider()) {
    FBgDirty = true;
  }
}

// Whether the host can be drawn with its section now. CheckActive also asks for the skin's active
// flag, beyond a valid index.
bool TsCommonData::Skinned(bool CheckActive) const {
  const TsSkinManager* manager = SkinManager();
  if (!manager || manager->ComponentState().Contains(gui::csDestroying)) return false;
  if (!SectionIndexValid(&manager->Skin(), FSectionIndex) || HostGoing()) return false;
  return CheckActive ? manager->Skin().Data.Active : true;
}

// The order matters: UpdateBgKind reads the section through FSectionIndex, and UpdateOpaqueState
// looks at the border through FBorderMask, so both are set first. An inactive manager gives -1,
// the same as an unknown section.
void TsCommonData::ResolveIndexes() {
  FBgDirty = true;
  const TsSkinManager* manager = SkinManager();
  FSectionIndex = manager && manager->Active() ? SectionIndexOf(&manager->Skin(), FSkinSection) : -1;
  UpdateBgKind();
  FStateFlags = 0;
  if (const TsGeneralData* section = Section()) {
    // The manager cannot be null here, since Section() found an entry through it.
    const TsSkinArrays* skin = &manager->Skin();
    FBorderMask = section->BordersMaskIndex;
    FTextureMask = TextureIndexOf(skin, FSectionIndex, FSkinSection, "PATTERN");
    FHotTextureMask = TextureIndexOf(skin, FSectionIndex, FSkinSection, "HOTPATTERN");
    // Children are not told from here; the new state is only recorded.
    UpdateOpaqueState(false);
  } else {
    FTextureMask = FHotTextureMask = -1;
  }
}

// A name already set wins, UNKNOWN included. Otherwise the default for the control kind is taken,
// and failing that the host's class name, which SetSkinSection turns to upper case.
void TsCommonData::ApplyDefaultSection() {
  if (!FSkinSection.empty()) {
    ResolveIndexes();
    return;
  }
  const std::string_view section = DefaultSectionOf(FCtrlKind);
  SetSkinSection(section.empty() ? FHost->ClassName() : section);
}

void TsCommonData::SectionChanged() {
  ApplyDefaultSection();
  if (!Skinned() || !FControl || !FControl->Parent() || Loading(FControl)) return;
  if (dynamic_cast<gui::TWinControl*>(FControl)) NotifyFormSectionChanged(FControl);
  ApplySectionColors(false);
}

// Writes the section's colours into the control itself, for edit kinds only. CustomColor and
// CustomFont each keep one of the two as the user set it.
void TsCommonData::ApplySectionColors(bool Repaint) {
  const TsGeneralData* section = Section();
  if (!section || !Skinned() || !IsEditKind(FCtrlKind) || !FControl) return;
  // Hue first, then saturation on the result.
  auto shifted = [&](int32_t Color) {
    return gui::TColor(graphics::AdjustSaturation(uint32_t(graphics::AdjustHue(FHueOffset, Color)), FSaturation));
  };
  if (!FCustomColor) {
    const gui::TColor color = shifted(section->Color);
    // Compared first so that an unchanged colour does not set off the control's colour change
    // handling.
    if (FControl->Color() != color) FControl->SetColor(color);
  }
  if (!FCustomFont) FControl->Font()->SetColor(shifted(section->Props[0].TextColor));
  if (Repaint) RequestRepaint();
}

// Records what the background depends on, as flags. An image share of 30 with a gradient share of
// 50 and mode 2 sets all three: texture, width and height. Only the first gradient entry decides
// the direction.
void TsCommonData::UpdateBgKind() {
  FBgKind = 0;
  const TsGeneralData* section = Section();
  if (!section) return;
  if (section->ImagePercent != 0) FBgKind |= bgkTexture;
  if (section->GradientPercent == 0 || !section->Gradient || section->Gradient->empty()) return;
  switch (section->Gradient->front().Mode) {
    case 0: FBgKind |= bgkWithHeight; break;
    case 1: FBgKind |= bgkWithWidth; break;
    case 2: FBgKind |= bgkWithWidth | bgkWithHeight; break;
    default: break;
  }
}

bool TsCommonData::HasComplexBackground() const {
  const TsGeneralData* section = Section();
  if (!section) return false;
  if (const graphics::TsMaskData* border = BorderMaskData()) {
    graphics::TsMaskData mask = *border;  // the width lookup may settle a zero state count
    // Opposite sides are added: 10 and 10 make 20 and still count as simple, 11 and 10 make 21 and
    // do not.
    if (MaskLeftWidth(mask) + MaskRightWidth(mask) > 20 || MaskTopWidth(mask) + MaskBottomWidth(mask) > 20)
      return true;
  }
  // Partly transparent always counts as complex, as the parent shows through. At 100 the answer
  // depends on the parent, which is asked for its own opaque flag; without a parent, and so for a
  // provider too, it is complex. An opaque parent still leaves the image and gradient test below.
  if (section->Transparency != 0 && section->Transparency != 100) return true;
  if (section->Transparency == 100) {
    if (!FControl || !FControl->Parent()) return true;
    const auto parentFlags = FControl->Parent()->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_OPAQUESTATE), 0);
    if (!(parentFlags & sfOpaque)) return true;
  }
  return section->ImagePercent != 0 || section->GradientPercent != 0;
}

// The flag is dropped first, so a host that no longer qualifies loses it. Among controls only
// panels and scrolling containers can get it.
void TsCommonData::UpdateOpaqueState(bool TellChildren) {
  FStateFlags &= uint16_t(~sfOpaque);
  if (FControl) {
    if (dynamic_cast<gui::TPanel*>(FControl) || dynamic_cast<gui::TScrollingWinControl*>(FControl))
      if (!HasComplexBackground()) FStateFlags |= sfOpaque;
    // A fully transparent child derives its answer from this flag, so it has to be told when the
    // flag may have changed. The 1 sets this apart from the query in HasComplexBackground, which
    // sends 0.
    if (auto* windowed = dynamic_cast<gui::TWinControl*>(FControl); windowed && TellChildren)
      for (int i = 0; i < windowed->ControlCount(); ++i) SendSkinCmdToControl(windowed->Controls(i), SMC_OPAQUESTATE, 1);
  } else if (gui::TCustomForm* form = ProviderForm()) {
    if (!HasComplexBackground() && form->FormStyle() != gui::fsMDIForm) FStateFlags |= sfOpaque;
  }
}

// The widest of the four sides: 3, 5, 3 and 8 give 8. It is 0 without a valid border mask or when
// bit 2 of its options is set. The lookups work on a copy because they may change the mask they
// are given.
int TsCommonData::MaxBorderWidth() const {
  const graphics::TsMaskData* border = BorderMaskData();
  if (!border || (border->Options & 2)) return 0;
  graphics::TsMaskData mask = *border;
  return std::max({MaskLeftWidth(mask), MaskTopWidth(mask), MaskRightWidth(mask), MaskBottomWidth(mask)});
}

// Falls back from the control to the provider's form, then to the system button colour, so there
// is a colour for any host.
gui::TColor TsCommonData::OwnColor() const {
  if (FControl) return FControl->Color();
  if (gui::TCustomForm* form = ProviderForm()) return form->Color();
  return gui::clBtnFace;
}

QUORVEX_PUBLISHED_DEF(TsCommonData,
    QUORVEX_PROPERTY(CustomColor).Default(false), QUORVEX_PROPERTY(CustomFont).Default(false),
    QUORVEX_PROPERTY(SkinManager).Stored(QUORVEX_STORED(SkinManagerStored)),
    QUORVEX_PROPERTY(SkinSection))

}  // namespace skin
