/*
 * Gives each unit a constant record that pairs its name with its start-up and shut-down routines.
 * Defining the records runs none of those routines: whoever holds the records calls them and
 * decides the order. A nullptr means the unit has nothing to do at that end.
 */
#include "shell/ShellModules.h"

#include "shell/CommonDataObject.h"
#include "shell/CommonObjects.h"
#include "shell/CommonResources.h"
#include "shell/PlatformFunctions.h"
#include "shell/ShellChangeEvents.h"
#include "shell/StandardFolders.h"
#include "shell/ThreadManager.h"
#include "shell/VirtualResources.h"

namespace shell {

const gui::TModule CommonResourcesModule{"CommonResources", InitCommonResourcesTexts, nullptr};
// Has neither routine, so the record only gives the unit a name and a place in the start order.
const gui::TModule ShellTypesModule{"ShellTypes", nullptr, nullptr};
const gui::TModule CommonUtilitiesModule{"CommonUtilities", BindPlatformFunctions, FinalizeCommonUtilities};
const gui::TModule CommonDataObjectModule{"CommonDataObject", InitCommonDataObjectUnit,
                                            FinalizeCommonDataObjectUnit};
const gui::TModule ShellUtilitiesModule{"ShellUtilities", InitializeShellUtilities, FinalizeShellUtilities};
const gui::TModule CommonObjectsModule{"CommonObjects", InitCommonObjectsUnit, FinalizeCommonObjectsUnit};
// Needs no start-up step, only the clean-up.
const gui::TModule ThreadManagerModule{"ThreadManager", nullptr, FinalizeThreadManagerUnit};
const gui::TModule VirtualResourcesModule{"VirtualResources", InitVirtualResourcesTexts, FinalizeVirtualResourcesTexts};
const gui::TModule VirtualShellNotifierModule{"VirtualShellNotifier", InitializeShellNotifierUnit,
                                              FinalizeShellNotifierUnit};

}  // namespace shell
