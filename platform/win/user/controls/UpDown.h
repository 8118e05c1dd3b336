#pragma once
// The up-down control ("msctls_updown32"): two arrow buttons that step a 32-bit position
// through a range, optionally shown in a buddy window's text. A held arrow repeats (first
// after 500 ms, then every 100 ms, on the window timer clock). Each step is offered to the
// parent as UDN_DELTAPOS (a non-zero answer refuses it), then reported with WM_VSCROLL
// (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION; releasing the arrow sends SB_ENDSCROLL.
// Not implemented: acceleration tables beyond storing them, hexadecimal buddy text.
#include "platform/win/Types.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* UPDOWN_CLASSA = "msctls_updown32";

inline constexpr DWORD UDS_WRAP = 0x1, UDS_SETBUDDYINT = 0x2, UDS_ALIGNRIGHT = 0x4, UDS_ALIGNLEFT = 0x8,
                       UDS_AUTOBUDDY = 0x10, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40, UDS_NOTHOUSANDS = 0x80;
inline constexpr UINT UDM_SETRANGE = 0x0465, UDM_GETRANGE = 0x0466, UDM_SETPOS = 0x0467, UDM_GETPOS = 0x0468,
                      UDM_SETBUDDY = 0x0469, UDM_GETBUDDY = 0x046A, UDM_SETACCEL = 0x046B, UDM_GETACCEL = 0x046C,
                      UDM_SETBASE = 0x046D, UDM_GETBASE = 0x046E, UDM_SETRANGE32 = 0x046F, UDM_GETRANGE32 = 0x0470,
                      UDM_SETPOS32 = 0x0471, UDM_GETPOS32 = 0x0472;
inline constexpr UINT UDN_DELTAPOS = UINT(-722);

struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
struct UDACCEL {
  UINT nSec;
  UINT nInc;
};

}  // namespace win
