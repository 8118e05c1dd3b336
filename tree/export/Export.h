#pragma once
// What the content exports of the string tree share: the nodes of a text source, the UTF-8
// form of a wide text, HTML colours and font styles, and the escaping that keeps a cell text
// inside its markup or field.
#include <string>
#include <string_view>

#include "platform/gui/graphics/Colors.h"
#include "tree/TreeTypes.h"

namespace gui {
class TFont;
}

namespace vt {

class TBaseVirtualTree;

QUORVEX_ENUM(TVTTextSourceKind, tsrAll, tsrInitialized, tsrSelected, tsrCutCopyMarked, tsrVisible)

// The nodes of a source kind in tree order: every node (initialising), the initialised, the
// selected, the ones marked for cut or copy, or the visible ones (filtered ones left out).
class TTextSource {
public:
  TTextSource(TBaseVirtualTree* Tree, TVTTextSourceKind Kind) : FTree(Tree), FKind(Kind) {}
  PVirtualNode First() const;
  PVirtualNode Next(PVirtualNode Node) const;

private:
  TBaseVirtualTree* FTree;
  TVTTextSourceKind FKind;
};

// UTF-8 of a UTF-16 text; a surrogate that is not part of a pair is left out.
std::string UTF16ToUTF8(std::u16string_view Text);
// "#RRGGBB" of the colour, a system colour resolved to its RGB value.
std::string WriteColorAsHex(gui::TColor Color);
// With a name, the CSS class ".Name{font: ...;color:#RRGGBB;}"; without, the attribute
// ` style="{font: ...;}"` with its value escaped for HTML.
std::string WriteStyle(std::string_view Name, const gui::TFont* Font);
// &, <, > and " as entities.
std::string EscapeHtml(std::string_view Text);

}  // namespace vt
