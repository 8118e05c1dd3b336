/*
 * Flattens a header into text by reading its getters in a fixed order and appending to one string,
 * so equal states give equal listings. Sets become bit masks, enums become their type-info names,
 * and colours become eight hex digits. Texts pass through EscapeText so that their own tabs and
 * line breaks cannot split a field.
 */
#include "tree/tests/tools/HeaderListing.h"

#include <cstdio>

#include "platform/gui/rtl/TypInfo.h"
#include "tree/TreeHeader.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "tree/tests/tools/ProbeText.h"

namespace vt::probe {

namespace {

// Element e sets bit e, so a set of elements 0 and 3 gives 1 + 8 = 9. Ordinals must stay below 32,
// the width of the mask.
template <class E, size_t N>
unsigned Bits(gui::TSet<E, N> Set) {
  unsigned bits = 0;
  for (E e : Set) bits |= 1u << unsigned(e);
  return bits;
}

// Digits is a minimum: Hex(0x1F, 4) gives 0x001F, while a wider value is printed whole.
std::string Hex(unsigned Value, int Digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", Digits, Value);
  return text;
}

template <class E>
std::string Name(E Value) {
  return gui::TypeInfo<E>()->EnumNames.at(size_t(Value));
}

}  // namespace

std::string ListHeader(TVTHeader* Header) {
  std::string out;
  const auto line = [&out](std::string_view Key, const std::string& Value) {
    out.append(Key).append("\t").append(Value).append("\n");
  };
  const auto n = [](auto Value) { return std::to_string(Value); };
  line("height", n(Header->Height()));
  line("default-height", n(Header->DefaultHeight()));
  line("min-height", n(Header->MinHeight()));
  line("max-height", n(Header->MaxHeight()));
  line("options", Hex(Bits(Header->Options()), 4));
  line("style", Name(Header->Style()));
  line("background", Hex(unsigned(Header->Background()), 8));
  line("auto-size-index", n(Header->AutoSizeIndex()));
  line("main-column", n(Header->MainColumn()));
  line("sort-column", n(Header->SortColumn()));
  line("sort-direction", Name(Header->SortDirection()));
  line("parent-font", n(int(Header->ParentFont())));
  const gui::TFont* font = Header->Font();
  // The style mask is printed in decimal here, unlike the option masks.
  line("font", EscapeText(gui::Utf8ToWide(font->Name())) + "\t" + n(font->Height()) + "\t" +
                   Hex(unsigned(font->Color()), 8) + "\t" + n(Bits(font->Style())));
  const TVTFixedAreaConstraints* limits = Header->FixedAreaConstraints();
  line("percentages", n(limits->MaxHeightPercent()) + "\t" + n(limits->MaxWidthPercent()) + "\t" +
                          n(limits->MinHeightPercent()) + "\t" + n(limits->MinWidthPercent()));
  TVirtualTreeColumns* columns = Header->Columns();
  line("default-column-width", n(columns->DefaultColumnWidth()));
  for (int i = 0; i < columns->Count(); ++i) {
    const TVirtualTreeColumn* c = columns->ItemAt(i);
    // Each column line has eleven tabs, since the two free texts at its end are escaped.
    line("column", n(i) + "\t" + n(c->Position()) + "\t" + n(c->Width()) + "\t" + n(c->MinWidth()) + "\t" +
                       n(c->MaxWidth()) + "\t" + Hex(Bits(c->Options()), 4) + "\t" + Name(c->Alignment()) + "\t" +
                       Hex(unsigned(c->Color()), 8) + "\t" + n(c->Tag()) + "\t" + EscapeText(c->Text()) + "\t" +
                       EscapeText(c->Hint()));
  }
  return out;
}

}  // namespace vt::probe
