// The tree view's items while its parent changes them from inside the control's notifications:
// for N from 1 until the control sends no more, at the Nth notification of one kind the parent
// deletes the item asked about, its parent item or every item, or inserts under the item,
// while the tree lays out, paints, sorts, answers TVM_GETITEM and hit tests, selects, expands,
// is clicked and deletes. Every item hears TVN_DELETEITEM exactly once, an item being deleted
// takes no children, and TVM_GETCOUNT counts the items that can be reached; the sanitizer
// build reports any deleted item read after it was freed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/TreeViewControl.h"

namespace win::test::tree_items {
namespace {

enum class Act { DeleteAsked, DeleteItsParent, DeleteAll, InsertUnder };

struct Case {
  UINT code;
  const char* codeName;
  Act act;
};

// What the parent saw and did in one run.
struct Strikes {
  Case c{};
  int target = 0, count = 0;
  bool fired = false;
  HWND tree = nullptr;
  LPARAM nextId = 1;
  std::map<LPARAM, int> deletions;  // by item id: TVN_DELETEITEM heard
  int insertedUnderGoing = 0;       // insertions under an announced item that were taken
};
Strikes* g_run = nullptr;

HTREEITEM Next(HWND tree, UINT relation, HTREEITEM from = nullptr) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, LPARAM(from)));
}

HTREEITEM Insert(Strikes& r, HTREEITEM parent, HTREEITEM after = TVI_LAST) {
  TVINSERTSTRUCTW is{};
  is.hParent = parent;
  is.hInsertAfter = after;
  is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  is.item.pszText = LPSTR_TEXTCALLBACKW;
  is.item.cChildren = I_CHILDRENCALLBACK;
  // Taken before the insertion: a sorted one asks for texts, and the answer may insert too.
  const LPARAM id = r.nextId++;
  is.item.lParam = id;
  const auto h = reinterpret_cast<HTREEITEM>(SendMessageW(r.tree, TVM_INSERTITEMW, 0, LPARAM(&is)));
  if (h) r.deletions.emplace(id, 0);
  return h;
}

// The item a notification is about.
HTREEITEM Asked(NMHDR* hdr) {
  if (hdr->code == TVN_GETDISPINFOW) return reinterpret_cast<NMTVDISPINFOW*>(hdr)->item.hItem;
  const auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
  return hdr->code == TVN_DELETEITEMW || !nm->itemNew.hItem ? nm->itemOld.hItem : nm->itemNew.hItem;
}

void Strike(Strikes& r, NMHDR* hdr) {
  const HTREEITEM asked = Asked(hdr);
  switch (r.c.act) {
    case Act::DeleteAsked: SendMessageW(r.tree, TVM_DELETEITEM, 0, LPARAM(asked)); break;
    case Act::DeleteItsParent: {
      const HTREEITEM parent = Next(r.tree, TVGN_PARENT, asked);
      SendMessageW(r.tree, TVM_DELETEITEM, 0, LPARAM(parent ? parent : asked));
      break;
    }
    case Act::DeleteAll: SendMessageW(r.tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT)); break;
    case Act::InsertUnder:
      if (Insert(r, asked) && hdr->code == TVN_DELETEITEMW) ++r.insertedUnderGoing;
      break;
  }
}

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY || !g_run) return DefWindowProcW(hwnd, message, wParam, lParam);
  Strikes& r = *g_run;
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr->code == TVN_DELETEITEMW) ++r.deletions[reinterpret_cast<NMTREEVIEWW*>(hdr)->itemOld.lParam];
  if (hdr->code == r.c.code && !r.fired && ++r.count == r.target) {
    r.fired = true;
    Strike(r, hdr);
  }
  if (hdr->code == TVN_GETDISPINFOW) {
    // Texts that sort against the order of insertion; children for every item.
    TVITEMW& item = reinterpret_cast<NMTVDISPINFOW*>(hdr)->item;
    if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 8) {
      const std::u16string text = u"item " + std::u16string(1, char16_t(u'z' - item.lParam % 26));
      std::copy(text.begin(), text.end(), item.pszText);
      item.pszText[text.size()] = 0;
    }
    if (item.mask & TVIF_CHILDREN) item.cChildren = 1;
  }
  return 0;
}

const WCHAR* HostClass() {
  static const bool registered = [] {
    RegisterCommonControlClasses();
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"QTreeHost";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  return u"QTreeHost";
}

int Reachable(HWND tree, HTREEITEM first) {
  int n = 0;
  for (HTREEITEM h = first; h; h = Next(tree, TVGN_NEXT, h)) n += 1 + Reachable(tree, Next(tree, TVGN_CHILD, h));
  return n;
}

// Three items, each with two children with a child of their own; the first one open.
void Fill(Strikes& r) {
  for (int i = 0; i < 3; ++i) {
    const HTREEITEM top = Insert(r, TVI_ROOT);
    for (int j = 0; j < 2; ++j) Insert(r, Insert(r, top));
  }
  SendMessageW(r.tree, TVM_EXPAND, TVE_EXPAND, LPARAM(Next(r.tree, TVGN_ROOT)));
}

// Each step only while the tree lives.
void Script(Strikes& r) {
  const HWND tree = r.tree;
  const auto step = [&](auto&& action) {
    if (IsWindow(tree)) action();
  };
  step([&] {
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);  // lays out and paints
  });
  step([&] { SendMessageW(tree, TVM_SORTCHILDREN, TRUE, LPARAM(TVI_ROOT)); });
  step([&] {
    for (HTREEITEM h = Next(tree, TVGN_ROOT); h && IsWindow(tree); h = Next(tree, TVGN_NEXTVISIBLE, h)) {
      char16_t text[32] = {};
      TVITEMW item{TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM, h, 0, 0, text, 32, 0, 0, 0, 0};
      SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&item));
    }
  });
  for (int y : {4, 24, 44, 64})
    step([&] {
      TVHITTESTINFO info{{40, y}, 0, nullptr};
      SendMessageW(tree, TVM_HITTEST, 0, LPARAM(&info));
    });
  step([&] {
    const HTREEITEM second = Next(tree, TVGN_NEXT, Next(tree, TVGN_ROOT));
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(second));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(Next(tree, TVGN_CHILD, second)));
  });
  step([&] { SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, LPARAM(Next(tree, TVGN_ROOT))); });
  step([&] {
    // A click on the second row's label: the selection moves by mouse.
    SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 24));
    SendMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(50, 24));
  });
  step([&] { Insert(r, Next(tree, TVGN_ROOT), TVI_SORT); });
  step([&] { SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, LPARAM(Next(tree, TVGN_CARET))); });
  step([&] { SendMessageW(tree, TVM_DELETEITEM, 0, LPARAM(Next(tree, TVGN_ROOT))); });
  step([&] { UpdateWindow(tree); });
}

class TreeViewItems : public ::testing::TestWithParam<Case> {};

TEST_P(TreeViewItems, EachItemIsAnnouncedOnceAndNoneIsReadAfterItGoes) {
  const HWND host = CreateWindowExW(0, HostClass(), u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200, nullptr, nullptr,
                                    nullptr, nullptr);
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 2000) << "the tree never stopped notifying";
    Strikes r;
    r.c = GetParam();
    r.target = n;
    g_run = &r;
    r.tree = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                             TVS_LINESATROOT, 0, 0, 200, 120, host, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(r.tree));
    Fill(r);
    Script(r);
    if (IsWindow(r.tree)) {
      EXPECT_EQ(SendMessageW(r.tree, TVM_GETCOUNT, 0, 0), Reachable(r.tree, Next(r.tree, TVGN_ROOT))) << "at " << n;
      DestroyWindow(r.tree);
    }
    g_run = nullptr;
    for (const auto& [id, heard] : r.deletions) EXPECT_EQ(heard, 1) << "item " << id << ", at " << n;
    EXPECT_EQ(r.insertedUnderGoing, 0) << "an item being deleted took a child, at " << n;
    if (!r.fired) break;
  }
  EXPECT_GT(n, 1) << "the notification never came";
  DestroyWindow(host);
}

std::vector<Case> AllCases() {
  const std::pair<UINT, const char*> codes[] = {
      {TVN_GETDISPINFOW, "GetDispInfo"},       {TVN_SELCHANGINGW, "SelChanging"},
      {TVN_SELCHANGEDW, "SelChanged"},         {TVN_ITEMEXPANDINGW, "ItemExpanding"},
      {TVN_ITEMEXPANDEDW, "ItemExpanded"},     {TVN_DELETEITEMW, "DeleteItem"}};
  std::vector<Case> out;
  for (auto [code, name] : codes)
    for (Act act : {Act::DeleteAsked, Act::DeleteItsParent, Act::DeleteAll, Act::InsertUnder})
      out.push_back({code, name, act});
  return out;
}

std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  static const char* const acts[] = {"DeleteAsked", "DeleteItsParent", "DeleteAll", "InsertUnder"};
  return std::string(info.param.codeName) + acts[int(info.param.act)];
}

INSTANTIATE_TEST_SUITE_P(Notifications, TreeViewItems, ::testing::ValuesIn(AllCases()), NameOf);

}  // namespace
}  // namespace win::test::tree_items
