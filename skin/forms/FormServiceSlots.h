#pragma once
// Services of units above the form window procedure: the skinned menus and the show and hide
// animations. Those units fill the slots at start-up; while a slot is empty the procedure
// does without it (menus stay the platform's, forms show and hide at once).
namespace gui {
class TBitmap;
class TComponent;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
}  // namespace gui

namespace skin {

class TsSkinManager;
class TsSkinProvider;

struct TSkinnedMenuSlots {
  // Forgets the measured and painted menu items of the manager's menus.
  void (*ClearCache)(TsSkinManager* Manager) = nullptr;
  // Takes a form's main menu over for skinned drawing (On) or gives it back.
  void (*HookMainMenu)(TsSkinManager* Manager, gui::TMainMenu* Menu, bool On) = nullptr;
  // Gives one item and its sub-items the skinned drawing handlers (On) or takes them away.
  void (*HookItem)(TsSkinManager* Manager, gui::TMenuItem* Item, bool On) = nullptr;
  // A pop-up menu component of a form, with all its items.
  void (*HookMenuComponent)(TsSkinManager* Manager, gui::TComponent* Menu, bool On) = nullptr;
  // The menus follow the manager's active state.
  void (*SyncActive)(TsSkinManager* Manager) = nullptr;
  // A pop-up opens: the skinned items are measured again.
  void (*MeasuredReset)() = nullptr;
};

struct TFormAnimationSlots {
  // The hide animation of a form that has just been hidden; runs to its end before returning.
  void (*AnimateHide)(TsSkinProvider& Provider) = nullptr;
  // Moving by the caption with the form blended (blend on moving).
  void (*BlendOnMoving)(TsSkinProvider& Provider) = nullptr;
  // The picture the minimise animation saved of the form it minimised; nil when it did not.
  gui::TBitmap* (*MinimizedImage)(TsSkinProvider& Provider) = nullptr;
};

inline TSkinnedMenuSlots SkinnedMenuSlots;
inline TFormAnimationSlots FormAnimationSlots;

}  // namespace skin
