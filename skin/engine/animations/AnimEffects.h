/*
 * Declares the settings objects that say which effects run, for how long and in which style.
 * TacFormAnimation holds the common trio of Active, Time and Mode, and its descendants differ in
 * their starting values and in which of these they publish. TacAnimEffects owns one object for
 * each effect and hands out plain pointers to them. The setters only store their value, with no
 * notification or repaint, so a change counts from the next time a reader asks. TacSkinEffects
 * stands apart and holds the glow setting.
 */
#pragma once
// The skin manager's effect and animation settings: plain objects with their defaults, read
// by the glow painting, the skin change and the form, dialog and button animations.
#include <cstdint>
#include <memory>

#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"

namespace skin {

class TsSkinManager;

enum TacAnimType : uint8_t { atFading, atAero };
QUORVEX_ENUM_NAMES(TacAnimType, atFading, atAero)
enum TacBtnEvent : uint8_t { beMouseEnter, beMouseLeave, beMouseDown, beMouseUp };
QUORVEX_ENUM_NAMES(TacBtnEvent, beMouseEnter, beMouseLeave, beMouseDown, beMouseUp)
using TacBtnEvents = gui::TSet<TacBtnEvent, 8>;

// Keeps the stored wish apart from the effective answer: AllowGlowing returns what was set, while
// GetAllowGlowing can be false even when that is true.
class TacSkinEffects : public gui::TPersistent {
  QUORVEX_CLASS(TacSkinEffects, gui::TPersistent)

public:
  explicit TacSkinEffects(TsSkinManager* Manager) : FManager(Manager) {}
  // What the painters ask: glow is wanted, can be drawn (layered windows, or the manager is
  // being designed) and is not switched off for the process.
  bool GetAllowGlowing() const;
  bool AllowGlowing() const { return FAllowGlowing; }
  void SetAllowGlowing(bool Value) { FAllowGlowing = Value; }

  QUORVEX_PUBLISHED_DECL

private:
  // Borrowed, may be nil, and has to outlive this object because GetAllowGlowing reads through it.
  TsSkinManager* FManager;
  bool FAllowGlowing = true;
};

class TacBtnEffects : public gui::TPersistent {
  QUORVEX_CLASS(TacBtnEffects, gui::TPersistent)

public:
  explicit TacBtnEffects(TsSkinManager* Manager) : FManager(Manager) {}
  TacBtnEvents Events() const { return FEvents; }
  // Replaces the whole set; to add one event, start from Events().
  void SetEvents(TacBtnEvents Value) { FEvents = Value; }
  TsSkinManager* Manager() const { return FManager; }

  QUORVEX_PUBLISHED_DECL

private:
  TsSkinManager* FManager;
  // All four events are on at the start.
  TacBtnEvents FEvents{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp};
};

// Common base of the animation settings. Made without arguments it is active, with Time 0 and the
// atAero mode.
class TacFormAnimation : public gui::TPersistent {
  QUORVEX_CLASS(TacFormAnimation, gui::TPersistent)

public:
  TacFormAnimation() = default;
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  uint16_t Time() const { return FTime; }
  // The value is 16 bits wide, so it ends at 65535 and a larger integer would wrap: 65536 becomes
  // 0.
  void SetTime(uint16_t Value) { FTime = Value; }
  TacAnimType Mode() const { return FMode; }
  void SetMode(TacAnimType Value) { FMode = Value; }

  // Mode is published only by the kinds of animation that have more than one.
  QUORVEX_PUBLISHED_DECL

protected:
  // Lets a descendant choose its own starting values without going through the setters.
  TacFormAnimation(bool Active, uint16_t Time, TacAnimType Mode) : FActive(Active), FTime(Time), FMode(Mode) {}

private:
  bool FActive = true;
  uint16_t FTime = 0;
  TacAnimType FMode = atAero;
};

// The one animation here that starts switched off.
class TacBlendOnMoving : public TacFormAnimation {
  QUORVEX_CLASS(TacBlendOnMoving, TacFormAnimation)

public:
  TacBlendOnMoving() : TacFormAnimation(false, 1000, atAero) {}
  uint8_t BlendValue() const { return FBlendValue; }
  void SetBlendValue(uint8_t Value) { FBlendValue = Value; }

  QUORVEX_PUBLISHED_DECL

private:
  // Holds 0 to 255; the published default repeats the 170.
  uint8_t FBlendValue = 170;
};

// Mode is set here but not published by this class.
class TacMinimizing : public TacFormAnimation {
  QUORVEX_CLASS(TacMinimizing, TacFormAnimation)

public:
  TacMinimizing() : TacFormAnimation(true, 200, atAero) {}

  QUORVEX_PUBLISHED_DECL
};

// Has no constructor of its own, so it starts with the base values and only adds Mode to the
// published properties.
class TacFormShow : public TacFormAnimation {
  QUORVEX_CLASS(TacFormShow, TacFormAnimation)
  QUORVEX_PUBLISHED_DECL
};

// Serves twice in TacAnimEffects, as separate objects for forms and for dialogs, so changing one
// leaves the other as it is.
class TacFormHide : public TacFormAnimation {
  QUORVEX_CLASS(TacFormHide, TacFormAnimation)
  QUORVEX_PUBLISHED_DECL
};

// Adds nothing to the base, neither starting values nor published properties.
class TacPageChange : public TacFormAnimation {
  QUORVEX_CLASS(TacPageChange, TacFormAnimation)
};

// Publishes Time again along with Mode, although its default of 0 equals the base's.
class TacDialogShow : public TacFormAnimation {
  QUORVEX_CLASS(TacDialogShow, TacFormAnimation)
  QUORVEX_PUBLISHED_DECL
};

// The only kind that starts with atFading; the others take atAero.
class TacSkinChanging : public TacFormAnimation {
  QUORVEX_CLASS(TacSkinChanging, TacFormAnimation)

public:
  TacSkinChanging() : TacFormAnimation(true, 100, atFading) {}

  QUORVEX_PUBLISHED_DECL
};

// Owns the settings objects for its whole life. They are made in the constructor and never
// replaced, so the getters do not return nil and their pointers stay valid until this object goes.
class TacAnimEffects : public gui::TPersistent {
  QUORVEX_CLASS(TacAnimEffects, gui::TPersistent)

public:
  explicit TacAnimEffects(TsSkinManager* Manager);

  TacBlendOnMoving* BlendOnMoving() const { return FBlendOnMoving.get(); }
  TacBtnEffects* Buttons() const { return FButtons.get(); }
  TacDialogShow* DialogShow() const { return FDialogShow.get(); }
  TacFormShow* FormShow() const { return FFormShow.get(); }
  TacFormHide* FormHide() const { return FFormHide.get(); }
  TacFormHide* DialogHide() const { return FDialogHide.get(); }
  TacMinimizing* Minimizing() const { return FMinimizing.get(); }
  TacPageChange* PageChange() const { return FPageChange.get(); }
  TacSkinChanging* SkinChanging() const { return FSkinChanging.get(); }
  TsSkinManager* Manager() const { return FManager; }

  QUORVEX_PUBLISHED_DECL

private:
  // Borrowed, not owned; the same pointer is given to FButtons.
  TsSkinManager* FManager;
  // Made in this order and freed in the reverse.
  std::unique_ptr<TacBlendOnMoving> FBlendOnMoving;
  std::unique_ptr<TacBtnEffects> FButtons;
  std::unique_ptr<TacDialogShow> FDialogShow;
  std::unique_ptr<TacFormShow> FFormShow;
  std::unique_ptr<TacFormHide> FFormHide;
  std::unique_ptr<TacFormHide> FDialogHide;
  std::unique_ptr<TacMinimizing> FMinimizing;
  std::unique_ptr<TacPageChange> FPageChange;
  std::unique_ptr<TacSkinChanging> FSkinChanging;
};

}  // namespace skin
