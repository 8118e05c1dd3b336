/*
 * Checks that published properties and methods can be found, read and written by name at run time.
 * Classes yield property records in a fixed order; by-name calls look up such a record, check its
 * kind and range, and then go through the component's own accessors. The tests therefore write by
 * name and read back through the component, and the other way round. Text conversions, events,
 * object references and error messages build on the same lookup. Components are locals of their
 * test, so no property value carries over from one test to the next.
 */
#include "platform/gui/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/TestComponents.h"

namespace gui {
namespace {

using testing::ExpectRaises;
using testing::TTestComponent;
using testing::TTestForm;

// Publishes Count again with another default: it keeps its place in the list.
class TRedeclared : public TTestComponent {
  QUORVEX_CLASS(TRedeclared, TTestComponent)

public:
  using TTestComponent::TTestComponent;
  // Uses the inherited accessors of Count; what differs is the default, 5.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Count).Default(5))
};

// Keeps the order of the records, so comparing the result with a list checks order as well as
// content.
std::vector<std::string> Names(const std::vector<const TPropInfo*>& props) {
  std::vector<std::string> names;
  for (const TPropInfo* p : props) names.emplace_back(p->Name());
  return names;
}

TEST(TypInfo, ListsPropertiesAncestorsFirstInDeclarationOrder) {
  // Name and Tag come from TComponent and so lead the list. The same list must hold for
  // TRedeclared: Count stays third and does not appear again at the end.
  const std::vector<std::string> expected = {"Name",  "Tag",   "Count",  "Letter", "WideLetter", "Shape",   "Visible",
                                             "Styles", "Ratio", "Caption", "WideCaption", "Big", "Color", "Level",
                                             "Hidden", "Font",  "Buddy",  "Items",  "Lines",      "OnClick", "OnQuery"};
  EXPECT_EQ(Names(GetPropInfos(TTestComponent::StaticClass())), expected);
  EXPECT_EQ(Names(GetPropInfos(TRedeclared::StaticClass())), expected);
  // Lookup ignores case. The record found must be the redeclared one, which the default of 5
  // shows; std::get throws if the default is held as another type than int64_t.
  const TPropInfo* count = GetPropInfo(TRedeclared::StaticClass(), "count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(std::get<int64_t>(*count->DefaultValue()), 5);
  EXPECT_EQ(Names(GetPropList(TTestComponent::StaticClass(), {tkMethod})), (std::vector<std::string>{"OnClick", "OnQuery"}));
  EXPECT_EQ(Names(GetPropList(TComponent::StaticClass(), tkAny, true)), (std::vector<std::string>{"Name", "Tag"}));
  EXPECT_TRUE(IsPublishedProp(TTestComponent::StaticClass(), "WIDECAPTION"));
  EXPECT_FALSE(IsPublishedProp(TComponent::StaticClass(), "Count"));
}

TEST(TypInfo, KnowsEachPropertysKindAndType) {
  TTestComponent c;
  // Boolean properties count as enumerations, so Visible has the same kind as Shape.
  const std::pair<const char*, TTypeKind> kinds[] = {
      {"Count", tkInteger}, {"Letter", tkChar},      {"WideLetter", tkWChar}, {"Shape", tkEnumeration},
      {"Visible", tkEnumeration}, {"Styles", tkSet}, {"Ratio", tkFloat},      {"Caption", tkString},
      {"WideCaption", tkWString}, {"Big", tkInt64},  {"Font", tkClass},       {"OnClick", tkMethod}};
  for (const auto& [name, kind] : kinds) {
    EXPECT_EQ(PropType(&c, name), kind) << name;
    EXPECT_TRUE(PropIsType(&c, name, kind)) << name;
  }
  EXPECT_EQ(GetPropInfo(&c, "Color")->PropType()->Name, "TColor");
  EXPECT_EQ(GetPropInfo(&c, "Shape")->PropType()->EnumNames, (std::vector<std::string>{"tsCircle", "tsSquare", "tsTriangle"}));
  EXPECT_EQ(GetPropInfo(&c, "Visible")->PropType()->Name, "Boolean");
  EXPECT_EQ(GetPropInfo(&c, "Level")->PropType()->MaxValue, 255);
  EXPECT_EQ(GetObjectPropClass(&c, "Font"), testing::TTestFont::StaticClass());
  EXPECT_EQ(GetPropInfo(&c, "OnQuery")->PropType()->MethodKind, mkFunction);
  // Whether a property is stored is asked of the instance, not just the class: Ratio answers no on
  // a new component and yes once it is 2.
  EXPECT_FALSE(IsStoredProp(&c, "Hidden"));
  EXPECT_FALSE(IsStoredProp(&c, "Ratio"));
  c.SetRatio(2);
  EXPECT_TRUE(IsStoredProp(&c, "Ratio"));
}

TEST(TypInfo, ReadsAndWritesEveryKindByName) {
  TTestComponent c;
  SetOrdProp(&c, "Count", 42);
  SetOrdProp(&c, "Letter", 'q');
  // Characters are written through their ordinal; 0x20AC is the euro sign.
  SetOrdProp(&c, "WideLetter", 0x20AC);
  // Enumeration names are matched without regard to case, but reading back gives the declared
  // spelling, "tsSquare".
  SetEnumProp(&c, "Shape", "TSSQUARE");
  SetEnumProp(&c, "Visible", "False");
  SetFloatProp(&c, "Ratio", 0.25);
  SetStrProp(&c, "Caption", "héllo");
  SetWideStrProp(&c, "WideCaption", u"wide €");
  // 2 to the power 40 does not fit in 32 bits, so a value cut short on the way would show.
  SetInt64Prop(&c, "Big", int64_t(1) << 40);
  EXPECT_EQ(c.Count(), 42);
  EXPECT_EQ(c.Letter(), 'q');
  EXPECT_EQ(c.WideLetter(), u'€');
  EXPECT_EQ(c.Shape(), testing::tsSquare);
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(c.Ratio(), 0.25);
  EXPECT_EQ(c.Caption(), "héllo");
  EXPECT_EQ(c.WideCaption(), u"wide €");
  EXPECT_EQ(c.Big(), int64_t(1) << 40);

  EXPECT_EQ(GetOrdProp(&c, "Count"), 42);
  EXPECT_EQ(GetEnumProp(&c, "Shape"), "tsSquare");
  EXPECT_EQ(GetOrdProp(&c, "Visible"), 0);
  EXPECT_EQ(GetFloatProp(&c, "Ratio"), 0.25);
  EXPECT_EQ(GetStrProp(&c, "Caption"), "héllo");
  EXPECT_EQ(GetStrProp(&c, "WideCaption"), "wide €");  // converted between the string kinds
  EXPECT_EQ(GetWideStrProp(&c, "Caption"), u"héllo");
  EXPECT_EQ(GetInt64Prop(&c, "Big"), int64_t(1) << 40);
  EXPECT_EQ(GetObjectProp(&c, "Font"), c.Font());
  // The last argument is the class the object must have. A font is not a TComponent, so the answer
  // is null and not an exception.
  EXPECT_EQ(GetObjectProp(&c, "Font", TComponent::StaticClass()), nullptr);

  // The same as text.
  const std::pair<const char*, const char*> values[] = {
      {"Count", "-17"}, {"Letter", "z"},       {"WideLetter", "€"}, {"Shape", "tsTriangle"}, {"Visible", "True"},
      {"Styles", "fsItalic,fsStrikeOut"},     {"Ratio", "1.75"},   {"Caption", "text"},     {"WideCaption", "ẅide"},
      {"Big", "-9000000000"}, {"Level", "200"}};
  // The texts are already in the form that reading gives back, so they must survive the round trip
  // unchanged. The set has no brackets or spaces for that reason, and -9000000000 lies below the
  // 32-bit range.
  for (const auto& [name, text] : values) {
    SetPropValue(&c, name, text);
    EXPECT_EQ(GetPropValue(&c, name), text) << name;
  }
  // The colour names are registered before the text "clRed" is used. Red sits in the low byte,
  // hence 0xFF.
  testing::RegisterColorIdents();
  SetPropValue(&c, "Color", "clRed");
  EXPECT_EQ(c.Color(), 0xFF);
}

TEST(TypInfo, ChangesSetsAsText) {
  TTestComponent c;
  // Brackets and spaces are accepted on input; output has no spaces, and brackets only when asked
  // for.
  SetSetProp(&c, "Styles", "[fsBold, fsUnderline]");
  EXPECT_EQ(c.Styles(), (testing::TTestFontStyles{testing::fsBold, testing::fsUnderline}));
  EXPECT_EQ(GetSetProp(&c, "Styles"), "fsBold,fsUnderline");
  EXPECT_EQ(GetSetProp(&c, "Styles", true), "[fsBold,fsUnderline]");
  // A set's ordinal has one bit for an element, at the element's own position: fsBold is bit 0 and
  // fsUnderline bit 2, so 1 + 4 = 5.
  EXPECT_EQ(GetOrdProp(&c, "Styles"), 0b101);
  SetSetProp(&c, "Styles", " fsitalic ");
  EXPECT_EQ(c.Styles(), testing::TTestFontStyles{testing::fsItalic});
  SetSetProp(&c, "Styles", "[]");
  EXPECT_TRUE(c.Styles().Empty());
  // Only whole names; the set stays as it was.
  SetOrdProp(&c, "Styles", 0b1000);
  // The three texts fail on a partial name, an empty element and a missing closing bracket. In the
  // second, fsBold is valid and comes first, yet it must not reach the property: the whole text is
  // checked before anything is written.
  ExpectRaises<EPropertyConvertError>([&] { SetSetProp(&c, "Styles", "[fsBo]"); }, "Invalid property element: fsBo");
  ExpectRaises<EPropertyConvertError>([&] { SetSetProp(&c, "Styles", "fsBold,,fsItalic"); }, "Invalid property element: ");
  ExpectRaises<EPropertyConvertError>([&] { SetSetProp(&c, "Styles", "[fsBold"); }, "Invalid property value");
  EXPECT_EQ(c.Styles(), testing::TTestFontStyles{testing::fsStrikeOut});
  // The four styles use bits 0 to 3, so bit 4 has no element and is out of range.
  EXPECT_THROW(SetOrdProp(&c, "Styles", 0b10000), ERangeError);
}

TEST(TypInfo, AssignsAnEventByNameAndFiresIt) {
  TTestForm form;
  // Declared after form because it is built with it: locals are destroyed in reverse order, so
  // button goes first.
  TTestComponent button(&form);
  // FindMethod joins the method found by name, whatever its case, with the form as the object to
  // call it on.
  SetMethodProp(&button, "OnClick", FindMethod(&form, "buttonclick"));
  button.OnClick(&button);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.LastSender, &button);

  const TMethod method = GetMethodProp(&button, "OnClick");
  EXPECT_TRUE(method);
  EXPECT_EQ(method.Data(), &form);
  EXPECT_EQ(method, FindMethod(&form, "ButtonClick"));
  EXPECT_EQ(MethodName(&form, method), "ButtonClick");
  // The name is given only for the object the method is bound to; asking button yields an empty
  // string.
  EXPECT_EQ(MethodName(&button, method), "");
  // As checks the requested signature before handing out a callable. This call bypasses the button
  // and still reaches the form, so Clicks goes from 1 to 2.
  method.As<void(TObject*)>()(nullptr);
  EXPECT_EQ(form.Clicks, 2);
  EXPECT_THROW(method.As<void()>(), EInvalidCast);

  // A handler of another signature does not fit; one that fits does.
  ExpectRaises<EPropertyConvertError>([&] { SetMethodProp(&button, "OnQuery", method); }, "Invalid property value");
  SetMethodProp(&button, "OnQuery", FindMethod(&form, "QueryPositive"));
  EXPECT_TRUE(button.OnQuery(nullptr, 1));
  // Assigning an empty method clears the event. FindMethod also answers an unknown name with an
  // empty method, not an exception, so callers have to test the result.
  SetMethodProp(&button, "OnClick", TMethod());
  EXPECT_FALSE(button.OnClick);
  EXPECT_FALSE(FindMethod(&form, "NoSuchMethod"));
  EXPECT_EQ(MethodAddress(testing::TTestChildForm::StaticClass(), "ButtonClick")->Name, "ButtonClick");  // inherited
}

TEST(TypInfo, ObjectPropertiesCheckTheirClass) {
  TTestComponent a, b;
  testing::TTestFont font;
  SetObjectProp(&a, "Buddy", &b);
  EXPECT_EQ(a.Buddy(), &b);
  // The font is a valid object but not of the class that Buddy requires.
  ExpectRaises<EPropertyConvertError>([&] { SetObjectProp(&a, "Buddy", &font); }, "Invalid property value");
  // Here the class would fit; the write is refused because Font cannot be set.
  ExpectRaises<EPropertyError>([&] { SetObjectProp(&a, "Font", &font); }, "Property is read-only");
  // Null passes the class check and clears the reference.
  SetObjectProp(&a, "Buddy", nullptr);
  EXPECT_EQ(a.Buddy(), nullptr);
}

TEST(TypInfo, ReportsErrorsWithTheLibrarysMessages) {
  TTestComponent c;
  ExpectRaises<EPropertyError>([&] { GetOrdProp(&c, "Nope"); }, "Unknown property: 'Nope'");
  // A property record of an unrelated class is refused, not applied.
  ExpectRaises<EPropertyError>([&] { GetOrdProp(c.Font(), GetPropInfo(&c, "Count")); }, "Unknown property: 'Count'");
  // The message names the property's actual type, not the type the caller asked for.
  ExpectRaises<EPropertyConvertError>([&] { GetOrdProp(&c, "Caption"); }, "Invalid property type: string");
  // SetStrProp does not turn text into a number, even for "1"; SetPropValue is the call that
  // converts.
  ExpectRaises<EPropertyConvertError>([&] { SetStrProp(&c, "Count", "1"); }, "Invalid property type: Integer");
  ExpectRaises<EPropertyConvertError>([&] { SetEnumProp(&c, "Shape", "tsOval"); }, "Invalid property element: tsOval");
  ExpectRaises<EPropertyConvertError>([&] { SetPropValue(&c, "Count", "abc"); }, "Invalid property value");
  ExpectRaises<EPropertyConvertError>([&] { GetPropValue(&c, "Font"); }, "Invalid property type: TTestFont");
  // Each value is one past the top: Level ends at 255, Shape has ordinals 0 to 2, and Boolean has
  // 0 and 1.
  ExpectRaises<ERangeError>([&] { SetOrdProp(&c, "Level", 256); }, "Range check error");
  ExpectRaises<ERangeError>([&] { SetOrdProp(&c, "Shape", 3); }, "Range check error");
  ExpectRaises<ERangeError>([&] { SetOrdProp(&c, "Visible", 2); }, "Range check error");
  // Shape was the target of both "tsOval" and 3, and neither failed write may have changed it.
  EXPECT_EQ(c.Shape(), testing::tsCircle);
}

TEST(TypInfo, EnumerationNames) {
  const TTypeInfo* shape = TypeInfo<testing::TTestShape>();
  EXPECT_EQ(shape->Kind, tkEnumeration);
  EXPECT_EQ(shape->Name, "TTestShape");
  EXPECT_EQ(GetEnumName(shape, 2), "tsTriangle");
  EXPECT_EQ(GetEnumValue(shape, "TSCIRCLE"), 0);
  // A partial name gives -1 here, while SetEnumProp raises for a name it does not know.
  EXPECT_EQ(GetEnumValue(shape, "tsCirc"), -1);
  EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), "True");
  const TTypeInfo* styles = TypeInfo<testing::TTestFontStyles>();
  EXPECT_EQ(SetToString(styles, 0b11, true), "[fsBold,fsItalic]");
  // The order of names in the text does not matter: fsStrikeOut is bit 3 and fsBold bit 0, so 8 +
  // 1 = 9.
  EXPECT_EQ(StringToSet(styles, "fsStrikeOut , fsBold"), 0b1001);
}

}  // namespace
}  // namespace gui
