#pragma once
// The application's minimised state as the skin manager's main-window hook sees it. On this
// platform the main form is the application's own window on the taskbar: the application is
// iconic, minimises and restores with its main form.
#include <functional>

#include "platform/win/Types.h"

namespace skin {

// Runs Call while the system's own minimise and restore animation is off.
void WithoutSysAnimation(const std::function<void()>& Call);
// The main form is minimised (false without one).
bool ApplicationIconic();
// The main form minimises or restores, without the system's animation.
void MinimizeApplication();
void RestoreApplication();

}  // namespace skin
