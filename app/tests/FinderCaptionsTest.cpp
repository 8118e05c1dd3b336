// Every caption of the finder's two forms fits the control that shows it, measured in the
// control's own font as the forms give it: a cut caption ("Open Image / with") or a label
// running into its neighbour is a layout the user cannot read.
#include <string>
#include <vector>

#include "app/tests/FinderTestSupport.h"
#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace app::testing {
namespace {

using namespace gui;

// The room a text takes in a font: one line, or wrapped at words within `width`.
win::SIZE Measure(TFont* font, const std::string& text, int width, bool wrap) {
  win::HDC dc = win::GetDC(nullptr);
  const win::HGDIOBJ old = win::SelectObject(dc, font->Handle());
  win::RECT r{0, 0, width, 0};
  win::DrawTextA(dc, text.c_str(), int(text.size()), &r,
                 win::DT_CALCRECT | win::DT_NOPREFIX | (wrap ? win::DT_WORDBREAK : win::DT_SINGLELINE));
  win::SelectObject(dc, old);
  win::ReleaseDC(nullptr, dc);
  return {r.right - r.left, r.bottom - r.top};
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Checks one control's caption(s) against its room; `what` names the control in failures.
void ExpectFits(TControl* control) {
  const std::string what = control->Owner()->Name() + "." + control->Name();
  TFont* font = control->Font();
  const int width = control->Width(), height = control->Height();
  if (auto* label = dynamic_cast<TLabel*>(control)) {
    const std::string text = label->Caption();
    if (text.empty()) return;
    const win::SIZE need = Measure(font, text, width, label->WordWrap());
    EXPECT_LE(need.cx, width) << what << " \"" << text << "\"";
    EXPECT_LE(need.cy, height) << what << " \"" << text << "\" wraps onto more lines than it shows";
    // Nor may it run into a neighbour or past its parent.
    TWinControl* parent = label->Parent();
    const TRect bounds = label->BoundsRect();
    EXPECT_GE(bounds.left, 0) << what;
    EXPECT_LE(bounds.right, parent->ClientWidth()) << what;
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* other = parent->Controls(i);
      if (other == label || !other->Visible() || other->Align() != alNone) continue;
      if (auto* neighbour = dynamic_cast<TLabel*>(other); neighbour && neighbour->Caption().empty()) continue;
      EXPECT_FALSE(Overlap(bounds, other->BoundsRect())) << what << " runs into " << other->Name();
    }
  } else if (auto* bitBtn = dynamic_cast<TBitBtn*>(control)) {
    // Frame and face take 2 pixels a side; the glyph and the spacing sit beside the text.
    const int glyph = bitBtn->Glyph()->Empty() ? 0 : bitBtn->Glyph()->Width() / bitBtn->NumGlyphs();
    const int need = Measure(font, bitBtn->Caption(), width, false).cx + glyph + bitBtn->Spacing() + 4;
    EXPECT_LE(need, width) << what;
  } else if (auto* button = dynamic_cast<TButton*>(control)) {
    EXPECT_LE(Measure(font, button->Caption(), width, false).cx + 4, width) << what;
  } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
    constexpr int kBoxAndGap = 13 + 4;
    EXPECT_LE(Measure(font, check->Caption(), width, false).cx + kBoxAndGap, width) << what;
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    // The text sits between the client edge and the drop-down button.
    const int room = width - 4 - win::GetSystemMetrics(win::SM_CXVSCROLL);
    for (int i = 0; i < combo->Items()->Count(); ++i)
      EXPECT_LE(Measure(font, combo->Items()->Strings(i), width, false).cx, room) << what << " item " << i;
  }
}

void ExpectAllFit(TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    ExpectFits(control);
    if (auto* inner = dynamic_cast<TWinControl*>(control)) ExpectAllFit(inner);
  }
}

TEST_F(FinderTest, EveryCaptionOfBothFormsFitsItsControl) {
  ExpectAllFit(form);
  ExpectAllFit(AboutBox);
  // The texts the window shows later: the status in the result panel, the chosen folder.
  for (const char* status : {"Find Complete", "No Duplicate Image in this Directory"})
    EXPECT_LE(Measure(form->Panel2->Font(), status, 0, false).cx, form->Panel2->ClientWidth() - 4) << status;
  driver->SelectFolder(dir.Path());
  ASSERT_EQ(form->Label1->Caption(), dir.Path());
  ExpectFits(form->Label1);
}

// The captions that used to be cut, one by one, so a failure names them plainly.
TEST_F(FinderTest, CaptionsThatWereCutFitNow) {
  TFont* font = form->Label3->Font();
  EXPECT_LE(Measure(font, "Open Image with Compare", form->Label3->Width(), true).cy, form->Label3->Height());
  EXPECT_LE(form->Label7->BoundsRect().right, form->Label6->Left());
  TLabel* link = AboutBox->Label4;
  EXPECT_LE(Measure(link->Font(), link->Caption(), link->Width(), true).cy, link->Height());
}

}  // namespace
}  // namespace app::testing
