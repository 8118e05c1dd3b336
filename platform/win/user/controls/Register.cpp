/*
 * Registers the window classes of the common controls and the combo box by walking one static
 * table and passing each row to detail::RegisterControlClass. The window procedures are declared
 * by hand above the table, so a declaration has to keep the namespace and signature of its
 * definition. A new control needs both a declaration and a row.
 */
#include "platform/win/user/Styles.h"
#include "platform/win/user/SystemControls.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win {

LRESULT ProgressWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboListWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolBarWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StatusBarWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackBarWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT SysLinkWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT AnimateWndProc(HWND, UINT, WPARAM, LPARAM);

void RegisterCommonControlClasses() {
  struct Entry {
    const char16_t* name;
    WNDPROC proc;
    // CS_DBLCLKS decides whether a window gets double-click messages at all; without it a fast
    // second press arrives as another plain button-down. CS_HREDRAW and CS_VREDRAW invalidate the
    // whole client area on a size change, which the progress bar needs because its fill is
    // computed from its full width.
    UINT style;
  };
  static const Entry kClasses[] = {
      {u"msctls_progress32", ProgressWndProc, CS_HREDRAW | CS_VREDRAW},
      {u"ComboBox", ComboBoxWndProc, CS_DBLCLKS | CS_PARENTDC},
      {u"ComboLBox", ComboListWndProc, CS_DBLCLKS | CS_SAVEBITS},
      {u"SysHeader32", HeaderWndProc, CS_DBLCLKS},
      {u"SysListView32", ListViewWndProc, CS_DBLCLKS},
      {u"SysTreeView32", TreeViewWndProc, CS_DBLCLKS},
      {u"msctls_updown32", UpDownWndProc, CS_HREDRAW | CS_VREDRAW},
      {u"SysTabControl32", TabControlWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {u"ToolbarWindow32", ToolBarWndProc, CS_DBLCLKS},
      {u"msctls_statusbar32", StatusBarWndProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
      {u"msctls_trackbar32", TrackBarWndProc, CS_HREDRAW | CS_VREDRAW},
      {u"SysLink", SysLinkWndProc, CS_HREDRAW | CS_VREDRAW},
      {u"SysAnimate32", AnimateWndProc, CS_HREDRAW | CS_VREDRAW},
  };
  for (const Entry& e : kClasses) detail::RegisterControlClass(e.name, e.proc, e.style);
}

}  // namespace win
