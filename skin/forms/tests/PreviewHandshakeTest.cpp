// The program as the skin editor's live preview: a fake editor window in this process takes
// the announcement of the main form's window, sends skin records by WM_COPYDATA and commands
// by 0xA400; skinned forms answer as the preview form or pass the messages on.
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/rtl/CommandLine.h"
#include "platform/win/user/CopyData.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/forms/PreviewHandshake.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

// A top-level window standing for the editor: it keeps every 0xA400 it gets and answers 1 to
// the announcement numbered AcceptAt and every later one (never when 0).
struct TFakeEditor {
  explicit TFakeEditor(int Accept = 1, const char* Title = SkinEditorTitle) : AcceptAt(Accept) {
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "FakeSkinEditor";
    win::RegisterClassA(&wc);
    Wnd = win::CreateWindowExA(0, "FakeSkinEditor", Title, win::WS_OVERLAPPEDWINDOW, 600, 10, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    win::SetWindowLongPtrA(Wnd, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
  }
  ~TFakeEditor() { win::DestroyWindow(Wnd); }
  TFakeEditor(const TFakeEditor&) = delete;
  TFakeEditor& operator=(const TFakeEditor&) = delete;

  static win::LRESULT Proc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
    auto* editor = reinterpret_cast<TFakeEditor*>(win::GetWindowLongPtrA(Wnd, win::GWLP_USERDATA));
    if (Msg != WM_SKINEDITOR || !editor) return win::DefWindowProcA(Wnd, Msg, WParam, LParam);
    editor->Received.emplace_back(WParam, reinterpret_cast<win::HWND>(LParam));
    return editor->AcceptAt > 0 && int(editor->Received.size()) >= editor->AcceptAt ? 1 : 0;
  }
  std::vector<win::HWND> Announced() const {
    std::vector<win::HWND> windows;
    for (const auto& [wParam, wnd] : Received)
      if (wParam == EditorAnnounce) windows.push_back(wnd);
    return windows;
  }

  int AcceptAt;
  win::HWND Wnd = nullptr;
  std::vector<std::pair<win::WPARAM, win::HWND>> Received;
};

// The FORM colour of the kit's flat skin, which an inactive form's client shows.
constexpr uint32_t FlatFormColor = 0xE8E4E0;

class PreviewHandshakeTest : public FormProcTest {
protected:
  PreviewHandshakeTest() {
    ResetPreview();
    manager->AnimEffects()->FormShow()->SetActive(true);
    manager->AnimEffects()->FormShow()->SetTime(120);
  }
  ~PreviewHandshakeTest() override {
    delete gui::Application;
    gui::Application = new gui::TApplication();
    ResetPreview();
    gui::SetCommandLine(std::vector<std::string>{});
    EditorDataReceived = false;  // editor data changes the order of skin sources for good
  }
  static void ResetPreview() {
    PreviewPending = false;
    PreviewWindow = nullptr;
    EditorDataGuard = false;
  }
  static void Arguments(std::vector<std::string> Arguments) { gui::SetCommandLine(Arguments); }
  // A fresh application whose main form carries a provider, not yet shown.
  gui::TForm* NewMainForm() {
    delete gui::Application;
    gui::Application = new gui::TApplication();
    gui::TForm* form = nullptr;
    gui::Application->CreateForm(form);
    form->SetBounds(100, 80, 320, 240);
    form->SetCaption("Preview");
    Skin(form);
    return form;
  }
  // With "/acpreview" as the program's argument: its main form, shown (an editor window made
  // before is told of it).
  gui::TForm* ShownPreviewForm() {
    Arguments({"/acpreview"});
    gui::TForm* form = NewMainForm();
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  // The record of the kit's flat skin named Name, whose images lie in a folder of that name.
  std::string FlatRecord(const std::string& Name) {
    const kit::TSkin flat = kit::FlatSkin();
    kit::WriteFolder(flat, (dir / Name).string());
    return kit::EditorRecord(Name, dir.string(), kit::OptionsText(flat));
  }
  // Shows the form; whether a show animation ran for it.
  bool ShowAnimated(gui::TForm* Form) {
    recorder.Clear();
    Form->Show();
    session.PumpUntilIdle();
    return recorder.FirstLayered(Form->Handle()) != nullptr;
  }
  static win::LRESULT SendRecord(win::HWND To, win::HWND From, const std::string& Record) {
    win::COPYDATASTRUCT data{0, win::DWORD(Record.size()), const_cast<char*>(Record.data())};
    return win::SendMessageA(To, win::WM_COPYDATA, reinterpret_cast<win::WPARAM>(From),
                             reinterpret_cast<win::LPARAM>(&data));
  }
  // The form's client pixel at (x, y) as a colour value (red in the low byte).
  uint32_t ClientColor(gui::TForm* Form, int X, int Y) {
    win::Surface shot = session.Capture(Form->Handle());
    const uint32_t bgra = shot.Row(Y)[X];
    return ((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16);
  }

  TLayeredRecorder recorder{session.Display()};
  // Below a second form's provider: what it passed on.
  TPassedOn otherPassed;
  // Below a provider: answers WM_COPYDATA itself with 7.
  struct TAnswering {
    gui::TWndMethod Previous;
    void Proc(gui::TMessage& Message) {
      if (Message.Msg == win::WM_COPYDATA)
        Message.Result = 7;
      else
        Previous(Message);
    }
  } answering;
};

TEST_F(PreviewHandshakeTest, WithoutTheSwitchFirstTheEditorHearsNothing) {
  const std::vector<std::string> lines[] = {{}, {"/ACPREVIEW"}, {"x", "/acpreview"}, {"-acpreview"}, {"/acpreview "}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.empty() ? "(none)" : line.back());
    Arguments(line);
    TFakeEditor editor;
    gui::TForm* form = NewMainForm();
    EXPECT_FALSE(PreviewPending);
    EXPECT_TRUE(ShowAnimated(form)) << "a form that is no preview shows with its animation";
    form->SetBorderStyle(gui::bsSingle);  // a new window
    session.PumpUntilIdle();
    EXPECT_TRUE(editor.Received.empty());
    EXPECT_EQ(PreviewWindow, nullptr);
  }
}

TEST_F(PreviewHandshakeTest, OnlyTheMainFormIsAnnouncedOnceAndItShowsWithoutAnimation) {
  Arguments({"/acpreview", "more"});
  TFakeEditor editor;
  gui::TForm* main = NewMainForm();
  EXPECT_TRUE(PreviewPending);
  gui::TForm* other = MakeForm(gui::bsSizeable, 150, 120);
  Skin(other);
  EXPECT_TRUE(ShowAnimated(other));
  EXPECT_TRUE(editor.Received.empty()) << "another form is never announced";
  EXPECT_TRUE(PreviewPending);

  EXPECT_FALSE(ShowAnimated(main));
  ASSERT_EQ(editor.Received.size(), 1u);
  EXPECT_EQ(editor.Received[0], std::make_pair(EditorAnnounce, main->Handle()));
  EXPECT_EQ(PreviewWindow, main->Handle());
  EXPECT_FALSE(PreviewPending);

  // Shown again, and a later provider reading the switch again: no second announcement.
  main->Hide();
  session.PumpUntilIdle();
  EXPECT_FALSE(ShowAnimated(main));
  gui::TForm* late = MakeForm(gui::bsSizeable, 200, 160);
  Skin(late);
  EXPECT_TRUE(PreviewPending);
  EXPECT_TRUE(ShowAnimated(late));
  EXPECT_EQ(editor.Received.size(), 1u);
  EXPECT_EQ(PreviewWindow, main->Handle());
}

TEST_F(PreviewHandshakeTest, TheEditorIsToldUntilItAcceptsAtMostOneHundredAndOneTimes) {
  const struct {
    int acceptAt;
    size_t told;
  } cases[] = {{1, 1}, {3, 3}, {101, 101}, {102, 101}, {0, 101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acceptAt);
    ResetPreview();
    TFakeEditor editor(c.acceptAt);
    gui::TForm* form = ShownPreviewForm();
    EXPECT_EQ(editor.Received.size(), c.told);
    EXPECT_EQ(editor.Announced(), std::vector<win::HWND>(c.told, form->Handle()));
  }
}

TEST_F(PreviewHandshakeTest, WithoutAnEditorTheMainFormStillBecomesThePreview) {
  Arguments({"/acpreview"});
  TFakeEditor stranger(1, "SheenSkins Editor 2");  // not the editor's title
  gui::TForm* form = NewMainForm();
  EXPECT_FALSE(ShowAnimated(form));
  EXPECT_TRUE(stranger.Received.empty());
  EXPECT_EQ(PreviewWindow, form->Handle());
  EXPECT_FALSE(PreviewPending);
}

TEST_F(PreviewHandshakeTest, AnEditorRecordAppliesItsSkinFromItsTextOnThePreviewFormOnly) {
  // The folder on disk holds the images; its own options text would give one section only.
  const kit::TSkin flat = kit::FlatSkin();
  kit::WriteFolder(flat, (dir / "Edited").string());
  kit::WriteFile((dir / "Edited" / "Options.dat").string(), "[ONLY]\nCOLOR=1\n");
  const std::string good = kit::EditorRecord("Edited", dir.string(), kit::OptionsText(flat));

  TFakeEditor editor;
  gui::TForm* form = ShownPreviewForm();
  ASSERT_EQ(PreviewWindow, form->Handle());
  gui::TForm* other = MakeForm(gui::bsSizeable, 150, 120);
  otherPassed.Previous = other->WindowProc;
  other->WindowProc = gui::Bind(&otherPassed, &TPassedOn::Proc);
  Skin(other);
  other->Show();
  session.PumpUntilIdle();
  const uint32_t kitColor = ClientColor(form, 20, 20);
  ASSERT_NE(kitColor, FlatFormColor);

  // Refused: wrong sizes, wrong marker, a sender that is not the editor, another form.
  const win::HWND notEditor = other->Handle();
  const struct {
    const char* name;
    win::HWND to, from;
    std::string record;
  } refused[] = {
      {"short", form->Handle(), editor.Wnd, kit::ShortEditorRecord(good, kit::EditorRecordSize - 1)},
      {"long", form->Handle(), editor.Wnd, kit::LongEditorRecord(good, 1)},
      {"markerless", form->Handle(), editor.Wnd, kit::EditorRecord("Edited", dir.string(), kit::OptionsText(flat), 0)},
      {"not from the editor", form->Handle(), notEditor, good},
      {"from no window", form->Handle(), nullptr, good},
      {"to another form", other->Handle(), editor.Wnd, good},
  };
  for (const auto& c : refused) {
    otherPassed.Messages.clear();
    EXPECT_EQ(SendRecord(c.to, c.from, c.record), 0) << c.name;
    EXPECT_EQ(manager->SkinName(), "Full") << c.name;
    EXPECT_EQ(ClientColor(form, 20, 20), kitColor) << c.name;
    EXPECT_EQ(otherPassed.Count(win::WM_COPYDATA), c.to == other->Handle() ? 1 : 0) << c.name;
  }
  EXPECT_FALSE(EditorDataReceived);

  EXPECT_EQ(SendRecord(form->Handle(), editor.Wnd, good), 1);
  session.PumpUntilIdle();
  EXPECT_EQ(manager->SkinName(), "Edited");
  EXPECT_EQ(manager->Skin().Sections.size(), flat.Sections.size()) << "sections from the record, not the disk";
  EXPECT_EQ(ClientColor(form, 20, 20), FlatFormColor) << "the record's FORM colour";
  EXPECT_FALSE(EditorDataGuard);
  SaveScreenshot(form->Handle(), "preview-editor-record.png");
}

TEST_F(PreviewHandshakeTest, ARecordThePreviewFormsOwnProcedureAnsweredIsNotApplied) {
  const std::string record = kit::EditorRecord("Edited", dir.string(), kit::OptionsText(kit::FlatSkin()));
  Arguments({"/acpreview"});
  TFakeEditor editor;
  gui::TForm* form = NewMainForm();
  TsSkinProvider* provider = ProviderOf(form);
  answering.Previous = provider->FSavedWndProc;
  provider->FSavedWndProc = gui::Bind(&answering, &TAnswering::Proc);
  form->Show();
  session.PumpUntilIdle();
  ASSERT_EQ(PreviewWindow, form->Handle());
  EXPECT_EQ(SendRecord(form->Handle(), editor.Wnd, record), 7);
  EXPECT_EQ(manager->SkinName(), "Full");
}

TEST_F(PreviewHandshakeTest, ARecordArrivingWhileOneIsAppliedIsNotTaken) {
  const std::string first = FlatRecord("Edited"), second = FlatRecord("Second");
  TFakeEditor editor;
  gui::TForm* form = ShownPreviewForm();
  std::vector<win::LRESULT> inner;
  struct TResend {
    win::HWND Form, Editor;
    const std::string* Record;
    std::vector<win::LRESULT>* Answers;
    void Changed(gui::TObject*) {
      if (Answers->empty()) Answers->push_back(SendRecord(Form, Editor, *Record));
    }
  } resend{form->Handle(), editor.Wnd, &second, &inner};
  manager->OnAfterChange = gui::Bind(&resend, &TResend::Changed);
  EXPECT_EQ(SendRecord(form->Handle(), editor.Wnd, first), 1);
  manager->OnAfterChange = {};
  EXPECT_EQ(inner, std::vector<win::LRESULT>{0});
  EXPECT_EQ(manager->SkinName(), "Edited");
  EXPECT_FALSE(EditorDataGuard);
  // With the first applied, the next one is taken.
  EXPECT_EQ(SendRecord(form->Handle(), editor.Wnd, second), 1);
  EXPECT_EQ(manager->SkinName(), "Second");
}

TEST_F(PreviewHandshakeTest, EditorCommandsAreAnsweredSwallowedPassedOnOrCloseTheForm) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  const struct {
    win::WPARAM command;
    win::LRESULT answer;
    int passedOn;
  } cases[] = {{EditorAlive, 1, 0}, {EditorAnnounce, 0, 1}, {0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {0x10004, 0, 0}};
  for (const auto& c : cases) {
    passed.Messages.clear();
    EXPECT_EQ(win::SendMessageA(form->Handle(), WM_SKINEDITOR, c.command, 0), c.answer) << c.command;
    EXPECT_EQ(passed.Count(WM_SKINEDITOR), c.passedOn) << c.command;
  }
  EXPECT_TRUE(form->Visible());
  win::SendMessageA(form->Handle(), WM_SKINEDITOR, EditorClose, 0);
  session.PumpUntilIdle();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(passed.Count(WM_SKINEDITOR), 0);

  // Once not skinned, the form leaves the message to its own procedure.
  manager->SetActive(false);
  passed.Messages.clear();
  EXPECT_EQ(win::SendMessageA(form->Handle(), WM_SKINEDITOR, EditorAlive, 0), 0);
  EXPECT_EQ(passed.Count(WM_SKINEDITOR), 1);
}

TEST_F(PreviewHandshakeTest, ClosingThePreviewMainFormEndsTheProgram) {
  TFakeEditor editor;
  gui::TForm* form = ShownPreviewForm();
  win::SendMessageA(form->Handle(), WM_SKINEDITOR, EditorClose, 0);
  EXPECT_TRUE(gui::Application->Terminated());
}

TEST_F(PreviewHandshakeTest, ARecreatedPreviewWindowIsAnnouncedAndTakesRecords) {
  const std::string record = FlatRecord("Edited");
  TFakeEditor editor;
  gui::TForm* form = ShownPreviewForm();
  const win::HWND old = form->Handle();
  ASSERT_EQ(editor.Announced(), std::vector<win::HWND>{old});

  // Another skinned form's new window is nobody's business.
  gui::TForm* other = MakeForm(gui::bsSizeable, 150, 120);
  Skin(other);
  other->Show();
  other->SetBorderStyle(gui::bsSingle);
  session.PumpUntilIdle();
  EXPECT_EQ(editor.Announced().size(), 1u);

  recorder.Clear();
  form->SetBorderStyle(gui::bsSingle);
  session.PumpUntilIdle();
  const win::HWND now = form->Handle();
  ASSERT_NE(now, old);
  EXPECT_FALSE(win::IsWindow(old));
  EXPECT_EQ(editor.Announced(), (std::vector<win::HWND>{old, now}));
  EXPECT_EQ(PreviewWindow, now);
  EXPECT_EQ(recorder.FirstLayered(now), nullptr) << "the preview shows again without animation";
  EXPECT_EQ(SendRecord(now, editor.Wnd, record), 1);
  EXPECT_EQ(manager->SkinName(), "Edited");

  // Recreated while hidden: announced when it shows again.
  form->Hide();
  form->SetBorderStyle(gui::bsSizeable);
  session.PumpUntilIdle();
  form->Show();
  session.PumpUntilIdle();
  const std::vector<win::HWND> announced = editor.Announced();
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced.back(), form->Handle());
  EXPECT_EQ(PreviewWindow, form->Handle());
}

}  // namespace
}  // namespace skin::testing
