// The classic look: the standard scheme's colours, classic metrics, user parameters.
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Objects.h"
#include "platform/win/gdi/SettingSwitches.h"

namespace win {
using namespace gdi;

namespace {

// Indexed directly by COLOR_x, so the order must follow those constants up to COLOR_MENUBAR, with
// no gaps.
constexpr COLORREF kSysColors[COLOR_MENUBAR + 1] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200)};

// The settings are atomics, so threads can read and switch them without a lock. The work area has
// four fields that must change together and so needs the mutex.
std::atomic<int> desktop_width{1280}, desktop_height{1024};
std::atomic<int> min_animate{1};
std::atomic<bool> drag_full_windows{true};  // windows move and size with their contents shown
std::atomic<UINT> wheel_scroll_lines{3};
std::atomic<bool> tooltip_animation{true}, tooltip_fade{true}, combobox_animation{false};
// The part of the desktop outside task bars (SPI_SETWORKAREA); the whole desktop until set.
std::mutex work_area_lock;
std::optional<RECT> work_area;

RECT WorkArea() {
  std::lock_guard lock(work_area_lock);
  // While nothing is set, the answer follows the current desktop size.
  return work_area.value_or(RECT{0, 0, desktop_width.load(), desktop_height.load()});
}

// Accepts a rectangle that is not empty and lies within the desktop; a refused one leaves the
// earlier work area in force. On 1280 x 1024, {0, 0, 1280, 996} is taken, while a bottom of 1030
// is refused.
BOOL SetWorkArea(const void* data) {
  RECT r;
  if (!data) return FALSE;
  std::memcpy(&r, data, sizeof r);
  if (r.left < 0 || r.top < 0 || r.right > desktop_width || r.bottom > desktop_height || r.left >= r.right ||
      r.top >= r.bottom)
    return FALSE;
  std::lock_guard lock(work_area_lock);
  work_area = r;
  return TRUE;
}

struct Metric {
  int index, value;
};
// Fixed metrics; the ones that follow the desktop size are computed below.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 16},     {SM_CYHSCROLL, 16},     {SM_CYCAPTION, 18},     {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},     {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},      {SM_CXICON, 32},        {SM_CYICON, 32},        {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},      {SM_CYMENU, 19},        {SM_CYVSCROLL, 16},     {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},        {SM_CYMIN, 27},         {SM_CXSIZE, 18},        {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},        {SM_CYFRAME, 4},        {SM_CXMINTRACK, 112},   {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},    {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75},
    {SM_CXEDGE, 2},         {SM_CYEDGE, 2},         {SM_CXSMICON, 16},      {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},   {SM_CXSMSIZE, 12},      {SM_CYSMSIZE, 15},      {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},    {SM_CXMENUCHECK, 13},   {SM_CYMENUCHECK, 13},   {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},         {SM_CMOUSEBUTTONS, 3},  {SM_MOUSEWHEELPRESENT, 1}, {SM_CMONITORS, 1},
    {SM_CXFOCUSBORDER, 1},  {SM_CYFOCUSBORDER, 1}};

template <typename Char>
void SetFace(LOGFONTT<Char>& f, LONG weight) {
  static constexpr char kFace[] = "Tahoma";
  f = LOGFONTT<Char>{};
  // 8 * 96 / 72 = 10.67, rounded to 11. The minus sign asks for the height of the characters
  // without internal leading, where a positive value would mean the whole cell.
  f.lfHeight = -11;  // 8 points at 96 DPI
  f.lfWeight = weight;
  // sizeof counts the closing zero, so the terminator is copied along with the six letters.
  for (size_t i = 0; i < sizeof kFace; ++i) f.lfFaceName[i] = Char(kFace[i]);
}

template <typename Char>
BOOL NonClientMetrics(UINT param, void* data) {
  using Record = NONCLIENTMETRICST<Char>;
  if (!data) return FALSE;
  UINT size;
  // The caller states its record size in the first field, which has to be read before anything is
  // written to the record.
  std::memcpy(&size, data, sizeof size);
  // Programs built for the record without iPaddedBorderWidth pass a size that ends just before
  // that field; both sizes are accepted.
  const UINT older = UINT(offsetof(Record, iPaddedBorderWidth));
  if (size != sizeof(Record) && size != older) return FALSE;
  // The size may be given in param as well; zero leaves it to the record, and a different size is
  // refused.
  if (param != 0 && param != size) return FALSE;
  Record m;
  m.cbSize = size;
  m.iBorderWidth = 1;
  m.iScrollWidth = m.iScrollHeight = 16;
  m.iCaptionWidth = m.iCaptionHeight = 18;
  SetFace(m.lfCaptionFont, FW_BOLD);
  m.iSmCaptionWidth = 12;
  m.iSmCaptionHeight = 15;
  SetFace(m.lfSmCaptionFont, FW_BOLD);
  m.iMenuWidth = m.iMenuHeight = 18;
  SetFace(m.lfMenuFont, FW_NORMAL);
  SetFace(m.lfStatusFont, FW_NORMAL);
  SetFace(m.lfMessageFont, FW_NORMAL);
  // Copies just as many bytes as the caller declared, so the shorter record is not overrun.
  std::memcpy(data, &m, size);
  return TRUE;
}

// Writes one value to the caller's buffer, and T decides how many bytes that is. The callers below
// name BOOL for flags kept as bool, because the caller expects four bytes, not one.
template <typename T>
BOOL Put(void* data, T value) {
  if (!data) return FALSE;
  std::memcpy(data, &value, sizeof value);
  return TRUE;
}

// Shared by the A and W entry points; Char matters only to the record that holds font names.
template <typename Char>
BOOL Parameters(UINT action, UINT param, void* data) {
  switch (action) {
    case SPI_GETWORKAREA: return Put(data, WorkArea());
    case SPI_SETWORKAREA: return SetWorkArea(data);
    case SPI_GETNONCLIENTMETRICS: return NonClientMetrics<Char>(param, data);
    case SPI_GETFONTSMOOTHING: return Put<BOOL>(data, TRUE);
    case SPI_GETDRAGFULLWINDOWS: return Put<BOOL>(data, drag_full_windows);
    // The comma yields TRUE whatever was assigned, so switching a setting off also reports
    // success.
    case SPI_SETDRAGFULLWINDOWS: return drag_full_windows = param != 0, TRUE;
    case SPI_GETTOOLTIPANIMATION: return Put<BOOL>(data, tooltip_animation);
    // The new value travels in the pointer itself, which is not followed: null switches off,
    // anything else on.
    case SPI_SETTOOLTIPANIMATION: return tooltip_animation = data != nullptr, TRUE;
    case SPI_GETTOOLTIPFADE: return Put<BOOL>(data, tooltip_fade);
    case SPI_SETTOOLTIPFADE: return tooltip_fade = data != nullptr, TRUE;
    case SPI_GETCOMBOBOXANIMATION: return Put<BOOL>(data, combobox_animation);
    case SPI_SETCOMBOBOXANIMATION: return combobox_animation = data != nullptr, TRUE;
    case SPI_GETKEYBOARDDELAY: return Put<int>(data, 1);
    case SPI_GETKEYBOARDSPEED: return Put<int>(data, 31);
    case SPI_GETWHEELSCROLLLINES: return Put<UINT>(data, wheel_scroll_lines);
    case SPI_SETWHEELSCROLLLINES: return wheel_scroll_lines = param, TRUE;
    // Reading and setting both need a record with its size filled in, so they share the checks.
    case SPI_GETANIMATION:
    case SPI_SETANIMATION: {
      ANIMATIONINFO info;
      if (!data) return FALSE;
      std::memcpy(&info, data, sizeof info);
      if (info.cbSize != sizeof info) return FALSE;
      if (action == SPI_SETANIMATION) {
        // Stored as 0 or 1, so a later read gives one of these whatever nonzero value was set.
        min_animate = info.iMinAnimate ? 1 : 0;
        return TRUE;
      }
      info.iMinAnimate = min_animate;
      return Put(data, info);
    }
    default: return FALSE;
  }
}

}  // namespace

// An unknown index gives 0, which is also the value of black, so the result alone doesn't tell
// them apart.
DWORD GetSysColor(int index) { return index >= 0 && index <= COLOR_MENUBAR ? kSysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  // Built on the first call, once even with several threads, and then kept. Repeated calls for an
  // index therefore give the same handle, and callers need not free it.
  static const auto brushes = [] {
    std::vector<HBRUSH> out;
    for (COLORREF c : kSysColors) {
      auto b = std::make_shared<Brush>();
      b->color = c;
      b->stock = true;
      out.push_back(static_cast<HBRUSH>(Insert(b)));
    }
    return out;
  }();
  return index >= 0 && index <= COLOR_MENUBAR ? brushes[size_t(index)] : nullptr;
}

int GetSystemMetrics(int index) {
  // Each size is read once, so one call works with one value even if the desktop changes
  // meanwhile.
  const int w = desktop_width, h = desktop_height;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return w;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return h;
    // The height less a caption of 18, as in SM_CYCAPTION: 1024 gives 1006.
    case SM_CYFULLSCREEN: return h - 18;
    default: break;
  }
  for (const Metric& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

// The last argument, which on Windows asks for the change to be saved and announced, is ignored
// here.
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT) { return Parameters<char>(action, param, data); }
BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT) {
  return Parameters<char16_t>(action, param, data);
}

void SetDesktopSize(int width, int height) {
  // A size that is not positive is ignored and leaves both the desktop and the work area as they
  // were.
  if (width <= 0 || height <= 0) return;
  desktop_width = width;
  desktop_height = height;
  std::lock_guard lock(work_area_lock);
  // Cleared after the new size is stored, because from this moment WorkArea falls back to that
  // size. The old rectangle might not fit the new desktop.
  work_area.reset();
}

}  // namespace win
