#pragma once
// The markup of a link control's text: plain text with <a> anchors, each with optional
// href="…" and id="…" attributes (quoted with " or ', any letter case). An opening tag
// without its closing ">" is plain text; an anchor without "</a>" runs to the end. Read by
// the control and by painters that draw its text over their own background.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win::detail {

struct LinkRun {
  std::string text;
  int link = -1;  // the anchor it belongs to, -1 for plain text
};
struct LinkAnchor {
  std::string id, url;
};
struct LinkMarkup {
  std::vector<LinkRun> runs;
  std::vector<LinkAnchor> anchors;
};

LinkMarkup ParseLinkMarkup(std::string_view text);

// A piece of text on one line, as laid out.
struct LinkPiece {
  std::string text;
  int link;
  RECT rect;
};
// Words (with their trailing spaces) placed left to right in the DC's font, wrapped at
// `width`; `height` (when given) receives the height of all lines.
std::vector<LinkPiece> LayOutLinkText(HDC dc, const std::vector<LinkRun>& runs, int width, int* height);

}  // namespace win::detail
