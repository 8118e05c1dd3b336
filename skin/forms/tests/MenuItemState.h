#pragma once
// A system menu item as a user meets it: shown or not, enabled or not.

namespace skin::testing {

struct TItemState {
  bool Visible, Enabled;
  bool operator==(const TItemState&) const = default;
};

}  // namespace skin::testing
