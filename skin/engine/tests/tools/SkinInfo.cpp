/*
 * Builds a plain-text report of the skin a manager holds: a block of names and counts first, then
 * one line for each general section, mask and pattern. Everything is read from the manager's own
 * arrays through const references, so making the report changes nothing.
 */
#include "skin/engine/tests/tools/SkinInfo.h"

#include <cstdio>
#include <sstream>

namespace skin::probe {

std::string SkinInfoText(const TsSkinManager& Manager, const std::string& Source) {
  const TsSkinArrays& s = Manager.Skin();
  std::ostringstream out;
  out << "name " << Manager.SkinName() << "\nsource " << Source << "\nversion " << s.Data.Version << "\nauthor "
      << s.Data.Author << "\nsections " << s.Sections.size() << "\nmasks " << s.Masks.size() << "\npatterns "
      << s.Patterns.size() << "\n";
  for (const TsGeneralData& g : s.Sections) {
    char color[16];
    // The mask keeps the low 24 bits, so a stored 0x020000FF prints as 0x0000FF. Eight characters
    // and the terminator fit the buffer.
    std::snprintf(color, sizeof color, "0x%06X", unsigned(g.Color) & 0xFFFFFFu);
    out << "section " << g.SectionName << " parent=" << (g.ParentClass.empty() ? "-" : g.ParentClass)
        << " states=" << g.StateCount << " color=" << color << "\n";
  }
  for (const TsMaskData& k : s.Masks) {
    out << "mask " << k.SectionName << " " << k.PropertyName << (k.Bitmap ? " own" : " master") << " rect="
        << k.SourceRect.left << "," << k.SourceRect.top << "," << k.SourceRect.right << "," << k.SourceRect.bottom
        << " states=" << k.StateCount << " mode=" << k.MaskMode << " borders=" << k.BorderLeft << ","
        << k.BorderTop << "," << k.BorderRight << "," << k.BorderBottom << " options=" << k.Options
        << " paint=" << int(k.PaintMode) << "\n";
  }
  // A pattern must have its image here, because the size is read through the pointer.
  for (const TsPattern& p : s.Patterns)
    out << "pattern " << p.SectionName << " " << p.PropertyName << " " << p.Image->Width() << "x"
        << p.Image->Height() << "\n";
  return out.str();
}

}  // namespace skin::probe
