#pragma once
// TsSkinProvider: the component that skins one form. Placed on the form or made by the window
// hook for a form without one, it takes the form's WindowProc over, paints the frame, title
// bar, caption buttons and menu line into one picture of the whole window (the form image,
// the cache of its skin data) and copies that picture to the screen, shapes the window region
// from the skin's transparent corners, and keeps the adapter of the form's child controls.
// At most one provider per form works: one made at run time on a form that has a placed
// provider stays inert.
//
// Implemented: the skinned frame, title bar and buttons, borders, system menu, MDI areas,
// extended borders in a layered window, title-button and minimising animations. Not here
// (skin/README.md): anything drawn through desktop composition, which the platform lacks;
// tool bars of the third-party tool-bar library keep their buttons' own painting.
//
// Its members are spread over files by subject: SkinProvider.cpp (life), FormMetrics.cpp
// (frame widths, caption heights, sizes, predicates), FormGeometry.cpp (image geometry),
// FormRegion.cpp (window region), FrameServices.cpp (redraw locks, frame repaint), FormImage.cpp
// (the form image), FormScreen.cpp (frame and client copies), MenuLine.cpp, TitleBar.cpp,
// CaptionButtons.cpp and MDIForm.cpp (the MDI helper).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/SkinShared.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Published.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/forms/AddedTitle.h"
#include "skin/forms/CaptionButton.h"
#include "skin/forms/CtrlAdapterSlot.h"
#include "skin/forms/RefusedImage.h"
#include "skin/forms/SkinSystemMenu.h"
#include "skin/forms/TitleButtons.h"

namespace skin {

struct TMenuBarItemPlace;

class TacBorderForm;
class TacScrollWnd;
class TacThreadedTimer;
class TsMDIForm;

QUORVEX_ENUM(TsGripMode, gmNone, gmRightBottom)
QUORVEX_ENUM(TsResizeMode, rmStandard, rmBorder)
QUORVEX_ENUM(TacAnimEvent, aeShowing, aeHiding, aeSkinChanging)
using TacAfterAnimation = gui::TEvent<void(TacAnimEvent AnimType)>;
using TacNCHitTest = gui::TEvent<void(gui::TMessage& Msg)>;
using TAddItemEvent = gui::TEvent<void(gui::TComponent* Item, bool& CanBeAdded, std::string& SkinSection)>;

// The raise texts of construction.
inline constexpr const char* NotAFormText = "TsSkinProvider component may be used with forms only!";
inline constexpr const char* OnlyOneProviderText = "Only one instance of the TsSkinProvider component is allowed!";

// The query a form is sent before the provider sets its region: another component that owns
// the region answers RegionOwnedAnswer.
inline constexpr win::UINT WM_REGIONQUERY = 0xBC4D;
inline constexpr win::WPARAM RegionOwnedAnswer = 16802;
// A class-library query a skinned form answers 0; the taskbar's request for the window menu.
inline constexpr win::UINT WM_CLASSLIBRARYQUERY = 0xB04C, WM_TASKBARMENU = 0x313;
// The system command of a drag by the caption (SC_MOVE with the caption's hit code).
inline constexpr win::WPARAM SC_DRAGMOVE = 0xF012;
// The skin data's state bit of a menu change that waits for the end of an update.
inline constexpr uint16_t sfMenuChangePending = 0x400;

// Bits of FFormFlags.
inline constexpr uint32_t ffBorderResizing = 0x0001, ffBlendOnMoving = 0x0080, ffMinimizing = 0x0100,
                          ffHideImageTaken = 0x0200, ffRestoring = 0x0400, ffIconicBitmap = 0x0800,
                          ffSkinChanging = 0x1000, ffStretchedV = 0x2000, ffStretchedH = 0x4000,
                          ffActivating = 0x8000;

class TsSkinProvider : public gui::TComponent {
  QUORVEX_CLASS(TsSkinProvider, gui::TComponent)

public:
  // The placed provider. EAbort (NotAFormText) when AOwner is no form.
  explicit TsSkinProvider(gui::TComponent* AOwner);
  // The window hook's provider: prepared only at the form's first non-client message.
  static TsSkinProvider* CreateByHook(gui::TCustomForm* Form);
  ~TsSkinProvider() override;

  // InitSkin once constructed, when a skin is active (the form rarely has a window yet).
  void AfterConstruction();
  void Loaded() override;
  void Notification(gui::TComponent* AComponent, gui::TOperation Operation) override;
  void AssignTo(gui::TPersistent* Dest) const override { inherited::AssignTo(Dest); }
  virtual void MakeAdapter();
  void InitSkin();
  void PrepareForm();

  // Published properties.
  TacAddedTitle* AddedTitle() const { return FAddedTitle.get(); }
  bool AllowExtBorders() const { return FAllowExtBorders; }
  void SetAllowExtBorders(bool Value);
  bool AllowBlendOnMoving() const { return FAllowBlendOnMoving; }
  void SetAllowBlendOnMoving(bool Value) { FAllowBlendOnMoving = Value; }
  gui::TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(gui::TAlignment Value);
  bool DrawNonClientArea() const { return FDrawNonClientArea; }
  // Off gives the form back its system menu, visual styles and region, and frees the border window.
  void SetDrawNonClientArea(bool Value);
  TsCommonData* SkinData() const { return FSkinData.get(); }
  TsGripMode GripMode() const { return FGripMode; }
  void SetGripMode(TsGripMode Value) { FGripMode = Value; }
  bool MakeSkinMenu() const { return FMakeSkinMenu; }
  void SetMakeSkinMenu(bool Value) { FMakeSkinMenu = Value; }
  const std::string& MenuLineSkin() const { return FMenuLineSkin; }
  void SetMenuLineSkin(std::string_view Value);
  TsResizeMode ResizeMode() const { return FResizeMode; }
  void SetResizeMode(TsResizeMode Value) { FResizeMode = Value; }
  bool ScreenSnap() const { return FScreenSnap; }
  void SetScreenSnap(bool Value) { FScreenSnap = Value; }
  int SnapBuffer() const { return FSnapBuffer; }
  void SetSnapBuffer(int Value) { FSnapBuffer = Value; }
  bool ShowAppIcon() const { return FShowAppIcon; }
  void SetShowAppIcon(bool Value);
  TsTitleButtons* TitleButtons() const { return FTitleButtons.get(); }
  TsTitleIcon* TitleIcon() const { return FTitleIcon.get(); }
  const std::string& TitleSkin() const { return FTitleSkin; }
  void SetTitleSkin(std::string_view Value);
  bool UseGlobalColor() const { return FUseGlobalColor; }
  void SetUseGlobalColor(bool Value);
  TacAfterAnimation OnAfterAnimation;
  TacNCHitTest OnExtHitTest;
  TAddItemEvent OnSkinItem;

  QUORVEX_PUBLISHED_DECL

public:

  // The procedure installed on the form (FormWndProc.cpp): the skin commands every stage
  // answers, the form that is not skinned or going, and the skinned form.
  void FormWndProc(gui::TMessage& Message);
  TsSkinManager* Manager() const { return FSkinData->SkinManager(); }
  bool Skinned() const { return FSkinData->Skinned(true); }

  // Form metrics (FormMetrics.cpp).
  int OwnBorderWidth(bool Extended) const;
  int FullBorderWidth(bool Extended) const;
  int CaptionButtonWidth(const TacCaptionButton& Button) const;
  int CaptionButtonHeight() const;
  int TitleMaskSpan(int MaskIndex) const;
  int TitleIconWidth() const;
  int TitleIconHeight() const;
  bool HasMenuLine() const;
  bool HasStdBorderStyle() const;
  bool HasBorder() const;
  bool GripVisible() const;
  bool IsAnimPainting() const { return FAnimPainting; }
  // The state index of the form's and the title's pictures: the active one when the form is
  // active and the section has states; never below 0.
  int StateIndexFor(int SectionIndex) const;
  // SysButtonCount for this provider.
  int SysButtonCount() const;

  // Image geometry (FormGeometry.cpp).
  gui::TRect GetShadowSizes() const;
  int ImageWidth() const;
  // The height PaintFormCache builds the image with.
  int ImageHeight() const;
  int ClientOffsetLeft() const;
  int ClientOffsetTop() const;
  int MenuLineHeight() const;
  int MenuLineCount();
  bool HasVisibleMenuItems() const;
  int HeaderHeight() const;
  gui::TPoint ImageOrigin() const;
  gui::TPoint ScreenToImage(int X, int Y) const;
  gui::TRect GetIconRect() const;
  bool IconVisible() const;
  gui::TPoint GetGripPos(int MaskIndex) const;
  int ButtonsAreaWidth() const;
  int TitleButtonWidth(const TsTitleButton* Button) const;
  int ChildButtonWidth() const;
  int ChildButtonHeight() const;
  bool ChildButtonsShown() const;
  std::string TitleSkinName() const;
  int TitleSkinIndex();
  bool CacheSizeChanged() const;

  // Window region (FormRegion.cpp).
  void FillOuterRects();
  win::HRGN MakeFormRgn(int X, int Y) const;
  void UpdateFormRgn(bool Redraw);

  // Frame services (FrameServices.cpp).
  // Gives the form a scroll adapter of its own while it is skinned and scrolls (AutoScroll).
  void UpdateScrollAdapter();
  // Takes the form's scroll adapter off its window and frees it.
  void FreeScrollAdapter();
  // Across one of the scroll adapter's bars (sbkHorz, sbkVert) while it is laid out; else 0.
  int SkinnedBarSize(int Kind) const;
  void BeginFormUpdate(bool WithMdiParent);
  void EndFormUpdate(bool WithMdiParent);
  void RepaintFrameNow();
  void UpdateSysMenuStyle(bool On);
  gui::TColor GetFormColor() const;
  // On: an MDI parent's provider becomes MDIParentProvider and gets its MDI helper, connected
  // to the client window; off: the helper (and the client's adapter) go.
  void SetMdiHelper(bool On);

  // Hit tests, title icon, size grip and caption cover (HitTests.cpp, TitleIconGrip.cpp,
  // CaptionCover.cpp).
  // Position (1-based, in button order) of the caption button under P (image coordinates).
  int CaptionButtonOrdinal(gui::TPoint P) const;
  // The same whether or not a border window shows the buttons (P in its coordinates then).
  int ButtonOrdinalAt(gui::TPoint P) const;
  // The hit code of the caption button at that place; HTCLIENT where none answers.
  int CaptionHitCode(int Ordinal) const;
  // The hit code of the point of a mouse message (screen coordinates); sets the hot element.
  int HitTestCaption(const gui::TMessage& Message);
  void PaintTitleIcon();
  void PaintSizeGrip(win::HDC DC);
  void ShowCaptionCover(bool FullHeight);
  void HideCaptionCover();
  void CaptionCoverProc(gui::TMessage& Message);

  // System menu, setters and services (SysMenu.cpp, ProviderSetters.cpp, FormMoveSize.cpp).
  void DropSysMenu(int X, int Y);
  // Makes the border window when wanted and possible, frees it otherwise.
  void UpdateExBorders(bool Wanted);
  // Hands the form's menu components to the skinned menus (Skinned) or takes them back.
  void UpdateFormMenus(bool Skinned);
  void RemoveAdapter();
  void SendToAdapter(gui::TMessage& Message);
  void FreeButtonAnimations();
  // The minimise and restore animation (MinimizeAnimation.cpp). The restore answers whether it
  // started: only for a form the animation minimised, and not twice.
  void StartMinimizeAnim();
  bool StartRestoreAnim();
  void ForwardMouseWheel(gui::TMessage& Message);
  void WMGetMinMaxInfo(gui::TMessage& Message);
  void WMInitMenuPopup(gui::TMessage& Message);
  void MdiChildItemClick(gui::TObject* Sender);
  // The rubber band of ResizeMode rmBorder, in screen coordinates.
  void StartBorderDrag(int X, int Y);
  void DrawDragFrame(int X, int Y);
  void EndBorderDrag(int X, int Y);

  // The form image (FormImage.cpp, FormScreen.cpp, MenuLine.cpp).
  void PaintNonClient();
  void PaintFrameStrips(win::HDC DC);
  void PaintClientArea(win::HDC DC, bool EndUpdates);
  void WMPaint(gui::TMessage& Message);
  void PaintWithControls(win::HDC DC);
  void RepaintMenuItem(gui::TMenuItem* Item, const gui::TRect& R, gui::TOwnerDrawState State);
  // Where a bar item drawn at R on Canvas (the form image's, or the bar's window DC) lies in
  // the menu-line image; false before the form image is made.
  bool PlaceMenuBarItem(gui::TCanvas* Canvas, const gui::TRect& R, TMenuBarItemPlace& Place);
  void InvalidateMenuLine();
  bool RefreshMainMenu();
  void PaintMenuLineCorner(gui::TCustomForm* Target);
  // The form image as a background record: client area at the client offsets.
  graphics::TCacheInfo ImageCacheInfo() const;
  // Whether the form image could not be made at the size it has now (FormImage.cpp): the
  // platform then paints and answers the frame, until the size changes or a skin comes.
  bool ImageRefused() const;

  // Title bar and caption buttons (TitleBar.cpp, CaptionButtons.cpp).
  void FindTitleButtons();
  void PaintTitleBar();
  void PaintCaptionText();
  void PaintCaptionButtons();
  void PlaceCaptionButton(TacCaptionButton& Button, int& Count, int ImageIndex, TsTitleButton* TitleButton,
                          bool Enabled);
  void SaveButtonsArea(bool FullHeight);
  void RestoreButtonsArea();
  void SetHotButton(int HitCode, bool Repaint);
  void SetPressedButton(int HitCode);
  // The button or title button answering a hit code; nil for none.
  // A button's face into the form image: its skin image in its state, or, for a system
  // button whose image the skin lacks, the system's button.
  void DrawCaptionButtonFace(const TacCaptionButton& Button, int State, bool Enabled, bool Faded);
  TacCaptionButton* ButtonOf(int HitCode);
  // One caption button repainted into the image and onto the window (single-button repaint).
  void PaintCaptionButton(int HitCode);

  gui::TCustomForm* Form() const { return FOwnerForm; }
  bool CaptionButtonDown = false;

  // Fields shared by the form skinning (names as the form skinning uses them everywhere).
  std::vector<gui::TRect> FOuterRects;
  bool FRegionDirty = true;
  int FHotHitCode = 0;
  std::unique_ptr<gui::TBitmap> FTitleBackBmp;
  bool FChildrenDirty = false;
  bool FSysMenuStripped = false;
  bool FFirstPaintDone = false;
  int FUserButtonMask = -1;
  int FRedrawLocks = 0;
  bool FFirstSkinInit = false;
  bool FMenusHooked = false;
  std::unique_ptr<gui::TBitmap> FActiveCaptionGlow, FInactiveCaptionGlow;
  gui::TForm* FHideCover = nullptr;
  std::unique_ptr<gui::TBitmap> FSkinChangeImage;
  gui::TRect FRestoreBounds{};  // left, top, width, height
  TacCaptionButton FMinButton, FMaxButton, FCloseButton, FHelpButton;
  TacCaptionButton FChildMinButton, FChildMaxButton, FChildCloseButton;
  gui::TRect FPrevClientRect{};
  bool FSysTitleMin = false;
  int FTitleSection = -1;
  int FCaptionSection = -1;
  TacThreadedTimer* FAnimTimer = nullptr;
  bool FHookMade = false;
  bool FSecondary = false;
  bool FCompositionOn = false;
  bool FInMenuLoop = false;
  bool FAnimPainting = false;
  bool FNoAnimation = false;
  bool FShowAnimating = false;
  TacScrollWnd* FScrollAdapter = nullptr;
  std::unique_ptr<TacCtrlAdapterBase> FCtrlAdapter;
  uint32_t FFormFlags = 0;
  bool FRegionSetting = false;
  bool FMenuLineDirty = true;
  gui::TWndMethod FSavedWndProc;
  TsMDIForm* FMDIHelper = nullptr;
  bool FActive = false;
  std::unique_ptr<gui::TBitmap> FMenuLineImage;
  gui::TCustomForm* FOwnerForm = nullptr;
  int FMenuLines = -1;
  std::unique_ptr<TsSystemMenu> FSysMenu;
  gui::TForm* FCaptionCover = nullptr;
  gui::TWndMethod FCaptionCoverProc;
  TacBorderForm* FExtBorder = nullptr;

private:
  // The stages of the window procedure and their handlers.
  bool AnswerSkinCommand(gui::TMessage& Message);
  void RemoveSkin(gui::TMessage& Message);
  void AnswerBgInfo(TacBgInfo& Info);
  void UnskinnedWndProc(gui::TMessage& Message);
  // The skin's indexes looked up again after a skin arrived: sections, title, buttons.
  void ResolveSkinIndexes();
  void TakeNewSkin();
  void RunHideAnimation();
  bool HideAnimationWantedFor(const TsSkinManager* Manager);
  void TakeHideImage();
  void SkinnedWndProc(gui::TMessage& Message);
  // SkinnedWndProc's handlers, one per message family; false passes the message on.
  bool NonClientAndMouseMessage(gui::TMessage& Message);
  bool PaintingMessage(gui::TMessage& Message);
  bool WindowStateMessage(gui::TMessage& Message);
  bool MenuAndEditorMessage(gui::TMessage& Message);
  void SkinnedCommand(gui::TMessage& Message);
  void Refresh(gui::TMessage& Message);
  void HookFormMenuComponents(gui::TComponent* Owner, bool Skinned);
  void TrackBorderDrag(int X, int Y);
  void WMNCHitTest(gui::TMessage& Message);
  void WMNCPaint(gui::TMessage& Message);
  void WMNCActivate(gui::TMessage& Message);
  void WMNCLButtonDown(gui::TMessage& Message);
  void WMNCLButtonUp(gui::TMessage& Message);
  void WMNCLButtonDblClk(gui::TMessage& Message);
  void WMNCRButtonUp(gui::TMessage& Message);
  void WMMouseMove(gui::TMessage& Message);
  void WMSetText(gui::TMessage& Message);
  void WMSetIcon(gui::TMessage& Message);
  // An MDI child showing for the first time: the parent's frame and client are painted anew.
  void ShowInMDIParent();
  // An MDI child's window ended: the parent's menu line, and its client when no child is left.
  void ChildWindowGone();
  void WMPaintMessage(gui::TMessage& Message);
  void WMEraseBkgnd(gui::TMessage& Message);
  void WMPrint(gui::TMessage& Message);
  void WMSysCommand(gui::TMessage& Message);
  // WMSysCommand's steps for a top-level form (before the border drag), an MDI child and a
  // plain form; true when the command is done with.
  bool TopLevelSysCommand(gui::TMessage& Message, win::WPARAM Command, win::HWND Wnd, TsSkinManager* SkinManager);
  bool MDIChildSysCommand(gui::TMessage& Message, win::WPARAM Command, win::HWND Wnd);
  bool FormSysCommand(gui::TMessage& Message, win::WPARAM Command, win::HWND Wnd);
  void WMWindowPosChanging(gui::TMessage& Message);
  void WMWindowPosChanged(gui::TMessage& Message);
  void WMSize(gui::TMessage& Message);
  void WMActivate(gui::TMessage& Message);
  void CMMenuChanged(gui::TMessage& Message);
  void CMShowingChanged(gui::TMessage& Message);
  void CMVisibleChanged(gui::TMessage& Message);
  void WMShowWindow(gui::TMessage& Message);
  void WMClose(gui::TMessage& Message);
  void CMControlListChange(gui::TMessage& Message);
  void WMParentNotify(gui::TMessage& Message);
  // WM_SETREDRAW to every visible windowed control of the form.
  void SetChildrenRedraw(bool On);
  // An MDI child restored: the parent's other children leave the maximised state and repaint.
  void RestoreOtherChildren(gui::TCustomForm* Parent);
  // Menu loops and items, the pop-up menu, tab changes, style changes, docking and MDI
  // activation: passed on with the provider's steps around them.
  void MenuAndLibraryMessage(gui::TMessage& Message);

  struct THookMade {};
  TsSkinProvider(gui::TComponent* AOwner, THookMade);
  void Construct(gui::TComponent* AOwner);
  // The rebuild of the image, the part of PaintFormCache that runs when the look changed.
  friend void PaintFormCache(TsSkinProvider& Provider);
  void PaintFormCacheNow();
  // The menu line's section, its image kept aside and the items drawn over it.
  void PaintMenuLine();
  // The shadow template and extended frame around the image of a form with a border window
  // (FormShadow.cpp).
  void PaintFormShadow();
  // The posted failure: the platform's frame in full (no border window, region or taken
  // system menu), then the failure reported by the application, once until an image is made.
  void FallBackToPlatformFrame();
  // The image may be tried again: the skin's frame comes back.
  void RetryImage();

  std::unique_ptr<TacAddedTitle> FAddedTitle;
  bool FAllowExtBorders = true;
  bool FAllowBlendOnMoving = true;
  gui::TAlignment FCaptionAlignment = gui::taLeftJustify;
  bool FDrawNonClientArea = true;
  std::unique_ptr<TsCommonData> FSkinData;
  TsGripMode FGripMode = gmNone;
  bool FMakeSkinMenu = false;
  std::string FMenuLineSkin;
  TsResizeMode FResizeMode = rmStandard;
  bool FScreenSnap = false;
  int FSnapBuffer = 10;
  bool FShowAppIcon = true;
  std::unique_ptr<TsTitleButtons> FTitleButtons;
  std::unique_ptr<TsTitleIcon> FTitleIcon;
  std::string FTitleSkin;
  bool FUseGlobalColor = true;
  bool FTookWindowProc = false;
  int FSavedButtonRows = 0;
  win::HDC FDragDC = nullptr;
  int FDragDCState = 0;
  // The image size that could not be made, and its report.
  TRefusedImage FRefusedImage;
};

// The form image of a provider rebuilt when its skin data says the look changed.
void PaintFormCache(TsSkinProvider& Provider);

}  // namespace skin
