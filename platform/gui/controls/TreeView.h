#pragma once
// TTreeView over the system's "SysTreeView32": the nodes live here (TTreeNodes, TTreeNode)
// and are mirrored into the window, so they outlive a recreated window. Each window item
// carries its node in lParam.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/rtl/Published.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui {

class TCustomTreeView;
class TTreeNodes;

class TTreeNode : public TPersistent {
  QUORVEX_CLASS(TTreeNode, TPersistent)

public:
  TTreeNode(TTreeNodes* Owner, TTreeNode* Parent);
  ~TTreeNode() override;

  const std::string& Text() const { return FText; }
  void SetText(std::string_view Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  // Shows a button before the node has children (filled when it expands).
  bool HasChildren() const;
  void SetHasChildren(bool Value);
  bool Expanded() const;
  void SetExpanded(bool Value);
  // Fires OnExpanding (which may refuse or fill the node) and OnExpanded, every time.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  // The tree holds one selection, which is also the focused node.
  bool Focused() const { return Selected(); }
  void SetFocused(bool Value) { SetSelected(Value); }

  TTreeNode* Parent() const { return FParent; }
  TTreeNode* getFirstChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in the whole tree (children first), nullptr after the last.
  TTreeNode* GetNext() const;
  int Level() const;
  int Index() const;  // among its siblings
  int Count() const { return int(FChildren.size()); }
  // EListError "List index out of bounds (%d)" for a bad index.
  TTreeNode* Item(int Index) const;
  // Frees the node and its children.
  void Delete();
  // Expands the parents and scrolls the node into view.
  void MakeVisible();

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  win::HTREEITEM ItemId() const { return FItemId; }

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  void UpdateWindowItem(win::UINT Mask);
  void ExpandItem(bool Expand, bool Recurse);

  TTreeNodes* FOwner;
  TTreeNode* FParent;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  std::string FText;
  void* FData = nullptr;
  int FImageIndex = -1, FSelectedIndex = -1;
  bool FHasChildren = false, FExpanded = false;
  win::HTREEITEM FItemId = nullptr;
};

class TTreeNodes : public TPersistent {
  QUORVEX_CLASS(TTreeNodes, TPersistent)

public:
  explicit TTreeNodes(TCustomTreeView* Owner) : FOwner(Owner) {}
  ~TTreeNodes() override;

  // A new last sibling of Sibling (a top-level node when Sibling is nil).
  TTreeNode* Add(TTreeNode* Sibling, std::string_view S);
  TTreeNode* AddChild(TTreeNode* Parent, std::string_view S);
  TTreeNode* AddChildFirst(TTreeNode* Parent, std::string_view S);
  // A new node just before Sibling (the last top-level node when Sibling is nil).
  TTreeNode* Insert(TTreeNode* Sibling, std::string_view S);
  void Delete(TTreeNode* Node);
  void Clear();
  // Freezes the window's painting while many nodes change.
  void BeginUpdate();
  void EndUpdate();
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
  int Count() const { return FCount; }
  // The node at that place when the whole tree is walked (children first);
  // EListError "List index out of bounds (%d)" for a bad index.
  TTreeNode* Item(int Index) const;
  TCustomTreeView* Owner() const { return FOwner; }

private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* Parent);
  TTreeNode* InsertAt(TTreeNode* Parent, size_t Position, std::string_view S);

  TCustomTreeView* FOwner;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  int FCount = 0;
  int FUpdateCount = 0;
};

using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;

class TCustomTreeView : public TWinControl {
  QUORVEX_CLASS(TCustomTreeView, TWinControl)

public:
  explicit TCustomTreeView(TComponent* AOwner = nullptr);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FTreeNodes.get(); }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value) { SetStyleFlag(FShowButtons, Value); }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value) { SetStyleFlag(FShowLines, Value); }
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value) { SetStyleFlag(FShowRoot, Value); }
  // Labels are never edited in place here; the setting is kept for stored descriptions.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetStyleFlag(FHideSelection, Value); }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { SetStyleFlag(FRowSelect, Value); }
  // The node whose label (or image) is at a client point, nullptr elsewhere.
  TTreeNode* GetNodeAt(int X, int Y);

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);

private:
  friend class TTreeNode;
  friend class TTreeNodes;
  void SetStyleFlag(bool& Flag, bool Value);
  // The window paints in the control's Color and Font.Color.
  void UpdateColors();
  void UpdateImages();
  void InsertWindowItems(TTreeNode* Parent);
  void InsertWindowItem(TTreeNode* Node, win::HTREEITEM After);
  void CNNotify(TMessage& Message);
  TTreeNode* NodeOf(win::HTREEITEM Item) const;

  std::unique_ptr<TTreeNodes> FTreeNodes;
  TCustomImageList* FImages = nullptr;
  TChangeLink FImageChangeLink;
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FReadOnly = false, FHideSelection = true,
       FRowSelect = false;
  // Set while the class library itself drives the window: its notifications are not events.
  int FQuiet = 0;
  TTreeNode* FSavedSelection = nullptr;  // across a recreated window
};

class TTreeView : public TCustomTreeView {
  QUORVEX_CLASS(TTreeView, TCustomTreeView)

public:
  using TCustomTreeView::TCustomTreeView;

  QUORVEX_PUBLISHED_DECL
};

}  // namespace gui
