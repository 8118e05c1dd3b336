/*
 * Holds the tables that turn a view style into the classes for its item painter and its group
 * layout, and the change handling of a column's drop-down button. Both tables are indexed by the
 * style's number, so their entries must keep the same order as each other and as the enumeration.
 */
#include "listview/ViewClasses.h"

#include "listview/CellSize.h"
#include "listview/Column.h"
#include "listview/Group.h"
#include "listview/Item.h"

namespace lv {

const gui::TClass ItemViewClasses[BriskViewStyleCount] = {
    TBriskViewIconItem::StaticClass(),      TBriskViewSmallIconItem::StaticClass(),
    TBriskViewListItem::StaticClass(),      TBriskViewReportItem::StaticClass(),
    TBriskViewThumbnailItem::StaticClass(), TBriskViewTileItem::StaticClass(),
    TBriskViewReportThumbItem::StaticClass(), TBriskViewFilmStripItem::StaticClass(),
    TBriskViewGridItem::StaticClass()};

const gui::TClass GroupGridClasses[BriskViewStyleCount] = {
    TBriskGridIconGroup::StaticClass(),      TBriskGridSmallIconGroup::StaticClass(),
    TBriskGridListGroup::StaticClass(),      TBriskGridReportGroup::StaticClass(),
    TBriskGridThumbnailGroup::StaticClass(), TBriskGridTileGroup::StaticClass(),
    TBriskGridReportThumbGroup::StaticClass(), TBriskGridFilmStripGroup::StaticClass(),
    TBriskGridGridGroup::StaticClass()};

}  // namespace lv

namespace lv {

// Field refers to one of the button's own flags, which lets three setters share this test. Setting
// an equal value causes no repaint, and without a column the flag is only stored. The menu and the
// state bits do not pass through here, so changing them repaints nothing by itself.
void TBriskColumnDropDownButton::Change(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  if (FColumn) FColumn->InvalidateItem(false);
}

QUORVEX_PUBLISHED_DEF(TBriskColumnDropDownButton,
    QUORVEX_PROPERTY(AlwaysShow).Default(false), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Menu), QUORVEX_PROPERTY(Visible).Default(false))

}  // namespace lv
