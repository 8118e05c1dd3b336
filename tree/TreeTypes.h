/*
 * Gives the tree's code a common vocabulary in which the order of names carries meaning. The
 * position of an enumerator decides its bit in the matching set, and the check state helpers
 * depend on how neighbouring states are paired. The default constants are built from these sets
 * and serve the options classes both as field initialisers and as published defaults. Two
 * enumerations exist just to understand names stored by older descriptions.
 */
#pragma once
// The value types of the virtual tree: tree states, the option sets with their bit values,
// and the enumerations its published properties take. Value n of every set is bit n.
#include <cstdint>

#include "platform/gui/rtl/Set.h"
#include "platform/gui/rtl/TypInfo.h"

namespace vt {

// A forward declaration is enough, since only pointers to nodes are used here; code that reads a
// node's fields needs the full type.
struct TVirtualNode;
using PVirtualNode = TVirtualNode*;
// -1: no column; -2: no column found at a position.
using TColumnIndex = int32_t;
// Both markers are negative, so they cannot collide with a real index of 0 or more, and
// TColumnIndex has to stay signed. TColumnPosition is unsigned and has no room for such markers.
inline constexpr TColumnIndex NoColumn = -1, InvalidColumn = -2;
using TColumnPosition = uint32_t;

// Several activities have a pending state besides the active one, such as tsDrawSelPending and
// tsDrawSelecting, and code that cares about both must test both. With 55 names in a set of 56,
// one more fits before the set has to grow.
QUORVEX_ENUM(TVirtualTreeState, tsCancelHintAnimation, tsChangePending, tsCheckPropagation, tsCollapsing,
             tsToggleFocusedSelection, tsClearPending, tsClipboardFlushing, tsCopyPending, tsCutPending,
             tsDrawSelPending, tsDrawSelecting, tsEditing, tsEditPending, tsExpanding, tsNodeHeightTracking,
             tsNodeHeightTrackPending, tsHint, tsInAnimation, tsIncrementalSearching, tsIncrementalSearchPending,
             tsIterating, tsKeyCheckPending, tsLeftButtonDown, tsLeftDblClick, tsMouseCheckPending,
             tsMiddleButtonDown, tsMiddleDblClick, tsNeedScale, tsNeedRootCountUpdate, tsOLEDragging,
             tsOLEDragPending, tsPainting, tsRightButtonDown, tsRightDblClick, tsPopupMenuShown, tsScrolling,
             tsScrollPending, tsSizing, tsStopValidation, tsStructureChangePending, tsSynchMode, tsThumbTracking,
             tsToggling, tsUpdateHiddenChildrenNeeded, tsUpdating, tsUseCache, tsUserDragObject, tsUseThemes,
             tsValidating, tsValidationNeeded, tsLibDragging, tsLibDragPending, tsWheelPanning, tsWheelScrolling,
             tsWindowCreating)
// 55 values held in 7 bytes.
using TVirtualTreeStates = gui::TSet<TVirtualTreeState, 56>;

// The last name, toShowHiddenNodes, is bit 22, so these 23 options need more than 16 bits. Adding
// a name in the middle would shift the bits of those after it.
QUORVEX_ENUM(TVTPaintOption, toHideFocusRect, toHideSelection, toHotTrack, toPopupMode, toShowBackground,
             toShowButtons, toShowDropmark, toShowHorzGridLines, toShowRoot, toShowTreeLines, toShowVertGridLines,
             toThemeAware, toUseBlendedImages, toGhostedIfUnfocused, toFullVertGridLines, toAlwaysHideSelection,
             toUseBlendedSelection, toStaticBackground, toChildrenAbove, toFixedIndent, toUseExplorerTheme,
             toHideTreeLinesIfThemed, toShowHiddenNodes)
using TVTPaintOptions = gui::TSet<TVTPaintOption, 32>;
// Both options can be set at once, as they are separate bits and not alternatives.
QUORVEX_ENUM(TVTAnimationOption, toAnimatedToggle, toAdvancedAnimatedToggle)
using TVTAnimationOptions = gui::TSet<TVTAnimationOption, 8>;
// Most names switch a behaviour on, but toDisableAutoscrollOnFocus and toDisableAutoscrollOnEdit
// switch one off, so their absence is the permissive case. The 14 names leave two bits of the set
// free.
QUORVEX_ENUM(TVTAutoOption, toAutoDropExpand, toAutoExpand, toAutoScroll, toAutoScrollOnExpand, toAutoSort,
             toAutoSpanColumns, toAutoTristateTracking, toAutoHideButtons, toAutoDeleteMovedNodes,
             toDisableAutoscrollOnFocus, toAutoChangeScale, toAutoFreeOnCollapse, toDisableAutoscrollOnEdit,
             toAutoBidiColumnOrdering)
using TVTAutoOptions = gui::TSet<TVTAutoOption, 16>;
// toLevelSelectConstraint and toSiblingSelectConstraint are independent bits. Switching on either
// one, or changing toMultiSelect, makes SetSelectionOptions drop the current selection.
QUORVEX_ENUM(TVTSelectionOption, toDisableDrawSelection, toExtendedFocus, toFullRowSelect, toLevelSelectConstraint,
             toMiddleClickSelect, toMultiSelect, toRightClickSelect, toSiblingSelectConstraint,
             toCenterScrollIntoView, toSimpleDrawSelection)
using TVTSelectionOptions = gui::TSet<TVTSelectionOption, 16>;
// Sixteen names fill the set completely, from toAcceptOLEDrop at bit 0 to toEditOnDblClick at bit
// 15; a further option needs a larger set. toReadOnly also blocks changes made by code, since
// SetNodeChildCount and DoChecking test it.
QUORVEX_ENUM(TVTMiscOption, toAcceptOLEDrop, toCheckSupport, toEditable, toFullRepaintOnResize, toGridExtensions,
             toInitOnSave, toReportMode, toToggleOnDblClick, toWheelPanning, toReadOnly, toVariableNodeHeight,
             toFullRowDrag, toNodeHeightResize, toNodeHeightDblClickResize, toEditOnClick, toEditOnDblClick)
using TVTMiscOptions = gui::TSet<TVTMiscOption, 16>;
// These are alternatives, not bits to combine, so the options object holds a single value of this
// type and starts with emAll.
QUORVEX_ENUM(TVTExportMode, emAll, emChecked, emUnchecked)
QUORVEX_ENUM(TVTStringOption, toSaveCaptions, toShowStaticText, toAutoAcceptEditChange)
using TVTStringOptions = gui::TSet<TVTStringOption, 8>;

// Bits 5, 6, 8, 9, 11 and 12, which add up to 0x1B60. toShowHiddenNodes is absent, so filtered-out
// nodes do not count as visible at first.
inline constexpr TVTPaintOptions DefaultPaintOptions{toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines,
                                                     toThemeAware, toUseBlendedImages};
// Empty, so neither kind of animated toggling is on until it is asked for.
inline constexpr TVTAnimationOptions DefaultAnimationOptions{};
// Bits 0, 3, 6 and 8: 1 + 8 + 64 + 256 = 329, or 0x149.
inline constexpr TVTAutoOptions DefaultAutoOptions{toAutoDropExpand, toAutoScrollOnExpand, toAutoTristateTracking,
                                                   toAutoDeleteMovedNodes};
// Empty, which means no multi-selection and no constraints. As toExtendedFocus is missing too,
// SetSelectionOptions treats the main column as the place for the focus.
inline constexpr TVTSelectionOptions DefaultSelectionOptions{};
// Bits 0, 3, 5, 7, 8 and 14, together 0x41A9. toEditable is not among them, although toEditOnClick
// is, and neither are toCheckSupport and toReadOnly.
inline constexpr TVTMiscOptions DefaultMiscOptions{toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
                                                   toToggleOnDblClick, toWheelPanning, toEditOnClick};
// Bits 0 and 2, value 5; toShowStaticText, bit 1, stays off.
inline constexpr TVTStringOptions DefaultStringOptions{toSaveCaptions, toAutoAcceptEditChange};

// The string option names older descriptions stored as "StringOptions" (read, never written).
QUORVEX_ENUM(TOldVTStringOption, soSaveCaptions, soShowStaticText)
// The option names stored by older descriptions in one set, "Options" (read, never written).
QUORVEX_ENUM(TOldVTOption, voAcceptOLEDrop, voAnimatedToggle, voAutoDropExpand, voAutoExpand, voAutoScroll,
             voAutoSort, voAutoSpanColumns, voAutoTristateTracking, voCheckSupport, voDisableDrawSelection,
             voEditable, voExtendedFocus, voFullRowSelect, voGridExtensions, voHideFocusRect, voHideSelection,
             voHotTrack, voInitOnSave, voLevelSelectConstraint, voMiddleClickSelect, voMultiSelect,
             voPopupMode, voRightClickSelect, voShowBackground, voShowButtons, voShowDropmark,
             voShowHorzGridLines, voShowRoot, voShowTreeLines, voShowVertGridLines, voSiblingSelectConstraint,
             voToggleOnDblClick)

QUORVEX_ENUM(TCheckImageKind, ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat, ckXP, ckCustom,
             ckSystemFlat, ckSystemDefault)
QUORVEX_ENUM(TCheckState, csUncheckedNormal, csUncheckedPressed, csCheckedNormal, csCheckedPressed, csMixedNormal,
             csMixedPressed)
// The look of a check box while a mouse button or Space holds it, and once let go.
constexpr TCheckState PressedCheckState(TCheckState State) { return TCheckState(int(State) | 1); }
// States come in pairs with the normal one even and the pressed one odd, so bit 0 alone means
// pressed: csCheckedNormal is 2, pressing gives 3 and releasing gives 2 again. Repeating either
// call changes nothing. A new state must be added as such a pair, or both helpers return the wrong
// neighbour.
constexpr TCheckState ReleasedCheckState(TCheckState State) { return TCheckState(int(State) & ~1); }
QUORVEX_ENUM(TCheckType, ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton)
QUORVEX_ENUM(TVTButtonStyle, bsRectangle, bsTriangle)
QUORVEX_ENUM(TVTButtonFillMode, fmTreeColor, fmWindowColor, fmShaded, fmTransparent)
QUORVEX_ENUM(TVTDragImageKind, diComplete, diMainColumnOnly, diNoImage)
QUORVEX_ENUM(TVTDragType, dtOLE, dtLibrary)
QUORVEX_ENUM(TVTDrawSelectionMode, smDottedRectangle, smBlendedRectangle)
QUORVEX_ENUM(THintAnimationType, hatNone, hatFade, hatSlide, hatSystemDefault)
QUORVEX_ENUM(TVTHintMode, hmDefault, hmHint, hmHintAndDefault, hmTooltip)
QUORVEX_ENUM(TVTIncrementalSearch, isAll, isNone, isInitializedOnly, isVisibleOnly)
QUORVEX_ENUM(TVTSearchDirection, sdForward, sdBackward)
QUORVEX_ENUM(TVTSearchStart, ssAlwaysStartOver, ssLastHit, ssFocusedNode)
QUORVEX_ENUM(TVTLineMode, lmNormal, lmBands)
QUORVEX_ENUM(TVTLineStyle, lsCustomStyle, lsDotted, lsSolid)
QUORVEX_ENUM(TVTNodeAlignment, naFromBottom, naFromTop, naProportional)
QUORVEX_ENUM(TVTNodeAttachMode, amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast)
QUORVEX_ENUM(TDragOperation, doCopy, doMove, doLink)
using TDragOperations = gui::TSet<TDragOperation, 8>;
QUORVEX_ENUM(TVTUpdateState, usBegin, usBeginSynch, usSynch, usEnd, usEndSynch, usUpdate)
QUORVEX_ENUM(TChangeReason, crIgnore, crAccumulated, crChildAdded, crChildDeleted, crNodeAdded, crNodeCopied,
             crNodeMoved)
QUORVEX_ENUM(TVTImageKind, ikNormal, ikSelected, ikState, ikOverlay)
QUORVEX_ENUM(TVSTTextType, ttNormal, ttStatic)
QUORVEX_ENUM(TVTTooltipLineBreakStyle, hlbDefault, hlbForceSingleLine, hlbForceMultiLine)
QUORVEX_ENUM(TVirtualNodeInitState, ivsDisabled, ivsExpanded, ivsHasChildren, ivsMultiline, ivsSelected,
             ivsFiltered, ivsReInit)
using TVirtualNodeInitStates = gui::TSet<TVirtualNodeInitState, 8>;
// dmNowhere comes first, so a value-initialised TDropMode means that there is no drop position.
QUORVEX_ENUM(TDropMode, dmNowhere, dmAbove, dmOnNode, dmBelow)
QUORVEX_ENUM(TVTDropMarkMode, dmmNone, dmmLeft, dmmRight)
// Delay between auto-scroll steps, 1..1000 ms.
using TAutoScrollInterval = uint16_t;
// What DoSetOffsetXY updates besides the offsets (bits 0-3).
inline constexpr uint32_t sufRepaintHeader = 1, sufRepaintBars = 2, sufMoveClientArea = 4, sufUpdateFrame = 8,
                          sufAll = 15;
// Directions of an automatic scroll (bits 0-3).
inline constexpr uint32_t sdLeft = 1, sdUp = 2, sdRight = 4, sdDown = 8;

}  // namespace vt
