#pragma once
// State the skin providers of the program share (GUI thread only).
#include "platform/gui/graphics/Rect.h"

namespace gui {
class TForm;
}

namespace skin {

class TsSkinProvider;

// The provider of the MDI parent form, and of the MDI child activated or maximised last.
extern TsSkinProvider* MDIParentProvider;
extern TsSkinProvider* ActiveMDIChildProvider;
// An MDI child was made while the active one was maximised; its next paint maximises it.
extern bool ZoomedChildOnCreate;
// Shows the right end of an MDI parent's menu line during a menu loop with a maximised child.
extern gui::TForm* MDIIconsForm;

// The rubber-band drag of ResizeMode rmBorder.
extern bool BorderDragActive;
extern bool BorderDragFirstMove;
extern bool BorderDragMoving;
extern int BorderDragHitCode;            // HTLEFT ... HTBOTTOMRIGHT, 0 none
extern gui::TRect BorderDragRect;        // screen edges of the frame
extern gui::TPoint BorderDragLast;       // last mouse point, screen
extern gui::TPoint BorderDragMin;        // x: minimum height, y: minimum width

extern bool SessionEnding;

}  // namespace skin
