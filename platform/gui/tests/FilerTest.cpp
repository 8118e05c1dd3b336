/*
 * Checks how component trees are read from their text description and written back. Reading makes
 * the objects by class name, sets their properties, binds events to the form's methods by name and
 * calls Loaded when the tree is complete. Writing gives only what differs from the defaults or
 * from an ancestor form. The test classes append to a shared Log when they are loaded or
 * destroyed, which shows the order of both. Many tests compare whole texts, so the writer's layout
 * and order of properties are part of what is fixed here.
 */
#include "platform/gui/streams/Filer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/rtl/Resources.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/TestComponents.h"

// Declared outside the namespaces because the module's name is a global one.
extern const gui::TResourceModule QuorvexGuiTestResources;

namespace gui {
namespace {

using testing::ExpectRaises;
using testing::Log;
using testing::TTestComponent;
using testing::TTestForm;
using testing::TTestItem;
using testing::TTestPanel;

// Returns the stored bytes by the stream's size, so the data needs no terminating zero.
std::string ResourceText(std::string_view name) {
  TResourceStream stream(RegisterResourceModule(QuorvexGuiTestResources), name, RT_RCDATA);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

std::string WriteText(TComponent* root) {
  TStringStream stream;
  stream.WriteComponent(root);
  return stream.DataString();
}

// Without a root, the reader makes the component that the text names, and the caller must delete
// it. With a root, the text is read into that object and nothing new is handed over.
TComponent* ReadText(std::string_view text, TComponent* root = nullptr) {
  TStringStream stream(text);
  return stream.ReadComponent(root);
}

class Filer : public ::testing::Test {
protected:
  // The reader looks up classes and descriptions by name, so both must be registered before a test
  // reads. Log is shared between tests and has to start empty.
  void SetUp() override {
    testing::RegisterTestClasses();
    RegisterResourceModule(QuorvexGuiTestResources);
    Log().clear();
  }
};

TEST_F(Filer, LoadsTheTestFormFromItsResource) {
  TTestForm form;
  // Looks for descriptions by class, from the form's own class up to the class given, where the
  // search stops. The result tells whether one was found.
  ASSERT_TRUE(InitInheritedComponent(&form, TTestPanel::StaticClass()));

  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Count(), 3);
  EXPECT_EQ(form.Caption(), "Test form");
  EXPECT_EQ(form.Font()->Name(), "Tahoma");
  EXPECT_EQ(form.Font()->Style(), testing::TTestFontStyles{testing::fsBold});
  ASSERT_EQ(form.Items()->Count(), 2);
  // The collection returns its items as the base type, so the cast is needed to reach the test
  // item's properties.
  EXPECT_EQ(static_cast<TTestItem*>(form.Items()->Items(0))->Width(), 120);
  EXPECT_EQ(static_cast<TTestItem*>(form.Items()->Items(1))->Caption(), "Second");
  EXPECT_EQ(form.Lines()->CommaText(), "one,two");
  EXPECT_EQ(form.Data, (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x7F}));

  // Children: owned by the form, parented where they were written, published fields set.
  ASSERT_EQ(form.ComponentCount(), 3);
  ASSERT_NE(form.Panel1, nullptr);
  ASSERT_NE(form.Timer1, nullptr);
  EXPECT_EQ(form.Panel1->ParentPanel(), &form);
  ASSERT_EQ(form.Panel1->ChildCount(), 1);
  auto* button = form.Panel1->Children(0);
  EXPECT_EQ(button->Name(), "Button1");
  EXPECT_EQ(button->Owner(), &form);
  EXPECT_EQ(button->WideCaption(), u"Größe €");
  EXPECT_EQ(button->Letter(), 'x');
  EXPECT_EQ(form.Panel1->Shape(), testing::tsSquare);
  EXPECT_EQ(form.Panel1->Styles(), (testing::TTestFontStyles{testing::fsBold, testing::fsUnderline}));
  EXPECT_EQ(form.Panel1->Color(), 0xFF);
  EXPECT_EQ(form.Panel1->Buddy(), form.Timer1);  // a reference written before its target
  EXPECT_EQ(form.Timer1->Ratio(), 2.25);
  // Two numbers packed into one: 40 in the upper 16 bits and 200 in the lower.
  EXPECT_EQ(form.Timer1->DesignInfo(), (40 << 16) | 200);
  EXPECT_EQ(form.Timer1->Extra, (std::vector<int>{1, -2, 300}));

  // Events are bound to the form's published methods by name.
  button->OnClick(button);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.LastSender, button);
  EXPECT_TRUE(form.Panel1->OnQuery(nullptr, 5));
  EXPECT_FALSE(form.Panel1->OnQuery(nullptr, -5));

  // Loaded once for each, after the whole tree was in; no one is left loading.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Loaded Form1", "Loaded Panel1", "Loaded Button1", "Loaded Timer1"}));
  for (TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(button), static_cast<TComponent*>(form.Timer1)})
    EXPECT_TRUE((c->ComponentState() * TComponentState{csLoading, csReading}).Empty());
}

TEST_F(Filer, WritesTheTestFormBackToTheSameText) {
  TTestForm form;
  ReadComponentRes("TTestForm", &form);
  const std::string written = WriteText(&form);
  // Compared byte for byte, so the stored description must be laid out exactly as the writer does
  // it.
  EXPECT_EQ(written, ResourceText("TTestForm"));

  // What was written reads back to equal objects, which write the same bytes again.
  std::unique_ptr<TComponent> copy(ReadText(written));
  // No root was passed, so the class must have come from the text.
  ASSERT_EQ(copy->ClassType(), TTestForm::StaticClass());
  EXPECT_EQ(WriteText(copy.get()), written);
}

TEST_F(Filer, ReadsADescendantFormOverItsAncestorsDescription) {
  testing::TTestChildForm form;
  // Reads two descriptions into one form, the ancestor's first and then its own. Count stays 3
  // because only the first one sets it, while Panel1's Count is overwritten with 7.
  ASSERT_TRUE(InitInheritedComponent(&form, TTestPanel::StaticClass()));
  EXPECT_EQ(form.Name(), "Form2");
  EXPECT_EQ(form.Caption(), "Child");
  EXPECT_EQ(form.Count(), 3);  // from the ancestor's description
  ASSERT_NE(form.Panel1, nullptr);
  EXPECT_EQ(form.Panel1->Count(), 7);
  // Three components come from the ancestor and one is added. The next check finds Extra1 by
  // "extra1", since letter case does not matter in names.
  EXPECT_EQ(form.ComponentCount(), 4);
  EXPECT_TRUE(form.FindComponent("extra1"));
  // Loaded once per component, though Panel1 was read twice.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Loaded Panel1"), 1);

  // Written against an ancestor form, only the differences remain.
  TTestForm ancestor;
  ReadComponentRes("TTestForm", &ancestor);
  TStringStream stream;
  {
    // The inner block ends the writer before the text is taken, so nothing it may still hold back
    // is missing.
    TWriter writer(stream);
    // Children that the ancestor also has are written as "inherited", even with no changes of
    // their own, and new ones as "object".
    writer.WriteDescendent(&form, &ancestor);
  }
  EXPECT_EQ(stream.DataString(),
            "inherited Form2: TTestChildForm\n"
            "  Caption = 'Child'\n"
            "  inherited Panel1: TTestPanel\n"
            "    Count = 7\n"
            "    inherited Button1: TTestPanel\n"
            "    end\n"
            "  end\n"
            "  inherited Timer1: TTestComponent\n"
            "  end\n"
            "  object Extra1: TTestComponent\n"
            "    OnClick = ChildClick\n"
            "  end\n"
            "end\n");
}

TEST_F(Filer, ReadsValueSyntax) {
  // Covers the forms a value can take. A dollar sign starts a hexadecimal number ($1F is 31), a
  // hash sign gives a character by its code (#9 is a tab, #$41 is A), a doubled quote is one
  // quote, and a plus joins a string over two lines.
  std::unique_ptr<TComponent> c(ReadText(
      "object C: TTestComponent\n"
      "  Count = $1F\n"
      "  Big = -9000000000\n"
      "  Ratio = -1.5E2\n"
      "  Caption = 'it''s'#9'ok' +\n"
      "    ' here'#$41\n"
      "  WideCaption = 'a'#8364#128512\n"
      "  Visible = false\n"
      "  Styles = []\n"
      "  Letter = #66\n"
      "  Buddy = nil\n"
      "  OnClick = nil\n"
      "  Tag = -7\n"
      "end"));
  auto* t = static_cast<TTestComponent*>(c.get());
  EXPECT_EQ(t->Count(), 31);
  // Too large for 32 bits, so it shows that the value is read at 64 bits.
  EXPECT_EQ(t->Big(), -9000000000);
  EXPECT_EQ(t->Ratio(), -150.0);
  EXPECT_EQ(t->Caption(), "it's\tok hereA");
  // 128512 is 0x1F600, a character beyond 16 bits, so one code in the text becomes two units in
  // the wide string.
  EXPECT_EQ(t->WideCaption(), u"a€\U0001F600");
  EXPECT_FALSE(t->Visible());
  EXPECT_EQ(t->Letter(), 'B');
  EXPECT_EQ(t->Tag(), -7);
}

// Strings of every kind read back unchanged; long ones are split over lines.
TEST_F(Filer, StringsRoundTrip) {
  // The third but one kind of trouble is a zero byte, which is why that string is given its
  // length. Others hold quotes, line breaks and bytes that are not valid UTF-8.
  const std::string narrow[] = {"", "'", "a''b", std::string("\0\x01\x7F", 3), "line\r\nbreak", "ü€😀", "\xFF\xFE raw",
                                std::string(150, 'x') + "é" + std::string(70, '\'')};
  // Includes half of a surrogate pair on its own, which has no valid UTF-8 form and still must
  // come back unchanged.
  const std::u16string wide[] = {u"", u"\u00FC\u20AC", u"\U0001F600", std::u16string(1, char16_t(0xD800)) + u"x", u"\t#'"};
  for (const std::string& s : narrow) {
    TTestComponent c;
    c.SetCaption(s);
    std::unique_ptr<TComponent> copy(ReadText(WriteText(&c)));
    EXPECT_EQ(static_cast<TTestComponent*>(copy.get())->Caption(), s);
  }
  for (const std::u16string& s : wide) {
    TTestComponent c;
    c.SetWideCaption(s);
    std::unique_ptr<TComponent> copy(ReadText(WriteText(&c)));
    EXPECT_EQ(static_cast<TTestComponent*>(copy.get())->WideCaption(), s);
  }
  TTestComponent c;
  // A line takes 64 characters of a string, so 100 are written as 64 and 36, joined by a plus. The
  // component has no name, so its class follows "object" directly.
  c.SetCaption(std::string(100, 'a'));
  EXPECT_EQ(WriteText(&c), "object TTestComponent\n  Caption = '" + std::string(64, 'a') + "' +\n    '" +
                               std::string(36, 'a') + "'\nend\n");
}

TEST_F(Filer, WritesOnlyStoredValuesThatDifferFromTheDefault) {
  TTestComponent c;
  c.SetName("C");
  c.SetHidden(5);       // never stored
  c.SetRatio(1.5);      // stored only when not 1.5
  c.SetColor(0x123456);  // no identifier: a number
  // Zero is the default here, so no Level line appears in the text.
  c.SetLevel(0);
  // 0x123456 is 1193046 in decimal. Ratio is missing because it still has the value at which it is
  // not stored.
  EXPECT_EQ(WriteText(&c), "object C: TTestComponent\n  Color = 1193046\nend\n");
  c.SetRatio(0.1);
  // Shape is set after Ratio but written before it: the order follows the class and not the calls.
  c.SetShape(testing::tsTriangle);
  EXPECT_EQ(WriteText(&c), "object C: TTestComponent\n  Shape = tsTriangle\n  Ratio = 0.1\n  Color = 1193046\nend\n");
}

// One malformed text and the exact message that it must raise.
struct ErrorCase {
  const char* text;
  const char* message;
};

TEST_F(Filer, MalformedTextNamesTheLine) {
  const ErrorCase cases[] = {
      {"object C: TTestComponent\n  Count 3\nend", "'=' expected on line 2"},
      {"object C: TTestComponent\n  Count = 3\n", "Identifier expected on line 3"},
      {"thing C: TTestComponent\nend", "object expected on line 1"},
      {"object C: TTestComponent\n  Caption = 'open\nend", "Invalid string constant on line 2"},
      {"object C: TTestComponent\n  Data = {0A1}\nend", "Invalid binary value on line 2"},
      {"object C: TTestComponent\n  Data = {0AZZ}\nend", "Invalid binary value on line 2"},
      {"object C: TTestComponent\n\n  Count = =\nend", "Invalid property value on line 3"},
      {"object C: TTestComponent\n  Count = 99999999999999999999\nend", "'99999999999999999999' is not a valid integer value on line 2"},
      {"object C: TTestComponent\n  Items = <\n    thing\n  >\nend", "item expected on line 3"},
      {"object C: TTestComponent\n  object D: TTestComponent\n  end\n  Count = 1\nend", "object expected on line 4"},
  };
  // The reader counts lines from 1, and a string left open is reported on the line where it
  // starts. The delete only matters if a text is wrongly accepted, so that the result does not
  // leak.
  for (const ErrorCase& c : cases) ExpectRaises<EParserError>([&] { delete ReadText(c.text); }, c.message);
}

TEST_F(Filer, BadValuesGiveTheLibrarysMessages) {
  const ErrorCase cases[] = {
      {"object C: TTestComponent\n  Nope = 1\nend", "Error reading C.Nope: Property Nope does not exist"},
      {"object C: TTestComponent\n  Font.Nope = 1\nend", "Error reading C.Font.Nope: Property Nope does not exist"},
      {"object C: TTestComponent\n  Count.Size = 1\nend", "Error reading C.Count.Size: Invalid property path"},
      {"object C: TTestComponent\n  Count = 'x'\nend", "Error reading C.Count: Invalid property value"},
      {"object C: TTestComponent\n  Shape = tsOval\nend", "Error reading C.Shape: Invalid property value"},
      {"object C: TTestComponent\n  Styles = [fsBold, fsBolder]\nend", "Error reading C.Styles: Invalid property value"},
      {"object C: TTestComponent\n  OnClick = NoSuchHandler\nend", "Error reading C.OnClick: Invalid property value"},
      {"object C: TTestComponent\n  Items = <\n    item\n      Width = 'wide'\n    end>\nend",
       "Error reading C.Items[0].Width: Invalid property value"},
      {"object C: TTestComponent\n  Buddy = Nobody\nend", "Error reading C.Buddy: Invalid property value"},
      {"object C: TTestComponent\n  Extra = (1 'two')\nend", "Error reading C.Extra: Invalid property value"},
  };
  // The message gives the path to the value, through sub-objects and collection items:
  // "C.Items[0].Width" is the Width of the first item.
  for (const ErrorCase& c : cases) ExpectRaises<EReadError>([&] { delete ReadText(c.text); }, c.message);
  // 256 is a proper number but too large for Level, so it raises a range error and not the one for
  // invalid values.
  ExpectRaises<ERangeError>([] { delete ReadText("object C: TTestComponent\n  Level = 256\nend"); },
                            "Error reading C.Level: Range check error");
  ExpectRaises<EClassNotFound>([] { delete ReadText("object C: TNoSuchClass\nend"); }, "Class TNoSuchClass not found");
  ExpectRaises<EClassNotFound>([] { delete ReadText("object C: TTestComponent\n  object D: TGhost\n  end\nend"); },
                               "Class TGhost not found");
  // The names differ only in letter case and so clash within one form.
  ExpectRaises<EComponentError>(
      [] { delete ReadText("object F: TTestForm\n  object A: TTestComponent\n  end\n  object a: TTestComponent\n  end\nend"); },
      "A component named a already exists");
}

TEST_F(Filer, AFailedReadLeavesNothingHalfBuilt) {
  TTestForm form;
  form.SetName("Form1");
  ExpectRaises<EReadError>(
      [&] {
        // The failure comes in the last object, after both panels and the timer have been made, so
        // the read has three components to take back.
        ReadText(
            "object Form1: TTestForm\n"
            "  Count = 4\n"
            "  object Panel1: TTestPanel\n"
            "    object Inner: TTestPanel\n"
            "    end\n"
            "  end\n"
            "  object Timer1: TTestComponent\n"
            "    Shape = tsNone\n"
            "  end\n"
            "end",
            &form);
      },
      "Error reading Timer1.Shape: Invalid property value");
  // The components made by the read are gone, newest first; the form knows none of them.
  EXPECT_EQ(Log(), (std::vector<std::string>{"~Timer1", "~Inner", "~Panel1"}));
  // The form belongs to the test and survives, but its lists and its published fields must not
  // point to the freed components.
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.ChildCount(), 0);
  EXPECT_EQ(form.Panel1, nullptr);
  EXPECT_EQ(form.Timer1, nullptr);
  EXPECT_TRUE((form.ComponentState() * TComponentState{csLoading, csReading}).Empty());

  // A root the read made itself is freed too.
  Log().clear();
  // A property after a nested object breaks the syntax, hence the parser error. By then the root
  // and its child exist; the child is destroyed first.
  EXPECT_THROW(ReadText("object Other: TTestForm\n  object P: TTestPanel\n  end\n  Bad = 1\nend"), EParserError);
  EXPECT_EQ(Log(), (std::vector<std::string>{"~P", "~Other"}));
}

TEST_F(Filer, HostileNestingIsRefused) {
  std::string text = "object C: TTestPanel\n";
  // Each panel opens inside the one before and none is closed. The reader must answer with an
  // error however deep the text goes.
  for (int i = 0; i < 1000; ++i) text += "object TTestPanel\n";
  EXPECT_THROW(delete ReadText(text), EParserError);
  std::string skipped = "object C: TTestComponent\n  Extra = ";
  // The same for values: lists opened 100000 deep inside a single property.
  skipped += std::string(100000, '(');
  EXPECT_THROW(delete ReadText(skipped), EReadError);
}

TEST_F(Filer, StreamStandsAfterTheObject) {
  TStringStream stream("object A: TTestComponent\nend\nobject B: TTestComponent\n  Count = 2\nend\n");
  // The first read must stop right behind its own "end". If it took more of the stream, the second
  // would not find the start of its object.
  std::unique_ptr<TComponent> a(stream.ReadComponent(nullptr));
  std::unique_ptr<TComponent> b(stream.ReadComponent(nullptr));
  EXPECT_EQ(a->Name(), "A");
  EXPECT_EQ(b->Name(), "B");
  EXPECT_EQ(static_cast<TTestComponent*>(b.get())->Count(), 2);
}

TEST_F(Filer, MissingResourceRaises) {
  TTestComponent c;
  // Asking for a description by name raises if there is none, while looking by class, as below,
  // only returns false.
  ExpectRaises<EResNotFound>([&] { ReadComponentRes("TNothingStored", &c); }, "Resource TNothingStored not found");
  EXPECT_FALSE(InitInheritedComponent(&c, TComponent::StaticClass()));
}

}  // namespace
}  // namespace gui
