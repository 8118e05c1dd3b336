/*
 * Paints a tab control from skin sections in place of its native look. SkinWndProc receives the
 * window's messages, and its WM_ERASEBKGND and WM_PRINT cases lead to Paint, which composes the
 * cache bitmap in order: parent background, inactive tabs, page section. The cache is then copied
 * to the window with the selected tab's rectangle left out, and that tab is drawn last through a
 * bitmap of its own. Tab positions are asked from the control by message and adjusted in
 * SkinTabRect, which clipping and drawing share so that they agree to the pixel.
 */
#include "skin/adapters/TabControlWnd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/ImageList.h"
#include "platform/win/user/controls/TabControl.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/PlatformLookOverBg.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/PaintChildren.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin {
namespace {

// More tabs than anyone can pick from; a window answering more is not believed.
constexpr int kMaxTabs = 4096;

// Indexed by TTabSide, so the order has to stay top, bottom, left, right.
const char* const kPageSections[] = {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT", "PAGECONTROLRIGHT"};

// The tab section of a side, or of a button style, with its border image.
struct TTabSection {
  const char* Name = "";
  int Index = -1;
  int Mask = -1;
};

// Button styles are looked up by name on each call, while tabs take ready indexes from
// CommonIndexes. A missing border image is not caught here: PaintTab tests the mask before it
// draws.
TTabSection TabSectionFor(const TsSkinArrays& Skin, int Style, TTabSide Side) {
  const TacCommonIndexes& common = Skin.CommonIndexes;
  if (Style == 1 || Style == 2) {
    const char* name = Style == 1 ? "BUTTON" : "TOOLBUTTON";
    return {name, SectionIndexOf(&Skin, name), MaskIndexNoInherit(&Skin, name, "BORDERSMASK")};
  }
  switch (Side) {
    case tsBottom:
      return {"TABBOTTOM", common.TabBottomSection, common.TabBottomMask};
    case tsLeft:
      return {"TABLEFT", common.TabLeftSection, common.TabLeftMask};
    case tsRight:
      return {"TABRIGHT", common.TabRightSection, common.TabRightMask};
    default:
      return {"TABTOP", common.TabTopSection, common.TabTopMask};
  }
}

}  // namespace

// TCS_RIGHT and TCS_BOTTOM are the same bit in Windows, so TCS_VERTICAL has to be tested first:
// with it the bit means right, without it bottom.
TTabSide TabSideOfStyle(win::DWORD Style) {
  if (Style & win::TCS_VERTICAL) return Style & win::TCS_RIGHT ? tsRight : tsLeft;
  return Style & win::TCS_BOTTOM ? tsBottom : tsTop;
}

win::LOGFONTA RotatedTabFont(const gui::TFont& Font, int Escapement) {
  win::LOGFONTA log{};
  log.lfHeight = Font.Height();
  // GDI wants both angles equal unless the DC is in advanced graphics mode.
  log.lfEscapement = log.lfOrientation = Escapement;
  log.lfWeight = 400;
  log.lfItalic = Font.Style().Contains(gui::fsItalic);
  log.lfUnderline = Font.Style().Contains(gui::fsUnderline);
  log.lfStrikeOut = Font.Style().Contains(gui::fsStrikeOut);
  log.lfCharSet = win::BYTE(Font.Charset());
  const std::string face = Font.Name() == "MS Sans Serif" ? "Arial" : Font.Name();
  // The structure starts zeroed and one byte is held back, so an overlong name is cut and still
  // ends in a null.
  std::strncpy(log.lfFaceName, face.c_str(), sizeof log.lfFaceName - 1);
  return log;
}

TacTabControlWnd::TacTabControlWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager,
                                   std::string_view Section, bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  // PageSectionName looks for this same name when it picks a section by side; another name given
  // here is used for all four sides.
  if (Section.empty()) CommonData->SetSkinSection("PAGECONTROL");
}

TacTabControlWnd::~TacTabControlWnd() {
  // The tab control's own procedure goes back before the arrows' adapter goes.
  DetachInDestructor();
  UpDownAdapter.reset();
}

TTabSide TacTabControlWnd::TabPosition() const {
  return TabSideOfStyle(win::DWORD(win::GetWindowLongA(Handle, win::GWL_STYLE)));
}

// Flat buttons are tested first, so a control carrying both button styles counts as flat.
int TacTabControlWnd::TabStyle() const {
  const auto style = win::DWORD(win::GetWindowLongA(Handle, win::GWL_STYLE));
  if (style & win::TCS_FLATBUTTONS) return 2;
  return style & win::TCS_BUTTONS ? 1 : 0;
}

int TacTabControlWnd::TabCount() const {
  // A negative answer becomes 0, so callers can treat "less than 1" as no tabs and loop up to the
  // result.
  return std::clamp(int(win::SendMessageA(Handle, win::TCM_GETITEMCOUNT, 0, 0)), 0, kMaxTabs);
}

// The control answers -1 when no tab is selected, which Paint checks before it draws one.
int TacTabControlWnd::ActiveTab() const { return int(win::SendMessageA(Handle, win::TCM_GETCURSEL, 0, 0)); }

gui::TRect TacTabControlWnd::GetTabRect(int Index) const {
  // Zeroed first, so a query the control does not fill in gives an empty rectangle and not stack
  // garbage.
  win::RECT r{};
  win::SendMessageA(Handle, win::TCM_GETITEMRECT, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&r));
  return WithinReach(gui::Rect(r.left, r.top, r.right, r.bottom), WindowWidth, WindowHeight);
}

gui::TRect TacTabControlWnd::DisplayRect() {
  win::RECT r{0, 0, WindowWidth, WindowHeight};
  // With a zero WPARAM the message turns a window rectangle into the display area inside it, so
  // the whole window goes in and the page area comes out.
  win::SendMessageA(Handle, win::TCM_ADJUSTRECT, 0, reinterpret_cast<win::LPARAM>(&r));
  const gui::TRect d = WithinReach(gui::Rect(r.left, r.top, r.right, r.bottom), WindowWidth, WindowHeight);
  return gui::Rect(d.left, d.top + 2, d.right, d.bottom);
}

// Only the edge facing the tabs moves; without tabs the page takes the whole window. For top tabs,
// a display area that starts at 24 comes back from DisplayRect as 26, and the page then starts at
// 22.
gui::TRect TacTabControlWnd::PageRect() {
  gui::TRect r = gui::Rect(0, 0, WindowWidth, WindowHeight);
  if (TabCount() < 1) return r;
  const gui::TRect d = DisplayRect();
  switch (TabPosition()) {
    case tsTop: r.top = d.top - 4; break;
    case tsBottom: r.bottom = d.bottom + 1; break;
    case tsLeft: r.left = d.left - 1; break;
    case tsRight: r.right = d.right + 1; break;
  }
  return r;
}

// The complement of PageRect. The offsets in the two switches must stay equal, or a gap or an
// overlap appears between strip and page.
gui::TRect TacTabControlWnd::TabsRect() {
  gui::TRect r = gui::Rect(0, 0, WindowWidth, WindowHeight);
  if (TabCount() < 1) return r;
  const gui::TRect d = DisplayRect();
  switch (TabPosition()) {
    case tsTop: r.bottom = d.top - 4; break;
    case tsBottom: r.top = d.bottom + 1; break;
    case tsLeft: r.right = d.left - 1; break;
    case tsRight: r.left = d.right + 1; break;
  }
  return r;
}

// Turns the control's own tab rectangle into the painted one. The selected tab grows over its
// neighbours, and the others are stretched so that they reach the page. Button styles and
// zero-width tabs come back unchanged.
gui::TRect TacTabControlWnd::SkinTabRect(int Index, bool Active) {
  if (Index < 0 || Index >= TabCount()) return gui::TRect{};
  gui::TRect r = GetTabRect(Index);
  if (TabStyle() != 0 || r.right == r.left) return r;
  // These changes apply to all four sides, and the cases below build on them, so the numbers in a
  // case cannot be read alone.
  if (Active) {
    r.bottom -= 1;
  } else {
    r.bottom += 3;
    r.right -= 1;
  }
  const int a = Active ? 1 : 0;
  switch (TabPosition()) {
    case tsTop:
      // A tab at (2,2)-(62,22) becomes (0,0)-(64,24) when active and (2,2)-(61,26) when not.
      win::InflateRect(&r, 2 * a, 2 * a);
      r.bottom += 1;
      break;
    case tsBottom:
      // A tab at (2,100)-(62,120) becomes (0,97)-(64,121) when active and (2,98)-(61,120) when
      // not.
      win::InflateRect(&r, 2 * a, a);
      r.top -= 2;
      r.bottom += Active ? 1 : -3;
      break;
    case tsLeft:
      // A tab at (2,2)-(22,62) becomes (1,0)-(25,63) when active and (2,1)-(25,62) when not.
      win::InflateRect(&r, 0, 1);
      r.right += 2;
      if (Active) {
        win::InflateRect(&r, 1, 1);
      } else {
        r.bottom -= 4;
        r.right += 2;
      }
      break;
    case tsRight:
      // A tab at (100,2)-(120,62) becomes (97,0)-(121,64) when active and (98,1)-(119,62) when
      // not.
      win::InflateRect(&r, 1, 0);
      r = win::RectOffset(r, -1, -1);
      if (Active) {
        win::InflateRect(&r, 1, 1);
        r.bottom += 3;
      } else {
        r.bottom -= 2;
      }
      break;
  }
  return r;
}

// Derives the row from the tab's distance to the strip's edge, rounded by half a tab. Row 1 lies
// at the window's outer edge and the highest row touches the page. For top tabs 20 high, a bottom
// at 22 gives (10+22)/20 = 1 and a bottom at 42 gives 2. For bottom tabs the count is reversed:
// with two rows, the one ending 20 below the strip's top gives 2-1+1 = 2.
int TacTabControlWnd::TabRow(int Index) {
  const int rows = std::min(int(win::SendMessageA(Handle, win::TCM_GETROWCOUNT, 0, 0)), kMaxTabs);
  if (rows <= 1) return 1;
  const gui::TRect t = GetTabRect(Index), s = TabsRect();
  // At least 1, because both are divisors below and an empty rectangle would give 0.
  const int w = std::max(1, t.right - t.left), h = std::max(1, t.bottom - t.top);
  switch (TabPosition()) {
    case tsTop: return (h / 2 + t.bottom) / h;
    case tsLeft: return (w / 2 + t.right) / w;
    case tsBottom: return rows - (t.bottom - s.top + h / 2) / h + 1;
    case tsRight: return rows - (t.right - s.left + w / 2) / w + 1;
  }
  return 1;
}

// A control without tabs is painted with the CHECKBOX section over its whole window, since
// PageRect then covers all of it.
std::string TacTabControlWnd::PageSectionName() {
  if (TabCount() < 1) return "CHECKBOX";
  if (CommonData->SkinSection() != "PAGECONTROL") return CommonData->SkinSection();
  return kPageSections[TabPosition()];
}

void TacTabControlWnd::Paint(gui::TMessage& Message) {
  TsSkinManager* manager = CommonData->SkinManager();
  // The sizes and the position in the parent used below are members, so they are brought up to
  // date before anything is measured.
  GetWndGeometry(*this);
  CommonData->FInUpdate = CommonData->IsUpdating();
  // Leaving during an update keeps FInUpdate set; SMC_PARENTUPDATED clears it later and
  // invalidates the window, which brings the skipped painting back.
  if (CommonData->FInUpdate || !manager) return;
  // A print names its DC whatever its flags say.
  const bool given = Message.Msg == win::WM_PRINT || Message.LParam == 1 || AnimationRunning ||
                     (CommonData->FStateFlags & sfPrinting);
  // An ordinary erase draws through a DC fetched here, not the one in WParam. The caller's DC is
  // used for prints, animation and messages marked with LParam 1.
  const win::WindowDc own(Handle, given ? nullptr : win::GetDC(Handle));
  const win::HDC dc = given ? reinterpret_cast<win::HDC>(Message.WParam) : own.get();
  if (!dc) return;
  const int ownState = given ? 0 : win::SaveDC(dc);
  CommonData->FBgDirty = true;
  const std::string name = PageSectionName();
  // Stored before the tabs are painted, because PaintTab falls back to this index for the text
  // when the skin has no top tab section.
  CommonData->FSectionIndex = SectionIndexOf(&manager->Skin(), name);
  const graphics::TCacheInfo background = GetWindowParentCache(Handle);
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  const int count = TabCount();
  if (count > 0) PaintInactiveTabs(background);
  const gui::TRect page = PageRect();
  // Painted after the inactive tabs, whose rectangles reach over the edge of the page. The origin
  // is the page's place in the parent, so that the background lines up with what surrounds the
  // control.
  PaintSectionItem(CommonData->FSectionIndex, name, background, -1, -1, manager, cache,
                   {PosInParent.x + page.left, PosInParent.y + page.top}, page, 0);
  CommonData->FBgDirty = false;
  const int active = ActiveTab();
  const bool hasActive = count > 0 && active >= 0;
  int saved = 0;
  if (hasActive) {
    saved = win::SaveDC(dc);
    const gui::TRect r = SkinTabRect(active, true);
    // The selected tab's area is kept out of the copy, so the window does not briefly show the
    // page there before the tab is drawn.
    win::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, cache->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  if (hasActive) {
    // The clip has to go before the tab is painted, as it excludes exactly the tab's rectangle.
    win::RestoreDC(dc, saved);
    PaintActiveTab(active, 2, dc);
  }
  // Only a class-library window control has child controls to paint here; for a bare window handle
  // the cast gives null.
  if (auto* control = dynamic_cast<gui::TWinControl*>(CommonData->FControl))
    PaintChildrenToDC(dc, control, true, {0, 0});
  if (!given) win::RestoreDC(dc, ownState);
}

// Fills the strip with the parent's background, then paints the tabs over it into the cache. Needs
// the cache that Paint has just set up.
void TacTabControlWnd::PaintInactiveTabs(const graphics::TCacheInfo& Background) {
  const gui::TRect s = TabsRect();
  const win::HDC cacheDC = CommonData->Cache()->Canvas()->Handle();
  if (!Background.Ready || !Background.Bmp) {
    graphics::FillDCRect(cacheDC, s, Background.FillColor);
  } else {
    const int w = std::min(s.right - s.left, Background.Bmp->Width());
    const int h = std::min(s.bottom - s.top, Background.Bmp->Height());
    // Strip coordinates are moved into the parent's bitmap: with a background X of 0, a control 10
    // pixels into its parent and a strip starting at 0, copying starts at x 10.
    win::BitBlt(cacheDC, s.left, s.top, w, h, Background.Bmp->Canvas()->Handle(),
                Background.X + PosInParent.x + s.left, Background.Y + PosInParent.y + s.top, win::SRCCOPY);
  }
  // Row by row from the first, later rows covering earlier ones; in a row from the first tab.
  const int count = TabCount(), active = ActiveTab();
  std::vector<std::pair<int, int>> order;
  for (int i = 0; i < count; ++i)
    if (i != active) order.emplace_back(TabRow(i), i);
  // Pairs compare by row and then by index, so (2,0), (1,3), (1,1) are painted as (1,1), (1,3),
  // (2,0).
  std::sort(order.begin(), order.end());
  TPaintBudget budget(WindowWidth, WindowHeight);
  for (const auto& [row, i] : order) {
    // The first refusal ends the loop, and the remaining tabs stay unpainted in this pass.
    if (!budget.Take(SkinTabRect(i, false))) break;
    PaintTab(i, 0, {0, 0}, CommonData->Cache());
  }
}

// Builds the tab in a bitmap of its own size and shows it with one copy, so its background, border
// and text appear together.
void TacTabControlWnd::PaintActiveTab(int Index, int State, win::HDC DC) {
  if (Index < 0) return;
  const gui::TRect r = SkinTabRect(Index, State == 2);
  if (win::IsRectEmpty(&r)) return;
  auto b = graphics::MakeBitmap32(r.right - r.left, r.bottom - r.top);
  // The negative corner moves the tab to 0,0 of the bitmap: a tab at (64,0) is passed as (-64,0).
  PaintTab(Index, State, {-r.left, -r.top}, b.get());
  win::BitBlt(DC, r.left, r.top, r.right - r.left, r.bottom - r.top, b->Canvas()->Handle(), 0, 0, win::SRCCOPY);
}

// Draws border and caption. State 2 is the selected tab going to a separate bitmap; state 0 is an
// inactive tab going into the cache itself. Offset is added to the tab's window position to find
// its place in Target.
void TacTabControlWnd::PaintTab(int Index, int State, gui::TPoint Offset, gui::TBitmap* Target) {
  TsSkinManager* manager = CommonData->SkinManager();
  if (Index == -1 || !manager) return;
  const TsSkinArrays& skin = manager->Skin();
  const gui::TRect r = SkinTabRect(Index, State == 2 && Index == ActiveTab());
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  gui::TBitmap* cache = CommonData->Cache();
  int textSection = CommonData->FSectionIndex;
  if (skin.CommonIndexes.TabTopSection > 0) {
    const TTabSection tab = TabSectionFor(skin, TabStyle(), TabPosition());
    textSection = tab.Index;
    if (MaskIndexValid(&skin, tab.Mask)) {
      auto b = graphics::MakeBitmap32(w, h);
      const win::HDC bdc = b->Canvas()->Handle(), tdc = Target->Canvas()->Handle();
      if (State == 2) {
        // The tab's backdrop is the finished cache, page and neighbours included, so this state
        // works only after Paint has composed it. A copy serves as the background because Target
        // is being written at the same time.
        win::BitBlt(bdc, 0, 0, w, h, cache->Canvas()->Handle(), r.left, r.top, win::SRCCOPY);
        win::BitBlt(tdc, r.left + Offset.x, r.top + Offset.y, w, h, bdc, 0, 0, win::SRCCOPY);
        // Drawn at 0,0 and not at the tab's position plus Offset, so Offset must be the negative
        // of the tab's corner, as PaintActiveTab passes it.
        PaintSectionItem(tab.Index, tab.Name, graphics::MakeCacheInfo(b.get()), -1, -1, manager, Target, {0, 0},
                         gui::Rect(0, 0, w, h), 2);
      } else {
        // Rendered aside first, since the cache is here both the background that is read and the
        // target that is written.
        PaintSectionItem(tab.Index, tab.Name, graphics::MakeCacheInfo(cache), -1, -1, manager, b.get(),
                         {r.left, r.top}, gui::Rect(0, 0, w, h), 0);
        const int saved = win::SaveDC(tdc);
        // Top and left tabs are clipped at the page's edge. Bottom and right tabs are copied
        // whole, and the page section is painted over their overlap afterwards.
        if (TabPosition() == tsTop || TabPosition() == tsLeft) {
          const gui::TRect page = PageRect();
          win::ExcludeClipRect(tdc, page.left, page.top, page.right, page.bottom);
        }
        win::BitBlt(tdc, r.left + Offset.x, r.top + Offset.y, w, h, bdc, 0, 0, win::SRCCOPY);
        win::RestoreDC(tdc, saved);
      }
    }
  }
  PaintTabContent(Index, State, textSection, win::RectOffset(r, Offset.x, Offset.y), Target);
}

void TacTabControlWnd::PaintTabContent(int Index, int State, int TabSection, gui::TRect T, gui::TBitmap* Target) {
  TsSkinManager* manager = CommonData->SkinManager();
  std::vector<char> text(4096, '\0');
  win::TCITEMA item{};
  item.mask = win::TCIF_TEXT | win::TCIF_IMAGE | win::TCIF_STATE;
  item.dwStateMask = 0x10;
  item.pszText = text.data();
  item.cchTextMax = int(text.size());
  // Stays -1 if the control reports no image, which turns the image off below.
  item.iImage = -1;
  if (!win::SendMessageA(Handle, win::TCM_GETITEMA, win::WPARAM(Index), reinterpret_cast<win::LPARAM>(&item))) return;
  // The last byte is forced to null, so reading the caption cannot run past the buffer even if the
  // control filled all of it.
  text.back() = '\0';
  // Read through item.pszText and not the local buffer, because a tab control may point the field
  // at a string of its own.
  const std::string caption(item.pszText ? item.pszText : "");

  gui::TCanvas* canvas = Target->Canvas();
  TakeWindowFont(canvas, Handle);
  // Where a class-library control exists, its font replaces the one just taken from the window.
  if (gui::TControl* control = CommonData->FControl) canvas->SetFont(control->Font());
  const win::HDC dc = canvas->Handle();
  const auto images = reinterpret_cast<win::HIMAGELIST>(win::SendMessageA(Handle, win::TCM_GETIMAGELIST, 0, 0));
  int iw = 0, ih = 0;
  const bool image = images && item.iImage >= 0 && win::ImageList_GetIconSize(images, &iw, &ih);
  // A failed size query must not leave stray numbers, as the text is moved by iw even when no
  // image is drawn.
  if (!image) iw = ih = 0;
  const int tw = T.right - T.left, th = T.bottom - T.top;
  const TTabSide side = TabPosition();
  if (side == tsTop || side == tsBottom) {
    if (image) {
      const int textWidth = canvas->TextWidth(caption);
      // The 8 becomes a gap of 4 between icon and text. In a tab 100 wide with a text of 40 and an
      // icon of 16, the icon covers 18 to 34; the text, centred in the 84 left after the icon's
      // width, starts at 38.
      win::ImageList_Draw(images, item.iImage, dc, T.left + (tw - (textWidth + iw + 8)) / 2, T.top + (th - ih) / 2,
                          win::ILD_NORMAL);
    }
    T.left += iw;
    WriteTextForSection(canvas, caption, true, manager, State != 0, TabSection,
                        win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, T);
    return;
  }
  // Side tabs: the text turned to run along the tab.
  canvas->Brush()->SetStyle(gui::bsClear);
  // The canvas may belong to the shared cache, so its font is kept here and put back after the
  // turned one has been used.
  gui::TFont kept;
  kept.Assign(canvas->Font());
  // GDI counts angles counterclockwise, so -2700 is a quarter turn that reads upward on left tabs,
  // and -900 reads downward on right ones.
  const win::LOGFONTA log = RotatedTabFont(*canvas->Font(), side == tsLeft ? -2700 : -900);
  canvas->Font()->SetHandle(win::CreateFontIndirectA(&log));
  if (const TsGeneralData* section = SectionOf(manager, TabSection))
    canvas->Font()->SetColor(State != 0 && section->StateCount > 1 ? section->HotTextColor : section->TextColor);
  if (side == tsRight) T = win::RectOffset(T, -2, -1);
  const gui::TSize extent = canvas->TextExtent(caption);
  // The extent is taken as if the text lay flat: tl is its length along the tab's height, and tht
  // its thickness across the width.
  const int tl = extent.cx, tht = extent.cy;
  const int w = T.right - T.left, h = T.bottom - T.top;
  if (image && State == 2) T = win::RectOffset(T, 2, 0);
  if (side == tsLeft) {
    if (image) {
      // Icon and text are centred together, with the text running up from the icon. With h 100, an
      // icon of 16 and a text of 40, the icon covers 36 to 20 above the bottom and the text runs
      // from 40 to 80 above it.
      const int y = T.bottom - (h - (ih + 4 + tl)) / 2 - ih;
      win::ImageList_Draw(images, item.iImage, dc, T.left + (w - iw) / 2, y, win::ILD_TRANSPARENT);
      canvas->TextRect(T, T.left + (w - tht) / 2, y - 4, caption);
    } else {
      canvas->TextRect(T, T.left + (w - tht) / 2, T.bottom - (h - tl) / 2, caption);
    }
  } else {
    // Text turned downward has its top facing right, so it is anchored at the right edge of its
    // thickness. Hence k is added here and not for left tabs.
    const int k = canvas->TextHeight(caption);
    if (image) {
      const int y = T.top + (h - (ih + 4 + tl)) / 2;
      win::ImageList_Draw(images, item.iImage, dc, T.left + (w - iw) / 2, y, win::ILD_TRANSPARENT);
      canvas->TextRect(T, T.left + (w - tht) / 2 + k, y + 4 + ih, caption);
    } else {
      canvas->TextRect(T, T.left + (w - tht) / 2 + k, T.top + (h - tl) / 2, caption);
    }
  }
  canvas->Font()->Assign(&kept);
}

// Safe to call repeatedly: it looks the arrows up anew and changes the adapter only if the child
// window has gone, been replaced or lost its adapter.
void TacTabControlWnd::UpdateUpDownAdapter() {
  if (!CommonData->Skinned()) return;
  const win::HWND arrows = win::FindWindowExA(Handle, nullptr, "msctls_updown32", nullptr);
  if (!arrows) {
    UpDownAdapter.reset();
    return;
  }
  // An adapter still on the same window is kept: the arrows may be in the middle of a message
  // of their own when the tab control repaints.
  if (UpDownAdapter && UpDownAdapter->Handle == arrows && !UpDownAdapter->Detached) return;
  // The old adapter is destroyed before the next is made, so the two never exist side by side.
  UpDownAdapter.reset();
  UpDownAdapter.reset(TacMainWnd::CreateAdapter<TacSpinWnd>(arrows, nullptr, CommonData->SkinManager(), "UPDOWNBTN"));
}

// Skin commands are handled first, then the unskinned case, then the window messages the skin
// takes over. What remains goes to the base class, with some follow-up work after it.
void TacTabControlWnd::SkinWndProc(gui::TMessage& Message) {
  TsSkinManager* manager = CommonData->SkinManager();
  const bool skinned = CommonData->Skinned();
  if (Message.Msg == SM_ALPHACMD) {
    // Skin changes carry their manager in LParam. A command from another manager is still passed
    // on to the children but does not touch this control's data.
    const bool own = Message.LParam == reinterpret_cast<win::LPARAM>(manager);
    gui::TControl* control = CommonData->FControl;
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_NEWSKIN:
        if (own) HandleCommonMessage(Message, CommonData);
        return BroadcastSkinMsg(control, Handle, Message);
      case SMC_REMOVESKIN:
        if (own) {
          HandleCommonMessage(Message, CommonData);
          UpdateUpDownAdapter();
          BroadcastSkinMsg(control, Handle, Message);
          win::InvalidateRect(Handle, nullptr, true);
          win::RedrawWindow(Handle, nullptr, nullptr, 0x787);
          return;
        }
        return BroadcastSkinMsg(control, Handle, Message);
      case SMC_REFRESH:
        if (own) {
          HandleCommonMessage(Message, CommonData);
          win::InvalidateRect(Handle, nullptr, true);
          UpdateUpDownAdapter();
        }
        return BroadcastSkinMsg(control, Handle, Message);
      // Ends the wait begun in Paint. Unskinned, the command goes to the base class instead.
      case SMC_PARENTUPDATED:
        if (!skinned) break;
        CommonData->FInUpdate = false;
        win::InvalidateRect(Handle, nullptr, true);
        return;
      case SMC_ISSKINNED:
        Message.Result = 1;
        return;
      case SMC_ISUPDATING:
        if (!skinned) break;
        Message.Result = CommonData->FInUpdate ? 1 : 0;
        return;
      case SMC_CTRLINFO:
        Message.Result = reinterpret_cast<win::LRESULT>(manager);
        return;
      case SMC_GETBGINFO:
        if (!skinned) break;
        HandleCommonMessage(Message, CommonData);
        return;
      default:
        break;
    }
    return TacMainWnd::SkinWndProc(Message);
  }
  if (!skinned) {
    // A skin without the control's section leaves it its own look, on the parent's background.
    if (Message.Msg == win::WM_PAINT && PaintPlatformLookOverBg(*this, Message)) return;
    return TacMainWnd::SkinWndProc(Message);
  }
  switch (Message.Msg) {
    // Dropped, so that the native frame is not drawn over the skin.
    case win::WM_NCPAINT:
      return;
    case win::WM_PAINT:
      PaintByErase(Handle);
      Message.Result = 0;
      return;
    case win::WM_ERASEBKGND:
      if (!win::IsWindowVisible(Handle)) return TacMainWnd::SkinWndProc(Message);
      // Painting is skipped while an animation runs, but the arrows are still checked, since they
      // can appear or vanish at such a time.
      if (!AnimationRunning) Paint(Message);
      UpdateUpDownAdapter();
      Message.Result = 0;
      return;
    case win::WM_PRINT:
      UpdateUpDownAdapter();
      return Paint(Message);
    case win::TCM_SETCURSEL:
      // Redrawing is off while the control changes its selection, which keeps its native painting
      // of the tabs off the screen. The full redraw afterwards is needed because nothing was shown
      // meanwhile.
      win::SendMessageA(Handle, win::WM_SETREDRAW, 0, 0);
      TacMainWnd::SkinWndProc(Message);
      win::SendMessageA(Handle, win::WM_SETREDRAW, 1, 0);
      win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
      return;
    default:
      break;
  }
  TacMainWnd::SkinWndProc(Message);
  // Tested again, because the message just handled may have changed the skin data.
  if (!CommonData || !CommonData->Skinned()) return;
  if (Message.Msg == win::WM_SIZE) {
    UpdateUpDownAdapter();
    win::RECT r{};
    win::GetWindowRect(Handle, &r);
    // Compares the new size with the one last recorded in the members, and forces the redraw when
    // either dimension has shrunk.
    if (r.right - r.left < WindowWidth || r.bottom - r.top < WindowHeight)
      win::RedrawWindow(Handle, nullptr, nullptr, 0x471);
  } else if (Message.Msg == gui::CM_CONTROLLISTCHANGE) {
    UpdateUpDownAdapter();
  }
}

}  // namespace skin
