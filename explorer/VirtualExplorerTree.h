#pragma once
// TVirtualExplorerTree: the folder picker, for now a stand-in on the platform's tree view
// ("SysTreeView32") with the interface the finder uses: one top node, the desktop, whose
// children are the home folder, the file-system root "/" and the folders in the desktop
// folder; every folder lists its sub-folders when it first opens (sorted with case ignored,
// dot-folders left out, links to folders shown under their own path but not opened where
// they lead back to a folder above them). The stored settings of the full explorer tree are
// published so that form descriptions read and write them; they change nothing else here.
//
// Published settings are written in this order: Active, ColumnDetails, ColumnMenuItemCount,
// DefaultNodeHeight, DragHeight, DragWidth, FileSizeFormat, FileSort, Header, HintMode,
// RootFolder, TabOrder, TabStop, TreeOptions, OnChange (after the control's own Left, Top,
// Width, Height, Align, Enabled and Visible).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/ExplorerTypes.h"
#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/Persistent.h"
#include "platform/gui/Published.h"
#include "platform/gui/Set.h"
#include "platform/gui/TreeView.h"

namespace vet {

// A node of the tree, opaque to users; nullptr for none.
struct TVirtualNode;
using PVirtualNode = TVirtualNode*;
using TVTChangeEvent = gui::TEvent<void(gui::TObject* Sender, PVirtualNode Node)>;

class TVirtualExplorerTree;

class TVTHeader : public gui::TPersistent {
  QUORVEX_CLASS(TVTHeader, gui::TPersistent)

public:
  TVTHeader();
  int AutoSizeIndex() const { return FAutoSizeIndex; }
  void SetAutoSizeIndex(int Value) { FAutoSizeIndex = Value; }
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int Value) { FDefaultHeight = Value; }
  int MainColumn() const { return FMainColumn; }
  void SetMainColumn(int Value) { FMainColumn = Value; }
  gui::TFont* Font() const { return FFont.get(); }
  void SetFont(const gui::TFont* Value) { FFont->Assign(Value); }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(AutoSizeIndex), QUORVEX_PROPERTY(DefaultHeight), QUORVEX_PROPERTY(Font),
                    QUORVEX_PROPERTY(MainColumn))

private:
  int FAutoSizeIndex = -1, FDefaultHeight = 19, FMainColumn = 0;
  std::unique_ptr<gui::TFont> FFont;
};

class TVirtualTreeOptions : public gui::TPersistent {
  QUORVEX_CLASS(TVirtualTreeOptions, gui::TPersistent)

public:
  explicit TVirtualTreeOptions(TVirtualExplorerTree* Owner) : FOwner(Owner) {}
  vt::TVTPaintOptions PaintOptions() const { return FPaintOptions; }
  // Buttons and lines follow toShowButtons and toShowTreeLines.
  void SetPaintOptions(vt::TVTPaintOptions Value);
  TVETShellOptions VETShellOptions() const { return FShellOptions; }
  void SetVETShellOptions(TVETShellOptions Value) { FShellOptions = Value; }
  TVETSyncOptions VETSyncOptions() const { return FSyncOptions; }
  void SetVETSyncOptions(TVETSyncOptions Value) { FSyncOptions = Value; }
  TVETMiscOptions VETMiscOptions() const { return FMiscOptions; }
  void SetVETMiscOptions(TVETMiscOptions Value) { FMiscOptions = Value; }
  TVETImageOptions VETImageOptions() const { return FImageOptions; }
  void SetVETImageOptions(TVETImageOptions Value) { FImageOptions = Value; }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(PaintOptions), QUORVEX_PROPERTY(VETShellOptions),
                    QUORVEX_PROPERTY(VETSyncOptions), QUORVEX_PROPERTY(VETMiscOptions),
                    QUORVEX_PROPERTY(VETImageOptions))

private:
  TVirtualExplorerTree* FOwner;
  vt::TVTPaintOptions FPaintOptions{vt::toShowButtons, vt::toShowTreeLines};
  TVETShellOptions FShellOptions;
  TVETSyncOptions FSyncOptions;
  TVETMiscOptions FMiscOptions;
  TVETImageOptions FImageOptions;
};

// The desktop folder: XDG_DESKTOP_DIR from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else $HOME/Desktop.
std::string DesktopDirectory();

class TVirtualExplorerTree : public gui::TCustomTreeView {
  QUORVEX_CLASS(TVirtualExplorerTree, gui::TCustomTreeView)

public:
  explicit TVirtualExplorerTree(gui::TComponent* AOwner = nullptr);
  ~TVirtualExplorerTree() override;

  // Active shows the desktop node (opened) at once; inactive the tree is empty.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TRootFolder RootFolder() const { return FRootFolder; }
  void SetRootFolder(TRootFolder Value) { FRootFolder = Value; }

  // The parsing path of the selected node; "" when nothing is selected or the node has no
  // file-system path. Changes nothing, raises nothing.
  std::u16string SelectedParsingPath() const;

  // For drivers that pick a folder with the mouse or keys (see ExplorerTreeDriver.h): the
  // node listed under that parsing path, following from the desktop the children whose paths
  // lead there (the longest first), or nullptr; FindNearest answers the last node reached on
  // that way instead. GetNodeRect gives a shown node's label in client coordinates.
  PVirtualNode FindNode(std::u16string_view Path) const;
  PVirtualNode FindNearest(std::u16string_view Path) const;
  bool GetNodeRect(PVirtualNode Node, win::RECT& Rect) const;

  TColumnDetailType ColumnDetails() const { return FColumnDetails; }
  void SetColumnDetails(TColumnDetailType Value) { FColumnDetails = Value; }
  int ColumnMenuItemCount() const { return FColumnMenuItemCount; }
  void SetColumnMenuItemCount(int Value) { FColumnMenuItemCount = Value; }
  int DefaultNodeHeight() const { return FDefaultNodeHeight; }
  void SetDefaultNodeHeight(int Value) { FDefaultNodeHeight = Value; }
  int DragHeight() const { return FDragHeight; }
  void SetDragHeight(int Value) { FDragHeight = Value; }
  int DragWidth() const { return FDragWidth; }
  void SetDragWidth(int Value) { FDragWidth = Value; }
  TFileSizeFormat FileSizeFormat() const { return FFileSizeFormat; }
  void SetFileSizeFormat(TFileSizeFormat Value) { FFileSizeFormat = Value; }
  TFileSort FileSort() const { return FFileSort; }
  void SetFileSort(TFileSort Value) { FFileSort = Value; }
  TVTHeader* Header() const { return FHeader.get(); }
  vt::TVTHintMode HintMode() const { return FHintMode; }
  void SetHintMode(vt::TVTHintMode Value) { FHintMode = Value; }
  TVirtualTreeOptions* TreeOptions() const { return FTreeOptions.get(); }

  // Fires whenever the selection changes (mouse, keyboard or program), on the GUI thread.
  TVTChangeEvent OnChange;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Align).Default(gui::alNone), QUORVEX_PROPERTY(Enabled).Default(true),
                    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_PROPERTY(Active),
                    QUORVEX_PROPERTY(ColumnDetails), QUORVEX_PROPERTY(ColumnMenuItemCount),
                    QUORVEX_PROPERTY(DefaultNodeHeight), QUORVEX_PROPERTY(DragHeight), QUORVEX_PROPERTY(DragWidth),
                    QUORVEX_PROPERTY(FileSizeFormat), QUORVEX_PROPERTY(FileSort), QUORVEX_READONLY(Header),
                    QUORVEX_PROPERTY(HintMode), QUORVEX_PROPERTY(RootFolder), QUORVEX_PROPERTY(TabOrder),
                    QUORVEX_PROPERTY(TabStop), QUORVEX_READONLY(TreeOptions), QUORVEX_EVENT(OnChange))

protected:
  void Loaded() override;
  void Change(gui::TTreeNode* Node) override;
  bool CanExpand(gui::TTreeNode* Node) override;

private:
  friend class TVirtualTreeOptions;
  struct Folder;
  Folder* FolderOf(const gui::TTreeNode* Node) const;
  gui::TTreeNode* AddFolder(gui::TTreeNode* Parent, std::string Name, std::string Path);
  void ListChildren(gui::TTreeNode* Node);
  void Fill();

  bool FActive = false;
  TRootFolder FRootFolder = rfDesktop;
  TColumnDetailType FColumnDetails = cdUser;
  int FColumnMenuItemCount = 8, FDefaultNodeHeight = 18, FDragHeight = 350, FDragWidth = 200;
  TFileSizeFormat FFileSizeFormat = fsfExplorer;
  TFileSort FFileSort = fsFileType;
  vt::TVTHintMode FHintMode = vt::hmHint;
  std::unique_ptr<TVTHeader> FHeader;
  std::unique_ptr<TVirtualTreeOptions> FTreeOptions;
  std::vector<std::unique_ptr<Folder>> FFolders;
};

}  // namespace vet
