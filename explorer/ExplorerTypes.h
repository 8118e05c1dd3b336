#pragma once
// The value types of the explorer tree: the root folders it can show, how its header builds
// columns, the kind of each column, how sizes and files are sorted and shown, and its five
// option sets with their bit values (value n of every set is bit n), stream defaults and the
// values a new tree starts with.
//
// TRootFolder ordinals are stored in tree-state streams; never reorder them.
#include <cstdint>

#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/TypInfo.h"
#include "shell/FileObjects.h"
#include "tree/TreeTypes.h"

namespace vet {

QUORVEX_ENUM(TRootFolder, rfAdminTools, rfAltStartup, rfAppData, rfBitBucket, rfCommonAdminTools,
             rfCommonAltStartup, rfCommonAppData, rfCommonDesktopDirectory, rfCommonDocuments,
             rfCommonFavorties, rfCommonPrograms, rfCommonStartMenu, rfCommonStartup, rfCommonTemplates,
             rfControlPanel, rfCookies, rfCustom, rfCustomPIDL, rfDesktop, rfDesktopDirectory, rfDrives,
             rfFavorites, rfFonts, rfHistory, rfInternet, rfInternetCache, rfLocalAppData, rfMyPictures,
             rfNetHood, rfNetwork, rfPersonal, rfPrinters, rfPrintHood, rfProfile, rfProgramFiles,
             rfCommonProgramFiles, rfPrograms, rfRecent, rfSendTo, rfStartMenu, rfStartUp, rfSystem,
             rfTemplate, rfWindows)
inline constexpr int RootFolderCount = rfWindows + 1;
// The special-folder id (CSIDL) behind a root folder; -1 for rfCustom and rfCustomPIDL.
int RootFolderCSIDL(TRootFolder Value);

// How the header's columns are built: by the caller, from the explorer's own kinds, or from
// the shell details of the root folder.
QUORVEX_ENUM(TColumnDetailType, cdUser, cdVETColumns, cdShellColumns)
// What one column shows.
QUORVEX_ENUM(TColumnDetails, cdFileName, cdSize, cdType, cdModified, cdAccessed, cdCreated, cdAttributes, cdPath,
             cdDOSName, cdCustom)
QUORVEX_ENUM(TFileSizeFormat, fsfExplorer, fsfActual, fsfDiskUsage)
QUORVEX_ENUM(TFileSort, fsFileType, fsFileExtension)

QUORVEX_ENUM(TVETFolderOption, toFoldersExpandable, toHideRootFolder, toForceHideRecycleBin, toForceShowMyDocuments,
             toShowOpenIconOnSelect, toDisableGhostedFolders, toNoUseVETColorsProp, toThreadedExpandMark)
using TVETFolderOptions = gui::TSet<TVETFolderOption, 8>;
QUORVEX_ENUM(TVETImageOption, toHideOverlay, toImages, toThreadedImages, toLargeImages, toMarkCutAndCopy)
using TVETImageOptions = gui::TSet<TVETImageOption, 8>;
QUORVEX_ENUM(TVETMiscOption, toBrowseExecuteFolder, toBrowseExecuteFolderShortcut, toBrowseExecuteZipFolder,
             toChangeNotifierThread, toListviewLimitBrowseToRoot, toNoRebuildIconListOnAssocChange,
             toTrackChangesInMappedDrives, toPersistentColumns, toExecuteOnDblClk, toExecuteOnDblClkFullRow,
             toRightButtonSelect, toRemoveContextMenuShortCut, toUserSort, toAutoScrollHorz, toVETReadOnly,
             toRestoreTopNodeOnRefresh, toPersistListviewColumnSort)
// 17 flags, handled as one 32-bit value.
using TVETMiscOptions = gui::TSet<TVETMiscOption, 32>;
QUORVEX_ENUM(TVETShellOption, toRightAlignSizeColumn, toContextMenus, toDragDrop, toShellHints, toShellColumnMenu,
             toFullRowContextMenuActivate)
using TVETShellOptions = gui::TSet<TVETShellOption, 8>;
QUORVEX_ENUM(TVETSyncOption, toCollapseTargetFirst, toExpandTarget, toSelectTarget)
using TVETSyncOptions = gui::TSet<TVETSyncOption, 8>;

// Stream default of VETFolderOptions; the other four explorer sets are always written.
inline constexpr TVETFolderOptions DefaultVETFolderOptions{toFoldersExpandable};

// What a new explorer tree starts with (ApplyDefaultOptions).
inline constexpr vt::TVTPaintOptions InitialPaintOptions{vt::toShowButtons, vt::toShowTreeLines,
                                                         vt::toUseBlendedImages, vt::toGhostedIfUnfocused};
inline constexpr TVETFolderOptions InitialVETFolderOptions{toFoldersExpandable};
inline constexpr TVETShellOptions InitialVETShellOptions{toRightAlignSizeColumn, toContextMenus};
inline constexpr TVETMiscOptions InitialVETMiscOptions{toBrowseExecuteFolder, toBrowseExecuteFolderShortcut,
                                                       toBrowseExecuteZipFolder, toExecuteOnDblClk};
inline constexpr TVETImageOptions InitialVETImageOptions{toImages, toMarkCutAndCopy};
inline constexpr TVETSyncOptions InitialVETSyncOptions{toCollapseTargetFirst, toExpandTarget, toSelectTarget};

inline constexpr shell::TFileObjects DefaultFileObjects{shell::foFolders};

}  // namespace vet
