#include "skin/engine/MenuSupport.h"

namespace skin {

TacMenuSupport::TacMenuSupport() : FExtraLineFont(std::make_unique<gui::TFont>()) {}

TacMenuSupport::~TacMenuSupport() = default;

}  // namespace skin
