#pragma once
// Tabbed controls over the system's "SysTabControl32" window: the tab control (a strip of
// tabs above one area the program fills as the tab changes) and the page control, whose
// tab sheets are child windows of the tab window, one shown at a time.
#include <memory>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/StringList.h"

namespace gui {

QUORVEX_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)

using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

class TCustomTabControl : public TWinControl {
  QUORVEX_CLASS(TCustomTabControl, TWinControl)

public:
  explicit TCustomTabControl(TComponent* AOwner = nullptr);

  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  // The area under the tabs, in client coordinates.
  TRect DisplayRect();
  // The tab at a client point, -1 for none.
  int IndexOfTabAt(int X, int Y);
  // A tab's rectangle in client coordinates (empty while there is no window).
  TRect TabRect(int Index);

  // A user's change of tab: OnChanging may refuse it, OnChange tells it happened.
  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;
  virtual bool CanChange();
  virtual void Change();
  // The captions the tab window shows, in order.
  virtual std::vector<std::string> TabCaptions() const = 0;
  // The tab the window has selected, -1 for none.
  int WindowTabIndex();
  void SetWindowTabIndex(int Index);
  // Puts the tab captions into the window anew.
  void UpdateTabs();

private:
  TTabPosition FTabPosition = tpTop;
};

class TTabControl : public TCustomTabControl {
  QUORVEX_CLASS(TTabControl, TCustomTabControl)

public:
  explicit TTabControl(TComponent* AOwner = nullptr);
  ~TTabControl() override;

  TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  // The selected tab, -1 for none; setting it does not call OnChange, and setting a tab
  // that is not there changes nothing.
  int TabIndex();
  void SetTabIndex(int Value);

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateWnd() override;
  void Loaded() override;
  std::vector<std::string> TabCaptions() const override;

private:
  void TabsChanged(TObject* Sender);

  std::unique_ptr<TStringList> FTabs;
  int FTabIndex = -1;  // kept while there is no window
};

class TPageControl;

class TTabSheet : public TWinControl {
  QUORVEX_CLASS(TTabSheet, TWinControl)

public:
  explicit TTabSheet(TComponent* AOwner = nullptr);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // The sheet's place among its page control's pages (-1 without one); setting it moves it.
  int PageIndex() const;
  void SetPageIndex(int Value);

  void SetParentComponent(TComponent* Value) override;

  QUORVEX_PUBLISHED_DECL

protected:
  void Dispatch(TMessage& Message) override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
};

class TPageControl : public TCustomTabControl {
  QUORVEX_CLASS(TPageControl, TCustomTabControl)

public:
  explicit TPageControl(TComponent* AOwner = nullptr);
  ~TPageControl() override;

  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows this page (one of ours, or nullptr for none) and hides the others.
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateWnd() override;
  void Change() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::vector<std::string> TabCaptions() const override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int Index);
  void ShowActivePage();

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

}  // namespace gui
