#pragma once
// TacGridWnd: the adapter of grids of any vendor. Every colour it changes is a published
// property of the grid (or of its "TitleFont", "FixedFont" or "ControlLook" object) found by
// name; a property the grid lacks is skipped, and each one it has gets exactly its own value
// back when the skin goes. Data-aware grids (with a "DataSource") get their scroll position
// kept in step with the skinned thumb. TacGridEhWnd behaves the same for the GridEh list.
#include <optional>
#include <string_view>
#include <vector>

#include "skin/adapters/EditWnd.h"

namespace skin {

class TacGridWnd : public TacEditWnd {
public:
  using TacEditWnd::TacEditWnd;
  ~TacGridWnd() override;

  void SaveOwnParams() override;
  void RestoreOwnParams() override;
  void ApplySkinParams() override;
  void SkinWndProc(gui::TMessage& Message) override;

  // One colour the adapter writes: the object holding it (the grid when Owner is empty) and
  // the grid's own value, when the property was there.
  struct TSavedColor {
    std::string_view Owner;
    std::string_view Name;
    std::optional<int64_t> Value;
  };
  std::vector<TSavedColor> SavedColors;

protected:
  // Grids draw their own visual styles.
  bool KeepsVisualStyles(bool /*Repaint*/) const override { return true; }

private:
  gui::TObject* OwnerOf(std::string_view Owner) const;
  // Writes the colour when the grid (or the named object) has it.
  void WriteColor(std::string_view Owner, std::string_view Name, gui::TColor Value);
  void KeepDataAwareBarInStep(const gui::TMessage& Message);
};

class TacGridEhWnd : public TacGridWnd {
public:
  using TacGridWnd::TacGridWnd;
};

}  // namespace skin
