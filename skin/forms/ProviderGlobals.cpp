/*
 * Defines the providers' shared state with its starting values: no MDI provider known, no border
 * drag running, the session not ending.
 */
#include "skin/forms/ProviderGlobals.h"

namespace skin {

TsSkinProvider* MDIParentProvider = nullptr;
TsSkinProvider* ActiveMDIChildProvider = nullptr;
bool ZoomedChildOnCreate = false;
gui::TForm* MDIIconsForm = nullptr;
bool BorderDragActive = false;
bool BorderDragFirstMove = false;
bool BorderDragMoving = false;
int BorderDragHitCode = 0;
gui::TRect BorderDragRect{};
gui::TPoint BorderDragLast{};
gui::TPoint BorderDragMin{};
bool SessionEnding = false;

}  // namespace skin
