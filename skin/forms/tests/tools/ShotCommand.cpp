/*
 * Runs the "shot" command: it loads a skin, shows the demo form or dialog on a headless screen,
 * saves a cut of that screen and prints where everything lies in it. Shot parses the options and
 * hands over to TakeShot, which loads the skin before any window is made and passes the dialog
 * case on to DialogShot. Both settle the window by pumping messages, then call SavePicture,
 * directly or from inside an open menu. TPicture carries the clipped area from there to the
 * printing code, which uses its corner as the origin of the coordinates.
 */
#include "skin/forms/tests/tools/ShotCommand.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Backend.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/tests/tools/ProbeSkins.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/SkinProvider.h"
#include "skin/forms/WindowHook.h"
#include "skin/forms/tests/tools/DemoDialog.h"
#include "skin/forms/tests/tools/DemoForm.h"
#include "skin/forms/tests/tools/SkinningModules.h"

namespace skin::probe {

// The line formats described here are written by PrintWindowLines, TakeShot and DialogShot, and
// the options are read by ParseOptions, so a change there has to be made here too.
const std::string_view ShotHelp =
    "shot: loads SKIN as info does, shows a skinned form on the headless screen and saves the\n"
    "screen, cut to the union of the form's window, its border window and an open pop-up, as\n"
    "OUT.png. The form is the demo form (--form demo, the default); --form menu opens its first\n"
    "main-menu pop-up with the mouse and takes the picture while it is open; --form dialog shows\n"
    "the demo dialog instead, skinned by the window hook. --state inactive activates another,\n"
    "unskinned 100 x 100 window at (900, 800) after it; --extended turns the manager's extended\n"
    "borders on. The mouse rests at the screen's bottom-right pixel. Prints, in image pixels:\n"
    "  image W H\n"
    "  form L T R B                 (\"dialog\" for --form dialog)\n"
    "  client L T R B\n"
    "  control NAME CLASS L T R B   one a control, in creation order (ID for NAME in a dialog)\n"
    "  popup L T R B                when a pop-up is open\n"
    "  look ID LOOK                 --form dialog: one a control after the control lines, LOOK\n"
    "                               \"blank\" when the control's rectangle holds one colour,\n"
    "                               \"mixed\" when it shows other pixels after the dialog and its\n"
    "                               controls are repainted, then each control's client area,\n"
    "                               \"grey\" when a quarter of it shows the system's face colour\n"
    "                               where the skinned dialog's background is another, else\n"
    "                               \"drawn\"\n";

namespace {

// Skin and Out have to stay the first two members, because ParseOptions fills them by position and
// leaves the rest at their defaults.
struct TShotOptions {
  std::string Skin, Out, Form = "demo", State = "active";
  bool Extended = false;
};

// Returns nothing and sets Error when the arguments do not fit. SKIN and OUT.png are entries 2 and
// 3 of argv, hence the minimum count of 4; options follow in any order, and a repeated one
// overrides the earlier value.
std::optional<TShotOptions> ParseOptions(int argc, char** argv, std::string& Error) {
  if (argc < 4) {
    Error = "shot takes SKIN and OUT.png";
    return std::nullopt;
  }
  TShotOptions options{argv[2], argv[3]};
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--extended") {
      // An option that takes a value uses up the next argument whatever it looks like: "--form
      // --extended" makes "--extended" the form's name, which the check after the loop turns down.
      options.Extended = true;
    } else if ((arg == "--form" || arg == "--state") && i + 1 < argc) {
      (arg == "--form" ? options.Form : options.State) = argv[++i];
    } else {
      // An option with a value gets here only as the last argument, so the message can tell a
      // lacking value from an unknown option.
      Error = arg == "--form" || arg == "--state" ? arg + " needs a value" : "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (options.Form != "demo" && options.Form != "dialog" && options.Form != "menu") {
    Error = "--form " + options.Form + ": no such form (demo, dialog or menu)";
    return std::nullopt;
  }
  if (options.State != "active" && options.State != "inactive") {
    Error = "--state " + options.State + ": no such state (active or inactive)";
    return std::nullopt;
  }
  return options;
}

win::RECT WindowRect(win::HWND Wnd) {
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  return r;
}

// Grows R in place. An empty rectangle gets no special treatment: uniting with one of all zeros
// would pull R's corner to the screen's origin, so a window that does not exist has to be left out
// by the caller.
void Unite(win::RECT& R, const win::RECT& Other) {
  R = {std::min(R.left, Other.left), std::min(R.top, Other.top), std::max(R.right, Other.right),
       std::max(R.bottom, Other.bottom)};
}

// A screen rectangle as "l t r b" in image pixels.
std::string Coords(const win::RECT& R, const win::RECT& Image) {
  // With the image's corner at (36, 36), a window at (40, 40) comes out as "4 4". A part cut off
  // at the screen's left or top edge gives negative numbers.
  return std::to_string(R.left - Image.left) + " " + std::to_string(R.top - Image.top) + " " +
         std::to_string(R.right - Image.left) + " " + std::to_string(R.bottom - Image.top);
}

// The screen inside Area, clipped to the screen.
win::Surface Cut(const win::Surface& Screen, win::RECT& Area) {
  // Area is changed for the caller as well, so that later coordinates count from the image's real
  // corner. On a large enough screen {-10, 20, 90, 120} becomes {0, 20, 90, 120}, an image of 90 x
  // 100.
  Area = {std::max<win::LONG>(Area.left, 0), std::max<win::LONG>(Area.top, 0),
          std::min<win::LONG>(Area.right, Screen.width), std::min<win::LONG>(Area.bottom, Screen.height)};
  win::Surface out;
  // An area wholly off the screen has its right edge left of its left edge after clipping; the
  // limit of 0 turns that into an empty image.
  out.width = std::max(0, int(Area.right - Area.left));
  out.height = std::max(0, int(Area.bottom - Area.top));
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  // Each pixel's top byte is set to full, so that the saved picture is opaque whatever the screen
  // holds there.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.Row(y)[x] = const_cast<win::Surface&>(Screen).Row(int(Area.top) + y)[Area.left + x] | 0xFF000000u;
  return out;
}

// What the picture covers and shows.
struct TPicture {
  // Set by SavePicture, in screen coordinates and already clipped; the origin for the printed
  // lines.
  win::RECT Area{};
  // Has to be set before SavePicture runs, or the pop-up is not counted in the area.
  std::optional<win::RECT> Popup;
  int Width = 0, Height = 0;
  bool Saved = false;
};

// Saves the screen cut to the window, its border window and the pop-up, if any.
void SavePicture(win::HWND Wnd, const TacBorderForm* Border, display::HeadlessSession& Session,
                 const std::string& Out, TPicture& Picture) {
  Picture.Area = WindowRect(Wnd);
  // The border window counts only when there is a border object and the slot that yields its
  // window is filled in.
  if (Border && BorderFormSlots.Wnd) Unite(Picture.Area, WindowRect(BorderFormSlots.Wnd(Border)));
  if (Picture.Popup) Unite(Picture.Area, *Picture.Popup);
  // Clips Picture.Area as a side effect, so the sizes below and the printed coordinates agree with
  // the file.
  const win::Surface image = Cut(Session.Display().Screen(), Picture.Area);
  Picture.Width = image.width;
  Picture.Height = image.height;
  Picture.Saved = display::SavePng(image, Out);
}

// Opens the first item of the form's main menu with the mouse, as a user would, the mouse
// going back to Rest, and takes the picture while its pop-up waits for the user; the menu is
// then closed without a choice.
void PictureWithMenu(const TDemoForm& Demo, display::HeadlessSession& Session, const std::string& Out,
                     win::POINT Rest, TPicture& Picture) {
  win::RECT item{};
  // Leaving here keeps Picture.Popup empty, which TakeShot reports as a menu that did not open.
  if (!win::GetMenuItemRect(Demo.Form->Handle(), Demo.Menu->Handle(), 0, &item)) return;
  bool taken = false;
  // The responder is called from inside the menu's own loop, while the pop-up is on the screen,
  // which is the moment to take the picture. Other kinds of dialog go on to AnswerDialog.
  win::SetDialogResponder([&](win::HWND Window, const win::DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "Menu") return AnswerDialog(Window, Info);
    // Only the first call takes a picture; a later one just closes its menu, so the first result
    // is not overwritten.
    if (!taken) {
      taken = true;
      Picture.Popup = WindowRect(Window);
      SavePicture(Demo.Form->Handle(), Demo.Provider->FExtBorder, Session, Out, Picture);
    }
    return -1;
  });
  // A click on the item, then back to the resting place: all queued, so the menu's loop
  // reads them before it waits.
  display::InputEvent e;
  // The middle of the menu item, in screen coordinates: an item from 44 to 80 is clicked at 62.
  e.pt = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  for (const auto kind : {display::InputEvent::MouseMove, display::InputEvent::ButtonDown,
                          display::InputEvent::ButtonUp}) {
    e.kind = kind;
    win::DeliverInput(e);
  }
  e.kind = display::InputEvent::MouseMove;
  e.pt = Rest;
  win::DeliverInput(e);
  // The click is handled in here, the responder included, so Picture is complete when this
  // returns.
  Session.PumpUntilIdle();
  // The lambda refers to local variables of this function, so it must not stay installed after the
  // return.
  win::SetDialogResponder(AnswerDialog);
}

// The window's place and its client area's, in the picture.
void PrintWindowLines(win::HWND Wnd, const TPicture& Picture, const char* Kind) {
  std::cout << "image " << Picture.Width << " " << Picture.Height << "\n";
  std::cout << Kind << " " << Coords(WindowRect(Wnd), Picture.Area) << "\n";
  win::RECT client{};
  win::GetClientRect(Wnd, &client);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height; adding
  // the origin in screen coordinates gives the place on the screen.
  win::POINT origin{0, 0};
  win::ClientToScreen(Wnd, &origin);
  std::cout << "client "
            << Coords({origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}, Picture.Area) << "\n";
}

// The skinned dialog's window image and the screen point of its top-left pixel: what lies
// beneath the controls.
struct TBeneath {
  gui::TBitmap* Image = nullptr;
  win::POINT Origin{};

  // When the dialog has no filled image or is not skinned, Image stays null and GreyFaceAt answers
  // false for every point, so no control is reported as "grey".
  explicit TBeneath(TacDialogWnd& Dialog) {
    gui::TBitmap* image = Dialog.CommonData ? Dialog.CommonData->Cache() : nullptr;
    if (!image || image->Empty() || !Dialog.CommonData->Skinned()) return;
    Image = image;
    win::ClientToScreen(Dialog.Handle, &Origin);
    // The image covers the whole window, so the client offset is taken off again: a client area at
    // (43, 66) with offsets 3 and 26 gives an origin of (40, 40).
    Origin = {Origin.x - Dialog.ClientOffsetLeft(), Origin.y - Dialog.ClientOffsetTop()};
  }
  // The platform's face colour at a screen point where the image shows another colour.
  bool GreyFaceAt(int X, int Y, uint32_t Pixel) const {
    const int x = X - int(Origin.x), y = Y - int(Origin.y);
    if (!Image || x < 0 || y < 0 || x >= Image->Width() || y >= Image->Height()) return false;
    const win::COLORREF face = win::GetSysColor(win::COLOR_BTNFACE);
    // A COLORREF has red in its lowest byte, a screen pixel has blue there, so the two are
    // swapped: 0x112233 becomes 0x332211.
    const uint32_t grey = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);
    // The row is read as 32-bit pixels, so the image has to be in that format. The top byte is
    // masked off before comparing.
    const uint32_t under = static_cast<const uint32_t*>(Image->ScanLine(y))[x] & 0xFFFFFF;
    // Grey over a background that is itself this grey does not count, since the two cannot be told
    // apart.
    return (Pixel & 0xFFFFFF) == grey && under != grey;
  }
};

// How a control's rectangle of the screen looked (First) and looks after a repaint. A quarter
// of it in the platform's grey over another background is a face the skin left grey.
const char* ControlLook(const win::Surface& First, const win::Surface& Again, const win::RECT& R,
                        const TBeneath& Beneath) {
  // The rectangle is clipped to First, and the same index is then used in Again, so both surfaces
  // must have the same size.
  const win::RECT r{std::max<win::LONG>(R.left, 0), std::max<win::LONG>(R.top, 0),
                    std::min<win::LONG>(R.right, First.width), std::min<win::LONG>(R.bottom, First.height)};
  bool blank = true, mixed = false;
  size_t grey = 0;
  // The colour the other pixels are compared with. An empty rectangle has no first pixel to read;
  // the loops are skipped and the result is "blank".
  const uint32_t one = r.right > r.left && r.bottom > r.top ? First.pixels[size_t(r.top) * size_t(First.width) + size_t(r.left)] : 0;
  for (int y = int(r.top); y < int(r.bottom); ++y)
    for (int x = int(r.left); x < int(r.right); ++x) {
      const size_t i = size_t(y) * size_t(First.width) + size_t(x);
      blank = blank && First.pixels[i] == one;
      mixed = mixed || First.pixels[i] != Again.pixels[i];
      grey += Beneath.GreyFaceAt(x, y, First.pixels[i]);
    }
  const size_t area = size_t(std::max<win::LONG>(r.right - r.left, 0)) * size_t(std::max<win::LONG>(r.bottom - r.top, 0));
  // The order decides when several apply: a change after the repaint comes first, and a control
  // wholly in one grey is "blank", not "grey". The quarter is tested without dividing: of 100 x 17
  // = 1700 pixels, 425 are enough, as 425 * 4 = 1700, while 424 are not.
  return mixed ? "mixed" : blank ? "blank" : grey * 4 >= area ? "grey" : "drawn";
}

// The demo dialog, skinned by the window hook, shown and pictured with its border window.
int DialogShot(const TShotOptions& Options, display::HeadlessSession& Session) {
  // Made after the skin was loaded, so the hook can skin the dialog as it is created. As a local
  // it is destroyed on each way out.
  TDemoDialog demo;
  TacProvider* provider = FindProviderByHandle(demo.Wnd);
  if (!provider || !provider->DialogWnd) return Fail("--form dialog: the dialog was not skinned");
  demo.Show();
  Session.PumpUntilIdle();
  win::HWND other = nullptr;
  if (Options.State == "inactive") {
    // A plain window outside the dialog's area takes the activation, so the dialog is drawn in its
    // inactive state without being covered.
    other = win::CreateWindowExA(0, "Static", "", win::WS_POPUP | win::WS_VISIBLE, 900, 800, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    win::SetActiveWindow(other);
  }
  const win::SIZE screen = Session.Display().ScreenSize();
  // Moves the mouse off the controls, so that none is drawn as hovered; the pump after it lets the
  // repaints finish.
  Session.MoveMouse({screen.cx - 1, screen.cy - 1});
  Session.PumpUntilIdle();
  TPicture picture;
  SavePicture(demo.Wnd, provider->DialogWnd->FExtBorder.get(), Session, Options.Out, picture);
  // A copy of the screen before the forced repaint, which ControlLook compares with the one taken
  // after it.
  const win::Surface first = Session.Display().Screen();
  win::RedrawWindow(demo.Wnd, nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  // Each child is also invalidated and updated on its own, so its look after a separate repaint
  // counts as well.
  for (win::HWND child : demo.Children) {
    win::InvalidateRect(child, nullptr, win::TRUE);
    win::UpdateWindow(child);
  }
  Session.PumpUntilIdle();
  const win::Surface again = Session.Display().Screen();
  // Goes only after both copies of the screen are taken, since closing it could change which
  // window is active.
  if (other) win::DestroyWindow(other);
  if (!picture.Saved) return Fail(Options.Out + ": cannot write the picture");
  PrintWindowLines(demo.Wnd, picture, "dialog");
  char cls[64] = {};
  for (win::HWND child : demo.Children) {
    win::GetClassNameA(child, cls, int(sizeof cls));
    std::cout << "control " << win::GetDlgCtrlID(child) << " " << cls << " " << Coords(WindowRect(child), picture.Area)
              << "\n";
  }
  const TBeneath beneath(*provider->DialogWnd);
  // A second loop, so that the look lines follow after the last control line.
  for (win::HWND child : demo.Children)
    std::cout << "look " << win::GetDlgCtrlID(child) << " " << ControlLook(first, again, WindowRect(child), beneath)
              << "\n";
  return 0;
}

// Returns the command's exit code. The manager is told its borders and class names before the skin
// is loaded, and lives until the return, so the forms that use it have to be deleted earlier.
int TakeShot(const TShotOptions& Options, display::HeadlessSession& Session) {
  std::string why;
  std::optional<TSkinPath> skinPath = SkinPath(Options.Skin, why);
  if (!skinPath) return Fail(why);
  const TEmptyFolder empty;
  TsSkinManager manager;
  manager.SetExtendedBorders(Options.Extended);
  NameDemoClasses(manager);
  if (!Load(manager, *skinPath, empty)) return Fail(LoadError);
  if (Options.Form == "dialog") return DialogShot(Options, Session);

  TDemoForm demo;
  demo.Show();
  Session.PumpUntilIdle();
  // Stays null for the active state, where the deletes below then do nothing.
  gui::TForm* other = nullptr;
  if (Options.State == "inactive") {
    other = new gui::TForm(gui::Application);
    other->SetBorderStyle(gui::bsNone);
    other->SetBounds(900, 800, 100, 100);
    other->Show();
    win::SetActiveWindow(other->Handle());
    Session.PumpUntilIdle();
  }
  const win::SIZE screen = Session.Display().ScreenSize();
  const win::POINT rest{screen.cx - 1, screen.cy - 1};
  Session.MoveMouse(rest);
  Session.PumpUntilIdle();

  TPicture picture;
  if (Options.Form == "menu") {
    PictureWithMenu(demo, Session, Options.Out, rest, picture);
    // Tested before Saved, so a menu that did not open gets its own message and is not reported as
    // a file that could not be written.
    if (!picture.Popup) {
      delete other;
      delete demo.Form;
      return Fail("--form menu: the main menu did not open");
    }
  } else {
    SavePicture(demo.Form->Handle(), demo.Provider->FExtBorder, Session, Options.Out, picture);
  }
  if (!picture.Saved) {
    // TDemoForm does not free its form, so each way out from here on deletes both forms while the
    // manager still exists.
    delete other;
    delete demo.Form;
    return Fail(Options.Out + ": cannot write the picture");
  }

  const win::RECT& area = picture.Area;
  PrintWindowLines(demo.Form->Handle(), picture, "form");
  for (const TDemoControl& c : demo.Controls) {
    // The control's whole window, its border included, where its parent placed it.
    const gui::TPoint p = c.Control->Parent()->ClientToScreen({c.Control->Left(), c.Control->Top()});
    std::cout << "control " << c.Name << " " << c.Control->ClassName() << " "
              << Coords({p.x, p.y, p.x + c.Control->Width(), p.y + c.Control->Height()}, area) << "\n";
  }
  if (picture.Popup) std::cout << "popup " << Coords(*picture.Popup, area) << "\n";
  delete other;
  delete demo.Form;
  return 0;
}

}  // namespace

// The options are checked before skinning is started, so a usage error needs no clean-up.
int Shot(const display::ProbeTool& Tool, int argc, char** argv, display::HeadlessSession& Session) {
  std::string error;
  const std::optional<TShotOptions> options = ParseOptions(argc, argv, error);
  if (!options) return display::ReportUsage(Tool, error, ShotCommand.Name);
  StartSkinning();
  // The manager and the windows live inside TakeShot, so they are gone by the time the modules are
  // finalized below.
  const int result = TakeShot(*options, Session);
  gui::FinalizeModules();
  return result;
}

}  // namespace skin::probe
