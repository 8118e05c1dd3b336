#pragma once
// Internal: the tree view's items, geometry and the operations its messages and input share.
// Items are linked to parent and siblings; handles are item addresses, looked up in `items`
// before use so a stale handle is refused. A deleted item is unlinked at once and freed when
// the outermost call of the control returns: layout, painting, sorting and the item messages
// that ask the parent for texts keep walking the items they hold.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/user/controls/CommCtrl.h"

namespace win::treeview {

// Children known from the item's own children only (no TVIF_CHILDREN given).
inline constexpr int kChildrenFromItems = -2;

struct Node {
  std::u16string text;
  bool textCallback = false;
  int image = 0, selectedImage = 0;
  int children = kChildrenFromItems;  // or 0, 1, I_CHILDRENCALLBACK
  UINT state = 0;
  LPARAM param = 0;
  bool announced = false;  // TVN_DELETEITEM went out for it
  bool going = false;      // its deletion began: nothing more is inserted under it
  Node *parent = nullptr, *first = nullptr, *last = nullptr, *next = nullptr, *prev = nullptr;
};

struct Tree {
  std::unordered_map<const Node*, std::unique_ptr<Node>> items;
  Node root;  // hidden: its children are the top-level items
  Node* caret = nullptr;
  Node* drop = nullptr;
  int top = 0;      // first row shown
  int xOffset = 0;  // pixels scrolled to the right
  int itemHeight = 0;  // 0: from the font and the images
  int indent = 19;
  int fontHeight = 0;  // 0: measure again
  HIMAGELIST images = nullptr, stateImages = nullptr;
  COLORREF bk = CLR_NONE, text = CLR_NONE;  // CLR_NONE: the system colours
  bool focused = false;
  bool destroying = false;
  bool clickPending = false;  // a single press whose release is a click
  Node* pressed = nullptr;    // the item it went down on
  std::u16string search;  // type-ahead
  bool keyHandled = false;  // the character of a key acted on is not searched for
  DWORD searchTime = 0;
  std::vector<Node*> rows;  // the items shown when scrolled to the top, in order
  bool rowsDirty = true;
  bool layoutPending = false;  // scroll range and position follow at the next message
  bool inLayout = false;
  int widest = 0;  // right edge of the widest label, unscrolled
};

Tree& State(HWND hwnd);
inline HTREEITEM Handle(const Node* n) { return reinterpret_cast<HTREEITEM>(const_cast<Node*>(n)); }
// The item a handle names; nullptr for TVI_ROOT, null and unknown handles (check with `known`).
Node* Find(const Tree& t, HTREEITEM h, bool* known = nullptr);
bool Alive(const Tree& t, const Node* n);
int Level(const Node* n);
bool IsDescendant(const Node* n, const Node* ancestor);
const std::vector<Node*>& Rows(Tree& t);
int RowOf(Tree& t, const Node* n);  // -1 when not shown

// Whether the item (or the root) or one of its ancestors is being deleted.
bool Going(const Node* n);

// Item content, asking the parent (TVN_GETDISPINFO) for what the item leaves to it.
std::u16string TextOf(HWND hwnd, Node* n);
int ImageOf(HWND hwnd, Node* n, bool selected);
bool HasButton(HWND hwnd, Node* n);
TVITEMW ItemOf(const Node* n);
LRESULT Notify(HWND hwnd, NMHDR* hdr, UINT code);

// Geometry: rows of ItemHeight pixels; an item's content starts at ContentLeft.
int ItemHeight(HWND hwnd);
int VisibleCount(HWND hwnd);
int ContentLeft(HWND hwnd, const Node* n);
struct ItemBox {
  int top, contentLeft, textLeft, textRight;
};
ItemBox BoxOf(HWND hwnd, Node* n, int row);
HTREEITEM HitTest(HWND hwnd, POINT p, UINT* flags);

void Changed(HWND hwnd);  // rows, scroll range and picture must follow
// Brings scroll range and position up to date after changes (once for many).
void Layout(HWND hwnd);
void ScrollTo(HWND hwnd, int top);
void HScrollTo(HWND hwnd, int x);
void UpdateScrollBars(HWND hwnd);
void Paint(HWND hwnd, HDC dc);

// Operations; `byUser` expansions always notify, others only until the item expanded once.
bool Expand(HWND hwnd, Node* n, UINT code, bool byUser);
bool Select(HWND hwnd, Node* n, UINT action);
bool EnsureVisible(HWND hwnd, Node* n);
void Delete(HWND hwnd, Node* n);  // nullptr: every item

}  // namespace win::treeview
