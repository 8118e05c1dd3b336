/*
 * Declares the binary interface between a tree view, its parent window and the code that sends it
 * messages, so the numbers, field order and field types are fixed by the Windows common controls.
 * Requests reach the control as TVM_ messages carrying the item records below. The control answers
 * by sending the parent notification records that embed those same item records. In an item
 * record, mask says which fields count, so a reader must test it before trusting a field.
 */
#pragma once
// The tree view ("SysTreeView32"): messages, styles, item records and notifications.
// Included at the end of CommCtrl.h. Notifications go to the parent as WM_NOTIFY in their
// wide form.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* WC_TREEVIEWA = "SysTreeView32";

struct TreeItemTag;
using HTREEITEM = TreeItemTag*;
// These markers are small negative numbers cast to handles, not addresses of items, so they must
// be compared and never dereferenced. They are const rather than constexpr because
// reinterpret_cast is not allowed in a constant expression.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(-intptr_t(0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(-intptr_t(0xFFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(-intptr_t(0xFFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(-intptr_t(0xFFFD));

inline constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4, TVS_EDITLABELS = 0x8,
                       TVS_DISABLEDRAGDROP = 0x10, TVS_SHOWSELALWAYS = 0x20, TVS_NOTOOLTIPS = 0x80,
                       TVS_FULLROWSELECT = 0x1000;

inline constexpr UINT TVM_DELETEITEM = 0x1101, TVM_EXPAND = 0x1102, TVM_GETITEMRECT = 0x1104, TVM_GETCOUNT = 0x1105,
                      TVM_GETINDENT = 0x1106, TVM_SETINDENT = 0x1107, TVM_GETIMAGELIST = 0x1108,
                      TVM_SETIMAGELIST = 0x1109, TVM_GETNEXTITEM = 0x110A, TVM_SELECTITEM = 0x110B,
                      TVM_GETVISIBLECOUNT = 0x1110, TVM_HITTEST = 0x1111, TVM_SORTCHILDREN = 0x1113,
                      TVM_ENSUREVISIBLE = 0x1114, TVM_SETITEMHEIGHT = 0x111B, TVM_GETITEMHEIGHT = 0x111C,
                      TVM_SETBKCOLOR = 0x111D, TVM_SETTEXTCOLOR = 0x111E, TVM_GETBKCOLOR = 0x111F,
                      TVM_GETTEXTCOLOR = 0x1120, TVM_INSERTITEMW = 0x1132, TVM_GETITEMW = 0x113E,
                      TVM_SETITEMW = 0x113F, TVM_GETITEMA = 0x110C;

inline constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
                      TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7,
                      TVGN_DROPHILITE = 0x8, TVGN_CARET = 0x9, TVGN_LASTVISIBLE = 0xA;
// TVE_TOGGLE is both action bits together (0x1 | 0x2 = 0x3), so it also serves as the mask that
// separates the action from the TVE_COLLAPSERESET flag.
inline constexpr UINT TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3, TVE_COLLAPSERESET = 0x8000;

inline constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
                      TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
// TVIS_OVERLAYMASK covers bits 8 to 11, a one-based overlay image index rather than a flag. The
// state image index sits above it in bits 12 to 15.
inline constexpr UINT TVIS_FOCUSED = 0x1, TVIS_SELECTED = 0x2, TVIS_CUT = 0x4, TVIS_DROPHILITED = 0x8,
                      TVIS_BOLD = 0x10, TVIS_EXPANDED = 0x20, TVIS_EXPANDEDONCE = 0x40, TVIS_OVERLAYMASK = 0xF00;
// One-based state image index in an item's state (0: none).
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
inline constexpr int I_CHILDRENCALLBACK = -1, I_IMAGECALLBACK = -1;
// A marker compared by address; reading text through it would fault.
inline char16_t* const LPSTR_TEXTCALLBACKW = reinterpret_cast<char16_t*>(intptr_t(-1));
inline constexpr WPARAM TVSIL_NORMAL = 0, TVSIL_STATE = 2;

// TVHT_ONITEM is a mask of several bits (0x46), so test it with & and not with ==. It includes the
// icon and label bits but not the indent, button or right-hand area.
inline constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
                      TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEM = 0x46, TVHT_ABOVE = 0x100,
                      TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400, TVHT_TOLEFT = 0x800;

// Why the selection changed (NMTREEVIEWW::action of TVN_SELCHANGING/TVN_SELCHANGED).
inline constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;

// The codes are negative numbers stored as unsigned to match NMHDR::code; UINT(-450) is
// 4294966846, so comparisons need the UINT form.
inline constexpr UINT TVN_SELCHANGINGW = UINT(-450), TVN_SELCHANGEDW = UINT(-451), TVN_GETDISPINFOW = UINT(-452),
                      TVN_ITEMEXPANDINGW = UINT(-454), TVN_ITEMEXPANDEDW = UINT(-455), TVN_DELETEITEMW = UINT(-458),
                      TVN_KEYDOWN = UINT(-412);
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGW, TVN_SELCHANGED = TVN_SELCHANGEDW,
                      TVN_GETDISPINFO = TVN_GETDISPINFOW, TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGW,
                      TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDW, TVN_DELETEITEM = TVN_DELETEITEMW;
inline constexpr UINT NM_RETURN = UINT(-4), NM_SETFOCUS = UINT(-7), NM_KILLFOCUS = UINT(-8);

struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  char16_t* pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

// The 8-bit form of TVITEMW: pszText holds text of the system code page.
struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  char* pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
};

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};

// hdr has to stay first: the parent receives a pointer to the NMHDR and casts it to this record
// once it knows the code.
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};

struct NMTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
};

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

}  // namespace win
