#pragma once
// Internal: the markup of a link control's text: plain text with <a> anchors, each with
// optional href="…" and id="…" attributes (quoted with " or ', any letter case). An
// opening tag without its closing ">" is plain text; an anchor without "</a>" runs to the end.
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace win::detail
