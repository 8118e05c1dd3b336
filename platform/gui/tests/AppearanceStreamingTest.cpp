// Colours by name, fonts, pens and brushes in form descriptions and through reflection, and
// the parent-font rule: only a control's own font is stored, a control without one follows
// its parent's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

// As written: the panel's own colour and font, a label with a colour that has no name and a
// font of its own, and a label that takes the panel's font.
constexpr const char* kPanelDescription = R"(object Panel1: TPanel
  Left = 0
  Top = 0
  Width = 185
  Height = 41
  Color = clWhite
  Font.Charset = ANSI_CHARSET
  Font.Color = clBlue
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = [fsBold, fsUnderline]
  ParentFont = False
  TabOrder = -1
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 20
    Height = 13
    AutoSize = False
    Caption = 'Own'
    Color = 1193046
    ParentColor = False
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsItalic]
    ParentFont = False
    Transparent = True
  end
  object Label2: TLabel
    Left = 40
    Top = 8
    Width = 20
    Height = 13
    AutoSize = False
    Caption = 'Parent'
  end
end
)";

// Reads panels from text and, in the round trip, compares what is written back with the same text.
class AppearanceStreaming : public GuiTest {
protected:
  // The text names its classes, so both must be registered before Read can create them.
  AppearanceStreaming() { RegisterClasses({TPanel::StaticClass(), TLabel::StaticClass()}); }

  // The caller owns the panel returned. The cast is unchecked, so the text's outermost object must
  // be a TPanel.
  static std::unique_ptr<TPanel> Read(const std::string& text) {
    TStringStream stream(text);
    return std::unique_ptr<TPanel>(static_cast<TPanel*>(stream.ReadComponent(nullptr)));
  }
};

TEST_F(AppearanceStreaming, ColoursAndFontsReadByNameAndWriteBackTheSameText) {
  const auto panel = Read(kPanelDescription);
  EXPECT_EQ(panel->Color(), clWhite);
  EXPECT_FALSE(panel->ParentFont());
  EXPECT_EQ(panel->Font()->Name(), "Tahoma");
  EXPECT_EQ(panel->Font()->Height(), -13);
  EXPECT_EQ(panel->Font()->Color(), clBlue);
  // ANSI_CHARSET is 0.
  EXPECT_EQ(panel->Font()->Charset(), 0);
  EXPECT_EQ(panel->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));

  auto* own = static_cast<TLabel*>(panel->FindComponent("Label1"));
  auto* inherits = static_cast<TLabel*>(panel->FindComponent("Label2"));
  // Stops here if a label was not found, before the pointers are used.
  ASSERT_TRUE(own && inherits);
  // The text has this colour in decimal: 1193046 is 0x123456.
  EXPECT_EQ(own->Color(), 0x123456);
  EXPECT_EQ(own->Font()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(own->Font()->Name(), "MS Sans Serif");
  // Label2's description has no font lines and no ParentFont, so what it shows here comes from the
  // panel.
  EXPECT_TRUE(inherits->ParentFont());
  EXPECT_EQ(inherits->Font()->Name(), "Tahoma");
  EXPECT_EQ(inherits->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));

  TStringStream written;
  written.WriteComponent(panel.get());
  // Compares the whole text, so a default written needlessly, a value left out or a change of
  // order fails the test.
  EXPECT_EQ(written.DataString(), kPanelDescription);

  // The parent's later font changes reach only the label that follows it.
  panel->Font()->SetSize(12);
  EXPECT_EQ(inherits->Font()->Size(), 12);
  // Label1 has ParentFont = False and keeps the height it was read with.
  EXPECT_EQ(own->Font()->Height(), -11);
}

// Four cases give a known property a value it does not accept; the last names a property that
// TFont lacks. One unknown member is enough to refuse a whole set, even beside a valid fsBold. The
// message carries the full path, such as Panel1.Font.Style.
TEST_F(AppearanceStreaming, UnknownNamesAreRefusedWithThePropertyNamed) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"Color = clNoSuchColour", "Error reading Panel1.Color: Invalid property value"},
      {"Font.Charset = KLINGON_CHARSET", "Error reading Panel1.Font.Charset: Invalid property value"},
      {"Font.Style = [fsBold, fsShadow]", "Error reading Panel1.Font.Style: Invalid property value"},
      {"Font.Pitch = fpWide", "Error reading Panel1.Font.Pitch: Invalid property value"},
      {"Font.Weight = 700", "Error reading Panel1.Font.Weight: Property Weight does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each line is put into a minimal panel of its own, so an error can come from that line alone.
    ExpectRaises<EReadError>([&] { Read(std::string("object Panel1: TPanel\n  ") + c.line + "\nend\n"); }, c.message);
  }
}

TEST_F(AppearanceStreaming, PensBrushesAndFontsByName) {
  TPen pen;
  // The colour is given as text, so the property setter has to turn the name into its number.
  SetPropValue(&pen, "Color", "clRed");
  SetEnumProp(&pen, "Style", "psDash");
  SetEnumProp(&pen, "Mode", "pmXor");
  SetOrdProp(&pen, "Width", 3);
  EXPECT_EQ(pen.Color(), clRed);
  EXPECT_EQ(pen.Style(), psDash);
  EXPECT_EQ(pen.Mode(), pmXor);
  EXPECT_EQ(pen.Width(), 3);

  TBrush brush;
  SetPropValue(&brush, "Color", "clBtnFace");
  SetEnumProp(&brush, "Style", "bsCross");
  EXPECT_EQ(brush.Color(), clBtnFace);
  EXPECT_EQ(GetEnumProp(&brush, "Style"), "bsCross");

  TFont font;
  SetSetProp(&font, "Style", "[fsBold, fsStrikeOut]");
  // Reflection puts no space after the comma, while form descriptions have ", " between members.
  // The last argument asks for the brackets.
  EXPECT_EQ(GetSetProp(&font, "Style", true), "[fsBold,fsStrikeOut]");
  SetPropValue(&font, "Charset", "RUSSIAN_CHARSET");
  // RUSSIAN_CHARSET is 204.
  EXPECT_EQ(font.Charset(), 204);
  SetEnumProp(&font, "Pitch", "fpFixed");
  EXPECT_EQ(font.Pitch(), fpFixed);
  SetOrdProp(&font, "Size", 12);
  // At 96 dots per inch 12 points are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
  // height, not a cell height.
  EXPECT_EQ(font.Height(), -16);
  // Size is another view of Height, and storing both would write the same fact twice. That is why
  // the panel text has Font.Height and no Font.Size.
  EXPECT_FALSE(IsStoredProp(&font, "Size"));
}

}  // namespace
}  // namespace gui::testing
