#pragma once
// The control's built-in glyphs: the expand buttons of groups and the sort arrows of
// columns, each loaded from the program's bitmap resource of its name on first use, with
// magenta as the transparent colour. Layouts read their sizes from the bitmaps.
#include <memory>
#include <string_view>

namespace gui {
class TBitmap;
}

namespace lv {

class TBriskGlyphs {
public:
  TBriskGlyphs();
  ~TBriskGlyphs();

  // Shown by collapsed groups ("DEFAULTEXPANDED") and by expanded ones ("DEFAULTCOLLAPSED").
  gui::TBitmap* DefaultExpanded() { return Loaded(FExpanded, "DEFAULTEXPANDED"); }
  gui::TBitmap* DefaultCollapsed() { return Loaded(FCollapsed, "DEFAULTCOLLAPSED"); }
  gui::TBitmap* SortArrowUp() { return Loaded(FSortUp, "SORTARROWUP"); }
  gui::TBitmap* SortArrowDown() { return Loaded(FSortDown, "SORTARROWDOWN"); }

private:
  // Loads Bitmap from the resource when it is still empty.
  static gui::TBitmap* Loaded(const std::unique_ptr<gui::TBitmap>& Bitmap, std::string_view Name);

  std::unique_ptr<gui::TBitmap> FExpanded, FCollapsed, FSortUp, FSortDown;
};

}  // namespace lv
