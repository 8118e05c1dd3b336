/*
 * Installs hooks of several kinds and checks what each one sees and what its return value does:
 * cancelling a creation, refusing activation or focus, watching sent messages, rewriting a fetched
 * one and filtering on request. Hook procedures are plain functions without captures, so they
 * share static variables with the tests. Each test removes its hooks before it ends, as a hook
 * left in place would act on the windows of later tests.
 */
#include <gtest/gtest.h>

#include "platform/win/tests/WindowTestSupport.h"

namespace win::test {
namespace {

// The fixture clears the lists and the cancel flag before each test, but not the hook handle,
// which the test itself sets.
struct CbtLog {
  static inline std::vector<std::string> classes;
  static inline std::vector<int> codes;
  static inline bool cancelCreate = false;
  static inline HHOOK hook = nullptr;
};

// Logs every code, and for a creation also the class. Returning 1 cancels the creation; otherwise
// the call goes on down the hook chain.
LRESULT CbtProc(int code, WPARAM wp, LPARAM lp) {
  CbtLog::codes.push_back(code);
  if (code == HCBT_CREATEWND) {
    // The class field holds either a string pointer or an atom in its low 16 bits. It must be
    // tested before it is read as text; an atom is logged as "#" and its number.
    const char* cls = reinterpret_cast<CBT_CREATEWNDA*>(lp)->lpcs->lpszClass;
    CbtLog::classes.push_back(IS_INTRESOURCE(cls) ? "#" + std::to_string(uintptr_t(cls)) : std::string(cls));
    EXPECT_TRUE(IsWindow(reinterpret_cast<HWND>(wp)));  // the window exists, not yet created
    if (CbtLog::cancelCreate) return 1;
  }
  return CallNextHookEx(CbtLog::hook, code, wp, lp);
}

class HookTest : public ::testing::Test {
protected:
  Recording recording;
  void SetUp() override {
    Pump();  // what earlier tests in this process left queued
    CbtLog::classes.clear();
    CbtLog::codes.clear();
    CbtLog::cancelCreate = false;
  }
};

TEST_F(HookTest, CbtHookSeesCreationInTheFormPassedAndCanCancel) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "QCbt";
  const ATOM atom = RegisterClassA(&wc);
  CbtLog::hook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
  ASSERT_NE(CbtLog::hook, nullptr);

  HWND byName = CreateWindowExA(0, "QCbt", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND byAtom = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The same class appears in two forms, because the hook is handed what the caller passed and not
  // a resolved name.
  EXPECT_EQ(CbtLog::classes, (std::vector<std::string>{"QCbt", "#" + std::to_string(atom)}));

  CbtLog::cancelCreate = true;
  // The window exists while the hook runs, so a cancelled creation must also take it away. An
  // unchanged top window shows that none was left behind.
  const HWND before = GetTopWindow(nullptr);
  EXPECT_EQ(CreateWindowExA(0, "QCbt", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetTopWindow(nullptr), before);
  CbtLog::cancelCreate = false;

  CbtLog::codes.clear();
  DestroyWindow(byName);
  EXPECT_EQ(CbtLog::codes, std::vector<int>{HCBT_DESTROYWND});
  EXPECT_TRUE(UnhookWindowsHookEx(CbtLog::hook));
  EXPECT_FALSE(UnhookWindowsHookEx(CbtLog::hook));
  // Destroyed after the hook is gone, so the log must still hold just the one code from the first
  // window.
  DestroyWindow(byAtom);
  EXPECT_EQ(CbtLog::codes.size(), 1u);
  UnregisterClassA("QCbt", nullptr);
}

TEST_F(HookTest, CbtHookCanRefuseActivationAndFocus) {
  static int refuse;
  // No CBT code is negative, so nothing is refused while the two windows are made.
  refuse = -1;
  HHOOK hook = SetWindowsHookExW(
      WH_CBT, [](int code, WPARAM, LPARAM) -> LRESULT { return code == refuse ? 1 : 0; }, nullptr, 0);
  HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  // Made second, so this is the active window that the refusals below must leave in place.
  HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  refuse = HCBT_ACTIVATE;
  SetActiveWindow(a);
  EXPECT_EQ(GetActiveWindow(), b);
  // Replaces the refused code, so activation is allowed again and only the focus change is
  // stopped.
  refuse = HCBT_SETFOCUS;
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, b);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), b);
  refuse = HCBT_MINMAX;
  ShowWindow(b, SW_MINIMIZE);
  EXPECT_FALSE(IsIconic(b));
  UnhookWindowsHookEx(hook);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_F(HookTest, CallWndProcHooksWrapSentMessages) {
  // Static so that the lambdas can reach it without a capture, and cleared because it keeps its
  // content if the test is repeated in one process.
  static std::vector<std::string> seen;
  seen.clear();
  HHOOK before = SetWindowsHookExW(
      WH_CALLWNDPROC,
      [](int, WPARAM, LPARAM lp) -> LRESULT {
        // Creating the window sends messages of its own, so only WM_USER is logged.
        if (reinterpret_cast<CWPSTRUCT*>(lp)->message == WM_USER) seen.push_back("before");
        return 0;
      },
      nullptr, 0);
  HHOOK after = SetWindowsHookExW(
      WH_CALLWNDPROCRET,
      [](int, WPARAM, LPARAM lp) -> LRESULT {
        auto* info = reinterpret_cast<CWPRETSTRUCT*>(lp);
        if (info->message == WM_USER) seen.push_back("after " + std::to_string(info->lResult));
        return 0;
      },
      nullptr, 0);
  HWND w = MakeWindow(WS_POPUP, {0, 0, 1, 1});
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return 7;
    return std::nullopt;
  };
  SendMessageW(w, WM_USER, 0, 0);
  // The 7 comes from the handler, so the second hook must run after the window procedure has
  // returned, and the first before it.
  EXPECT_EQ(seen, (std::vector<std::string>{"before", "after 7"}));
  UnhookWindowsHookEx(before);
  UnhookWindowsHookEx(after);
  DestroyWindow(w);
}

TEST_F(HookTest, GetMessageHookMayRewriteAndMsgFilterRunsOnRequest) {
  HHOOK hook = SetWindowsHookExW(
      WH_GETMESSAGE,
      [](int, WPARAM, LPARAM lp) -> LRESULT {
        auto* msg = reinterpret_cast<MSG*>(lp);
        // The hook gets the caller's message itself, so the posted 1 is already 99 when
        // GetMessageW returns.
        if (msg->message == WM_USER) msg->wParam = 99;
        return 0;
      },
      nullptr, 0);
  HWND w = MakeWindow(WS_POPUP, {0, 0, 1, 1});
  PostMessageW(w, WM_USER, 1, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 99u);
  UnhookWindowsHookEx(hook);

  static int filterCode;
  // Stores the code and compares it in one step: only MSGF_MENU gives a non-zero result, which
  // CallMsgFilterW reports as TRUE.
  HHOOK filter = SetWindowsHookExW(
      WH_MSGFILTER, [](int code, WPARAM, LPARAM) -> LRESULT { return (filterCode = code) == MSGF_MENU; }, nullptr, 0);
  EXPECT_TRUE(CallMsgFilterW(&msg, MSGF_MENU));
  EXPECT_FALSE(CallMsgFilterW(&msg, MSGF_DIALOGBOX));
  EXPECT_EQ(filterCode, MSGF_DIALOGBOX);
  UnhookWindowsHookEx(filter);
  DestroyWindow(w);
}

}  // namespace
}  // namespace win::test
