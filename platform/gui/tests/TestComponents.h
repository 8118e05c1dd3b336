/*
 * Gives streaming tests a small object tree whose state can be checked after it is written or
 * read. The published lists tell a stream which values exist and when they need storing, while the
 * parent overrides and DefineProperties supply the tree's shape and the data that is not a
 * property. Each default in those lists has to equal the initial value of its field. Loading and
 * destruction add entries to one shared log, so tests can check their order. RegisterTestClasses
 * makes the class names and colour names known and belongs before reading.
 */
#pragma once
// Non-visual components that publish a property of every kind, for the reflection and
// streaming tests: a root that writes its owned components, a panel that parents children
// (as windowed controls will), a font-like sub-object and a collection.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/streams/Filer.h"

namespace gui::testing {

QUORVEX_ENUM(TTestShape, tsCircle, tsSquare, tsTriangle)
QUORVEX_ENUM(TTestFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TTestFontStyles = TSet<TTestFontStyle, 8>;
using TQueryEvent = TEvent<bool(TObject* Sender, int Value)>;

// What happened to the test objects, in order ("Loaded Button1", "~Panel1").
inline std::vector<std::string>& Log() {
  // A static inside an inline function is one object for the whole program, so every source file
  // that includes this header adds to the same vector. Nothing here empties it; a test that
  // compares the full log has to clear it first.
  static std::vector<std::string> log;
  return log;
}

// Colours with identifiers, as the graphics classes will register them.
inline const TTypeInfo* ColorTypeInfo() {
  // Being static, the type information has a single address. The colour names are registered for
  // that same object and the Color property refers to it, which is what connects the two.
  static const TTypeInfo info = typinfo_detail::MakeType(tkInteger, "TColor", INT32_MIN, INT32_MAX);
  return &info;
}
inline void RegisterColorIdents() {
  // The table is static because the two functions registered below use it after this call has
  // returned. It also lets them go without captures.
  static const std::pair<const char*, int32_t> idents[] = {{"clBlack", 0}, {"clRed", 0xFF}, {"clWhite", 0xFFFFFF}};
  RegisterIntegerConsts(
      ColorTypeInfo(),
      [](std::string_view ident, int32_t& value) {
        // The comma expression stores the number and then returns true: "clRed" gives 255. An
        // unknown name returns false and leaves value as it was.
        for (const auto& [name, v] : idents)
          if (ident == name) return value = v, true;
        return false;
      },
      [](int32_t value, std::string& ident) {
        // The reverse lookup. A number without a name, such as 0x00FF00, returns false and leaves
        // ident untouched, so the caller can tell that it has only the number.
        for (const auto& [name, v] : idents)
          if (value == v) return ident = name, true;
        return false;
      });
}

// A sub-object that lives inside TTestComponent and is published there as read-only. A reader
// therefore changes it in place through these setters and does not replace it.
class TTestFont : public TPersistent {
  QUORVEX_CLASS(TTestFont, TPersistent)

public:
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  TTestFontStyles Style() const { return FStyle; }
  void SetStyle(TTestFontStyles Value) { FStyle = Value; }
  const std::string& Name() const { return FName; }
  void SetName(std::string_view Value) { FName = Value; }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Name), QUORVEX_PROPERTY(Size).Default(8), QUORVEX_PROPERTY(Style).Default(TTestFontStyles{}))

private:
  // Must stay equal to the Default(8) above. If this became 10, a font of size 8 would count as
  // having its default, be left out of the stream and come back as 10.
  int FSize = 8;
  TTestFontStyles FStyle;
  std::string FName;
};

class TTestItem : public TCollectionItem {
  QUORVEX_CLASS(TTestItem, TCollectionItem)

public:
  using TCollectionItem::TCollectionItem;
  const std::string& Caption() const { return FCaption; }
  // The field is set before Changed is called, so whoever is told about the change already reads
  // the new caption.
  void SetCaption(std::string_view Value) {
    FCaption = Value;
    Changed(false);
  }
  int Width() const { return FWidth; }
  void SetWidth(int Value) {
    FWidth = Value;
    Changed(false);
  }
  // Copies the fields directly, without the setters, so this method makes no Changed call of its
  // own. A source of another type, or null, fails the cast and goes to the base class.
  void Assign(const TPersistent* Source) override {
    if (const auto* item = dynamic_cast<const TTestItem*>(Source)) {
      FCaption = item->FCaption;
      FWidth = item->FWidth;
      return;
    }
    inherited::Assign(Source);
  }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Caption), QUORVEX_PROPERTY(Width).Default(50))

protected:
  // An item without a caption falls back on the name the base class gives it.
  std::string GetDisplayName() const override { return FCaption.empty() ? inherited::GetDisplayName() : FCaption; }

private:
  std::string FCaption;
  int FWidth = 50;
};

class TTestComponent : public TComponent {
  QUORVEX_CLASS(TTestComponent, TComponent)

public:
  explicit TTestComponent(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // The name is logged first, while the component is still intact. The notification request is
  // then withdrawn, so that the buddy does not keep the address of a destroyed object.
  ~TTestComponent() override {
    Log().push_back("~" + Name());
    RemoveFreeNotifications();
  }

  int Count() const { return FCount; }
  void SetCount(int Value) { FCount = Value; }
  char Letter() const { return FLetter; }
  void SetLetter(char Value) { FLetter = Value; }
  char16_t WideLetter() const { return FWideLetter; }
  void SetWideLetter(char16_t Value) { FWideLetter = Value; }
  TTestShape Shape() const { return FShape; }
  void SetShape(TTestShape Value) { FShape = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TTestFontStyles Styles() const { return FStyles; }
  void SetStyles(TTestFontStyles Value) { FStyles = Value; }
  double Ratio() const { return FRatio; }
  void SetRatio(double Value) { FRatio = Value; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view Value) { FCaption = Value; }
  const std::u16string& WideCaption() const { return FWideCaption; }
  void SetWideCaption(std::u16string_view Value) { FWideCaption = Value; }
  int64_t Big() const { return FBig; }
  void SetBig(int64_t Value) { FBig = Value; }
  int32_t Color() const { return FColor; }
  void SetColor(int32_t Value) { FColor = Value; }
  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t Value) { FLevel = Value; }
  int Hidden() const { return FHidden; }
  void SetHidden(int Value) { FHidden = Value; }
  // The getter is const but returns a changeable object, because streaming fills the font in
  // place. The component keeps ownership, so callers must not delete it. Items and Lines work the
  // same way.
  TTestFont* Font() const { return const_cast<TTestFont*>(&FFont); }
  TComponent* Buddy() const { return FBuddy; }
  // A buddy is a reference and is not owned. The old one is released before the new one is asked
  // for notifications, so setting the same buddy again still leaves one request in place. Null
  // simply ends the link.
  void SetBuddy(TComponent* Value) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = Value;
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  TCollection* Items() const { return const_cast<TOwnedCollection*>(&FItems); }
  TStringList* Lines() const { return const_cast<TStringList*>(&FLines); }
  // Stands in for a default on Ratio: 1.5, the field's initial value, is left out of the stream,
  // while 2.0 is written.
  bool IsRatioStored() const { return FRatio != 1.5; }

  TNotifyEvent OnClick;
  TQueryEvent OnQuery;

  // Values stored through DefineProperties.
  std::vector<uint8_t> Data;
  std::vector<int> Extra;

  // Hidden can be reached by reflection but is marked as not stored. Font, Items and Lines have no
  // setter, so only their contents can be changed through a stream.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Count).Default(0), QUORVEX_PROPERTY(Letter).Default('a'), QUORVEX_PROPERTY(WideLetter).Default(u'a'),
                    QUORVEX_PROPERTY(Shape).Default(tsCircle), QUORVEX_PROPERTY(Visible).Default(true),
                    QUORVEX_PROPERTY(Styles).Default(TTestFontStyles{}),
                    QUORVEX_PROPERTY(Ratio).Stored(QUORVEX_STORED(IsRatioStored)), QUORVEX_PROPERTY(Caption),
                    QUORVEX_PROPERTY(WideCaption), QUORVEX_PROPERTY(Big).Default(0),
                    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Default(0xFFFFFF), QUORVEX_PROPERTY(Level).Default(0),
                    QUORVEX_PROPERTY(Hidden).Stored(false), QUORVEX_READONLY(Font), QUORVEX_PROPERTY(Buddy),
                    QUORVEX_READONLY(Items), QUORVEX_READONLY(Lines), QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnQuery))

protected:
  void Loaded() override {
    inherited::Loaded();
    Log().push_back("Loaded " + Name());
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // Clears the link when the buddy is destroyed first. Without this, the destructor would later
    // call RemoveFreeNotification on an object that no longer exists.
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }
  void DefineProperties(TFiler* Filer) override {
    inherited::DefineProperties(Filer);
    // Stored when different from the ancestor's, or when there is something without one.
    const auto* ancestor = dynamic_cast<const TTestComponent*>(Filer->Ancestor());
    // The last argument decides whether the block is written. With an ancestor holding {1, 2}, an
    // equal Data is skipped, but an empty one is written, since otherwise the reader would keep
    // the ancestor's bytes.
    Filer->DefineBinaryProperty("Data", Bind(this, &TTestComponent::ReadBytes), Bind(this, &TTestComponent::WriteBytes),
                                ancestor ? Data != ancestor->Data : !Data.empty());
    Filer->DefineProperty("Extra", Bind(this, &TTestComponent::ReadExtra), Bind(this, &TTestComponent::WriteExtra),
                          ancestor ? Extra != ancestor->Extra : !Extra.empty());
  }

private:
  void RemoveFreeNotifications() {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
  }
  // The stream's size is the length of the value, so no separate count is needed. Resizing first
  // also discards anything beyond the new length.
  void ReadBytes(TStream& Stream) {
    Data.resize(size_t(Stream.Size()));
    Stream.ReadBuffer(Data.data(), Stream.Size());
  }
  void WriteBytes(TStream& Stream) { Stream.WriteBuffer(Data.data(), int64_t(Data.size())); }
  // Clearing first makes the list replace what an ancestor's description may have loaded, instead
  // of adding to it. The loop relies on the end marker: {3, 5} arrives as begin, 3, 5, end.
  void ReadExtra(TReader* Reader) {
    Extra.clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) Extra.push_back(Reader->ReadInteger());
    Reader->ReadListEnd();
  }
  // Must mirror ReadExtra exactly. No count is written, so the reader depends on the closing
  // marker to stop.
  void WriteExtra(TWriter* Writer) {
    Writer->WriteListBegin();
    for (int v : Extra) Writer->WriteInteger(v);
    Writer->WriteListEnd();
  }

  int FCount = 0;
  char FLetter = 'a';
  char16_t FWideLetter = u'a';
  TTestShape FShape = tsCircle;
  bool FVisible = true;
  TTestFontStyles FStyles;
  double FRatio = 1.5;
  std::string FCaption;
  std::u16string FWideCaption;
  int64_t FBig = 0;
  int32_t FColor = 0xFFFFFF;
  uint8_t FLevel = 0;
  int FHidden = 0;
  TTestFont FFont;
  TComponent* FBuddy = nullptr;
  TOwnedCollection FItems{this, TTestItem::StaticClass()};
  TStringList FLines;
};

// A component that holds children, as windowed controls hold controls: the ones read inside
// it become its children, and it writes those its root owns.
class TTestPanel : public TTestComponent {
  QUORVEX_CLASS(TTestPanel, TTestComponent)

public:
  using TTestComponent::TTestComponent;
  // Children are only detached here, not deleted, because lifetime follows the owner and not the
  // parent. Clearing their FParent keeps a child that dies later from calling RemoveChild on this
  // panel.
  ~TTestPanel() override {
    for (TTestPanel* child : FChildren) child->FParent = nullptr;
    if (FParent) FParent->RemoveChild(this);
  }

  TTestPanel* ParentPanel() const { return FParent; }
  int ChildCount() const { return int(FChildren.size()); }
  // The index is not checked; it must lie between 0 and ChildCount() - 1.
  TTestPanel* Children(int Index) const { return FChildren[size_t(Index)]; }

  // This answers for the kind of component, not its current state: it is true even while FParent
  // is null.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  // Leaves the old parent before joining the new one, so a panel is never in two lists. Null, or a
  // component that is not a panel, leaves it without a parent. Setting the same parent again moves
  // the panel to the end of the order.
  void SetParentComponent(TComponent* Value) override {
    if (FParent) FParent->RemoveChild(this);
    FParent = dynamic_cast<TTestPanel*>(Value);
    if (FParent) FParent->FChildren.push_back(this);
  }
  // Children owned by some other component are passed over, so a stream written for Root holds
  // just what Root owns.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (TTestPanel* child : FChildren)
      if (child->Owner() == Root) Proc(child);
  }

private:
  // The child must be in the list, because erasing at end() is undefined. Both callers ensure this
  // by calling only through a non-null FParent, which is set together with the list entry.
  void RemoveChild(TTestPanel* Child) { FChildren.erase(std::find(FChildren.begin(), FChildren.end(), Child)); }

  TTestPanel* FParent = nullptr;
  std::vector<TTestPanel*> FChildren;
};

// A form-like root: its own children first (as a form's controls), then the owned components
// without a parent; published fields take the components of those names; published methods
// are the handlers descriptions name.
class TTestForm : public TTestPanel {
  QUORVEX_CLASS(TTestForm, TTestPanel)

public:
  using TTestPanel::TTestPanel;
  // Owned components are destroyed while the form is still whole, so a panel that leaves its
  // parent finds the form's child list alive. It also puts their log entries before the form's
  // own.
  ~TTestForm() override {
    Destroying();
    DestroyComponents();
  }

  TTestPanel* Panel1 = nullptr;
  TTestComponent* Timer1 = nullptr;
  int Clicks = 0;
  TObject* LastSender = nullptr;

  void ButtonClick(TObject* Sender) {
    ++Clicks;
    LastSender = Sender;
  }
  bool QueryPositive(TObject*, int Value) { return Value > 0; }

  // Undoes the panel's answer, since a root stands on its own and is not written as another
  // component's child.
  bool HasParent() const override { return false; }
  // Panels come from the child lists and the rest from the owned components. No component is
  // reported twice, because a panel answers true to HasParent and is skipped by the loop. For a
  // Root other than this form, only the first part runs.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    TTestPanel::GetChildren(Proc, Root);
    if (Root == this)
      for (int i = 0; i < ComponentCount(); ++i)
        if (!Components(i)->HasParent()) Proc(Components(i));
  }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Panel1), QUORVEX_FIELD(Timer1), QUORVEX_METHOD(ButtonClick), QUORVEX_METHOD(QueryPositive))
};

// A descendant form whose stored description adds to its ancestor's.
class TTestChildForm : public TTestForm {
  QUORVEX_CLASS(TTestChildForm, TTestForm)

public:
  using TTestForm::TTestForm;
  // The body is empty because only the name matters: a description can refer to a handler that
  // this class publishes and its ancestor does not.
  void ChildClick(TObject*) {}

  QUORVEX_PUBLISHED(QUORVEX_METHOD(ChildClick))
};

// Colours are registered together with the classes, so one call prepares both the class names and
// names such as clRed.
inline void RegisterTestClasses() {
  RegisterColorIdents();
  RegisterClasses({TTestComponent::StaticClass(), TTestPanel::StaticClass(), TTestForm::StaticClass(),
                   TTestChildForm::StaticClass()});
}

}  // namespace gui::testing
