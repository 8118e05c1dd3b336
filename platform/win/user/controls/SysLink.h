#pragma once
// The link control ("SysLink"): its window text is plain text with <a href="…" id="…">
// anchors, drawn as underlined links in the hot-light colour and wrapped to the width.
// Clicking a link (press and release on it) sends NM_CLICK with an NMLINK naming the
// link's index, id and address; Enter on the focused link sends NM_RETURN.
// Not implemented: keyboard focus moving between links with Tab, visited colours.
#include "platform/win/Types.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

inline constexpr const char* WC_LINKA = "SysLink";

inline constexpr int MAX_LINKID_TEXT = 48, L_MAX_URL_LENGTH = 2048 + 32 + 3;
inline constexpr UINT LM_HITTEST = 0x0700, LM_GETIDEALHEIGHT = 0x0701, LM_SETITEM = 0x0702, LM_GETITEM = 0x0703;
inline constexpr UINT LIF_ITEMINDEX = 0x1, LIF_STATE = 0x2, LIF_ITEMID = 0x4, LIF_URL = 0x8;
inline constexpr UINT LIS_FOCUSED = 0x1, LIS_ENABLED = 0x2, LIS_VISITED = 0x4;

struct LITEM {
  UINT mask;
  int iLink;
  UINT state;
  UINT stateMask;
  char16_t szID[MAX_LINKID_TEXT];
  char16_t szUrl[L_MAX_URL_LENGTH];
};
struct LHITTESTINFO {
  POINT pt;
  LITEM item;
};
struct NMLINK {
  NMHDR hdr;
  LITEM item;
};

}  // namespace win
