/*
 * Loads cursors, tracks the current one and its display count, and passes the resulting shape to
 * the display backend. A standard cursor's handle is a fixed base plus its id, so loading one
 * allocates nothing and its shape can be looked up from the handle alone. The current handle and
 * the count are process-wide and guarded by the system lock. SetCursor and ShowCursor change them
 * under that lock, release it, then let SyncCursor work out the shape and hand it on.
 */
#include "platform/win/user/Cursor.h"

#include <atomic>
#include <string>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/Messages.h"

namespace win {
namespace detail {
namespace {

// Standard cursors are fixed handle values below the range window-manager tables use.
constexpr uintptr_t kStandardBase = 0xC0000;

struct Standard {
  WORD id;
  display::CursorShape shape;
};
constexpr Standard kStandard[] = {
    {32512, display::CursorShape::Arrow},    {32513, display::CursorShape::IBeam},
    {32514, display::CursorShape::Wait},     {32515, display::CursorShape::Cross},
    {32516, display::CursorShape::UpArrow},  {32642, display::CursorShape::SizeNWSE},
    {32643, display::CursorShape::SizeNESW}, {32644, display::CursorShape::SizeWE},
    {32645, display::CursorShape::SizeNS},   {32646, display::CursorShape::SizeAll},
    {32648, display::CursorShape::No},       {32649, display::CursorShape::Hand},
    {32650, display::CursorShape::AppStarting}, {32651, display::CursorShape::Help},
};

HCURSOR current = nullptr;
int showCount = 0;
std::atomic<ModuleCursorLoader> moduleLoader{nullptr};

HCURSOR Load(HINSTANCE instance, const void* name) {
  if (!instance && IS_INTRESOURCE(name)) {
    const auto id = WORD(reinterpret_cast<uintptr_t>(name));
    for (const Standard& s : kStandard)
      if (s.id == id) return reinterpret_cast<HCURSOR>(kStandardBase + id);
  }
  if (instance && name && !IS_INTRESOURCE(name))
    if (ModuleCursorLoader loader = moduleLoader.load())
      if (HCURSOR cursor = loader(instance, static_cast<const char*>(name))) return cursor;
  // An unlisted standard id, an integer name in a module, a missing loader and a loader that finds
  // nothing all end here.
  SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
  return nullptr;
}

}  // namespace

display::CursorShape ShapeOf(HCURSOR cursor) {
  const auto value = reinterpret_cast<uintptr_t>(cursor);
  for (const Standard& s : kStandard)
    if (value == kStandardBase + s.id) return s.shape;
  // A module's own cursor matches no table entry and shows as an arrow; a null handle hides the
  // pointer.
  return cursor ? display::CursorShape::Arrow : display::CursorShape::Hidden;
}

void SyncCursor() {
  display::CursorShape shape;
  {
    // The lock covers only the choice of shape, so the backend is called without it.
    auto lock = LockSystem();
    shape = showCount >= 0 ? ShapeOf(current) : display::CursorShape::Hidden;
  }
  if (display::Backend* backend = GetDisplayBackend()) backend->SetCursorShape(shape);
}

}  // namespace detail

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) { return detail::Load(instance, name); }
HCURSOR LoadCursorW(HINSTANCE instance, const WCHAR* name) {
  // An integer name is not a pointer to text, so it must be passed on before the conversion reads
  // it.
  if (IS_INTRESOURCE(name)) return detail::Load(instance, name);
  const std::string narrow = Utf16ToUtf8(name);
  return detail::Load(instance, narrow.c_str());
}

void SetModuleCursorLoader(ModuleCursorLoader loader) { detail::moduleLoader = loader; }

BOOL DestroyCursor(HCURSOR cursor) { return cursor ? TRUE : FALSE; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous;
  {
    auto lock = detail::LockSystem();
    previous = detail::current;
    detail::current = cursor;
  }
  if (previous != cursor) detail::SyncCursor();
  return previous;
}

HCURSOR GetCursor() {
  auto lock = detail::LockSystem();
  return detail::current;
}

int ShowCursor(BOOL show) {
  int count;
  {
    auto lock = detail::LockSystem();
    // Calls add up: from 0, two hides give -2, and two shows are needed before the cursor appears
    // again.
    count = show ? ++detail::showCount : --detail::showCount;
  }
  detail::SyncCursor();
  return count;
}

}  // namespace win
