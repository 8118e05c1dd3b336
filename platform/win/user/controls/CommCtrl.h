#pragma once
// The common and list-type controls: progress bar, combo box, list view with its header,
// tree view, and the image lists they draw from; the bar-type controls (tab control, tool
// bar, status bar, track bar, up-down, link) have a header each, included at the end.
// Their classes are registered by RegisterCommonControlClasses (once, idempotent); the
// class library calls it before it builds on one of them.
#include <cstdint>
#include <string>

#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/controls/ImageList.h"

namespace win {

void RegisterCommonControlClasses();

inline constexpr const char* PROGRESS_CLASSA = "msctls_progress32";
inline constexpr const char* WC_COMBOBOXA = "ComboBox";
inline constexpr const char* WC_LISTVIEWA = "SysListView32";
inline constexpr const char* WC_HEADERA = "SysHeader32";
inline constexpr const char* ANIMATE_CLASSA = "SysAnimate32";

inline constexpr UINT WM_USER_BASE = 0x0400;

// Placement styles of the bar-type controls.
inline constexpr DWORD CCS_NORESIZE = 0x4, CCS_NOPARENTALIGN = 0x8;

// Progress bar.
inline constexpr UINT PBM_SETRANGE = 0x0401, PBM_SETPOS = 0x0402, PBM_DELTAPOS = 0x0403, PBM_SETSTEP = 0x0404,
                      PBM_STEPIT = 0x0405, PBM_SETRANGE32 = 0x0406, PBM_GETRANGE = 0x0407, PBM_GETPOS = 0x0408;
inline constexpr DWORD PBS_SMOOTH = 0x01;

// Animation control. There is no video decoder: ACM_OPEN takes the shell's common clips by
// their resource ids (of any module) and plays the platform's stand-in frames for them;
// other clips fail to open. ACM_PLAY: wParam the repeat count (-1 for ever), lParam
// MAKELONG(first frame, last frame; 0xFFFF the clip's last). The parent hears ACN_START and
// ACN_STOP through WM_COMMAND; the background is the brush its WM_CTLCOLORSTATIC answers.
inline constexpr UINT ACM_OPENA = 0x0464, ACM_PLAY = 0x0465, ACM_STOP = 0x0466, ACM_OPENW = 0x0467,
                      ACM_ISPLAYING = 0x0468;
inline constexpr DWORD ACS_CENTER = 0x1, ACS_AUTOPLAY = 0x4;
inline constexpr WORD ACN_START = 1, ACN_STOP = 2;
inline constexpr int IDA_FINDFOLDER = 150, IDA_FINDFILE = 151, IDA_FINDCOMPUTER = 152, IDA_COPYFILES = 160,
                     IDA_COPYFILE = 161, IDA_RECYCLEFILE = 162, IDA_EMPTYRECYCLE = 163, IDA_DELETEFILE = 164;
// The stand-in clips: frames, their size and how long each shows.
inline constexpr int kStandInFrames = 16, kStandInWidth = 96, kStandInHeight = 60;
inline constexpr UINT kStandInFrameMs = 100;

// Combo box. The drop-down and simple styles type into a child "Edit" (id 1001) and
// CB_GETEDITSEL, CB_SETEDITSEL and CB_LIMITTEXT act on it (CB_ERR in the drop-down list
// style); the simple style's list is a child "ComboLBox" (id 1000) always shown under it.
// CB_FINDSTRING finds an item beginning with the text, CB_FINDSTRINGEXACT one that is it,
// ignoring case, searching after the index in wParam (-1: from the top) and wrapping round.
inline constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100;
inline constexpr UINT CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
                      CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
                      CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B,
                      CB_FINDSTRING = 0x014C, CB_SELECTSTRING = 0x014D, CB_SETCURSEL = 0x014E,
                      CB_SHOWDROPDOWN = 0x014F, CB_GETITEMHEIGHT = 0x0154, CB_GETDROPPEDSTATE = 0x0157,
                      CB_FINDSTRINGEXACT = 0x0158;
inline constexpr LRESULT CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2;
// CBN_EDITUPDATE and CBN_EDITCHANGE tell of the user's typing (before and after it shows),
// not of text the program or a chosen item puts in the edit.
inline constexpr WORD CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
                      CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9,
                      CBN_SELENDCANCEL = 10;

// Notification header of WM_NOTIFY.
struct NMHDR {
  HWND hwndFrom;
  uintptr_t idFrom;
  UINT code;
};
inline constexpr UINT NM_CLICK = UINT(-2), NM_DBLCLK = UINT(-3);

// Header control. With HDS_DRAGDROP a column can be dragged to another place: the parent
// hears HDN_BEGINDRAG (TRUE refuses) and HDN_ENDDRAG with the new order in pitem->iOrder
// (TRUE keeps the old order); item indexes stay, display positions change.
inline constexpr DWORD HDS_BUTTONS = 0x2, HDS_DRAGDROP = 0x80;
inline constexpr UINT HDM_GETITEMCOUNT = 0x1200, HDM_INSERTITEMW = 0x120A, HDM_DELETEITEM = 0x1202,
                      HDM_GETITEMA = 0x1203, HDM_GETITEMW = 0x120B, HDM_SETITEMW = 0x120C, HDM_HITTEST = 0x1206,
                      HDM_GETITEMRECT = 0x1207, HDM_ORDERTOINDEX = 0x120F, HDM_GETORDERARRAY = 0x1211,
                      HDM_SETORDERARRAY = 0x1212;
inline constexpr UINT HDI_WIDTH = 0x1, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8, HDI_BITMAP = 0x10,
                      HDI_IMAGE = 0x20, HDI_ORDER = 0x80;
inline constexpr UINT HHT_NOWHERE = 0x1, HHT_ONHEADER = 0x2, HHT_ONDIVIDER = 0x4, HHT_ONDIVOPEN = 0x8,
                      HHT_ABOVE = 0x100, HHT_BELOW = 0x200, HHT_TORIGHT = 0x400, HHT_TOLEFT = 0x800;
inline constexpr UINT HDN_ITEMCLICKW = UINT(-322), HDN_BEGINDRAG = UINT(-310), HDN_ENDDRAG = UINT(-311);
struct HDITEMW {
  UINT mask;
  int cxy;
  char16_t* pszText;
  int cchTextMax;
  int fmt;
  HBITMAP hbm;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
// The same with 8-bit (UTF-8) text.
struct HDITEMA {
  UINT mask;
  int cxy;
  char* pszText;
  int cchTextMax;
  int fmt;
  HBITMAP hbm;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
struct NMHEADERW {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMW* pitem;
};

// List view (report view).
inline constexpr DWORD LVS_REPORT = 0x1, LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_SORTASCENDING = 0x10,
                       LVS_SORTDESCENDING = 0x20, LVS_NOSORTHEADER = 0x8000, LVS_TYPEMASK = 0x3;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_FULLROWSELECT = 0x20;
inline constexpr UINT LVM_GETBKCOLOR = 0x1000, LVM_SETBKCOLOR = 0x1001, LVM_INSERTITEMA = 0x1007,
                      LVM_ARRANGE = 0x1016, LVM_GETTEXTCOLOR = 0x1023, LVM_SETTEXTCOLOR = 0x1024,
                      LVM_GETTEXTBKCOLOR = 0x1025, LVM_SETTEXTBKCOLOR = 0x1026, LVM_GETVIEW = 0x108F;
inline constexpr DWORD LV_VIEW_ICON = 0, LV_VIEW_DETAILS = 1, LV_VIEW_SMALLICON = 2, LV_VIEW_LIST = 3;
inline constexpr UINT LVM_GETITEMCOUNT = 0x1004, LVM_DELETEITEM = 0x1008, LVM_DELETEALLITEMS = 0x1009,
                      LVM_GETNEXTITEM = 0x100C, LVM_GETITEMRECT = 0x100E, LVM_ENSUREVISIBLE = 0x1013,
                      LVM_SCROLL = 0x1014, LVM_GETCOLUMNWIDTH = 0x101D, LVM_SETCOLUMNWIDTH = 0x101E,
                      LVM_GETHEADER = 0x101F, LVM_GETTOPINDEX = 0x1027, LVM_GETCOUNTPERPAGE = 0x1028,
                      LVM_SETITEMSTATE = 0x102B, LVM_GETITEMSTATE = 0x102C, LVM_SETIMAGELIST = 0x1003,
                      LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036, LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037,
                      LVM_HITTEST = 0x1012, LVM_GETITEMW = 0x104B, LVM_SETITEMW = 0x104C, LVM_INSERTITEMW = 0x104D,
                      LVM_INSERTCOLUMNW = 0x1061, LVM_GETITEMTEXTW = 0x1073, LVM_SETITEMTEXTW = 0x1074;
inline constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
inline constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
inline constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
inline constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4;
inline constexpr UINT LVN_ITEMCHANGING = UINT(-100), LVN_ITEMCHANGED = UINT(-101), LVN_INSERTITEM = UINT(-102),
                      LVN_DELETEITEM = UINT(-103), LVN_DELETEALLITEMS = UINT(-104), LVN_COLUMNCLICK = UINT(-108);
inline constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1;
struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  char16_t* pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
// LVM_INSERTITEMA's record: 8-bit (UTF-8) text.
struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  char* pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  char16_t* pszText;
  int cchTextMax;
  int iSubItem;
};
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};

}  // namespace win

#include "platform/win/user/controls/TreeViewControl.h"

#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/UpDown.h"
#include "platform/win/user/controls/ToolBar.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/TrackBar.h"
#include "platform/win/user/controls/SysLink.h"
