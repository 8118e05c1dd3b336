#pragma once
// Which system commands a skinned form offers: the rules the caption buttons and the system
// menu share. The menu itself (its items, the skin submenu, showing it) builds on these.
namespace skin {

class TsSkinProvider;

class TsSystemMenu {
public:
  explicit TsSystemMenu(TsSkinProvider& Provider) : FProvider(Provider) {}

  // The form had a system menu (the provider took WS_SYSMENU out of its style).
  bool VisibleClose() const;
  // VisibleClose, and the form is minimised or an MDI child, or a normal window (bsSingle,
  // bsSizeable) with biMaximize / biMinimize.
  bool VisibleMax() const;
  bool VisibleMin() const;
  bool EnabledMax() const;
  bool EnabledMin() const;
  bool EnabledRestore() const;

private:
  TsSkinProvider& FProvider;
};

}  // namespace skin
