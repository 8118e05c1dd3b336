/*
 * Turns a component and its children into indented text, leaving out property values that equal an
 * ancestor's or a default. WriteData writes an instance's properties and then hands its children
 * to WriteComponent, which finds the matching ancestor and goes on to WriteObject, so the nesting
 * of the text follows the tree. The value methods take their place on the page from FPropIndent
 * and FListLevel, which WritePropName sets, so a property's name has to be written before its
 * value. Text gathers in FBuffer and reaches the stream through FlushBuffer.
 */
#include <charconv>
#include <cmath>

#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/gui/streams/Filer.h"

namespace gui {

namespace {

// Long strings are written as pieces of about this many bytes, one per line.
constexpr size_t kPieceSize = 64;
// Bytes per line of a binary block.
constexpr size_t kBinaryLine = 32;

// Two spaces a level, so level 3 gives six. The level must not be negative, because it is cast to
// an unsigned size.
std::string Indent(int level) { return std::string(size_t(level) * 2, ' '); }

// Builds a string literal from printable text and character codes, split into pieces.
class TLiteral {
public:
  // The quote stays open between calls, so characters added one by one share a single quoted run.
  // A quote in the text is doubled: it's becomes 'it''s'.
  void Text(std::string_view text) {
    if (!FQuoted) {
      Current() += '\'';
      FQuoted = true;
    }
    for (char c : text) Current() += c == '\'' ? std::string("''") : std::string(1, c);
  }
  // A code stands outside quotes, so the open run is closed first: a, line feed, b comes out as
  // 'a'#10'b'.
  void Code(uint32_t code) {
    Close();
    Current() += "#" + IntToStr(code);
  }
  // Starts a new piece when the current one is long enough; only between characters.
  void Boundary() {
    // The opening quote counts too: 64 plain characters make 65 bytes, so the 65th character
    // starts a new piece.
    if (FPieces.back().size() <= kPieceSize) return;
    Close();
    FPieces.emplace_back();
  }
  // Call this last and once, since the pieces are moved out. An empty value still yields one
  // piece, '', so that something follows the equals sign.
  std::vector<std::string> Pieces() {
    Close();
    if (FPieces.back().empty()) FPieces.back() = "''";
    return std::move(FPieces);
  }

private:
  std::string& Current() { return FPieces.back(); }
  void Close() {
    if (FQuoted) Current() += '\'';
    FQuoted = false;
  }

  std::vector<std::string> FPieces{std::string()};
  bool FQuoted = false;
};

bool IsControl(uint32_t c) { return c < 32 || c == 127; }

std::vector<std::string> NarrowLiteral(std::string_view value) {
  // The bytes are written as they are, so any 8-bit string reads back unchanged.
  TLiteral literal;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    // A byte of the form 10xxxxxx continues a UTF-8 character, and no piece may start there. For
    // the bytes C3 A9 a break can come before C3 but not before A9.
    if ((c & 0xC0) != 0x80) literal.Boundary();
    if (IsControl(c)) literal.Code(c);
    else literal.Text(value.substr(i, 1));
  }
  return literal.Pieces();
}

std::vector<std::string> WideLiteral(std::u16string_view value) {
  TLiteral literal;
  for (size_t i = 0; i < value.size(); ++i) {
    literal.Boundary();
    char32_t c = value[i];
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < value.size() && value[i + 1] >= 0xDC00 && value[i + 1] < 0xE000;
    // Joins the two halves and steps over the second: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600.
    if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (value[++i] - 0xDC00);
    // Half of a pair on its own has no UTF-8 form, so it is kept as a number: D800 becomes #55296.
    if (IsControl(c) || (c >= 0xD800 && c < 0xE000)) {
      literal.Code(c);
    } else {
      std::string text;
      AppendUtf8(text, c);
      literal.Text(text);
    }
  }
  return literal.Pieces();
}

}  // namespace

// A destructor must not throw, so a failed write is dropped here. Callers that need to hear of it
// flush first, as WriteDescendent does.
TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (...) {
  }
}

void TWriter::FlushBuffer() {
  if (FBuffer.empty()) return;
  FStream.WriteBuffer(FBuffer.data(), int64_t(FBuffer.size()));
  // Cleared after the write has returned, so text that failed to go out is still in the buffer.
  FBuffer.clear();
}

// The line break goes before a line and not after it, which lets a value or a " +" be added to the
// line just written. FAtStart leaves out the break before the first line.
void TWriter::NewLine(int Indent) {
  if (!FAtStart) FBuffer += '\n';
  FAtStart = false;
  FBuffer += gui::Indent(Indent);
}

// Outside a list the value follows the name on the same line. Inside one it gets its own line, a
// level deeper for each open list.
void TWriter::BeginValue() {
  if (FListLevel > 0) NewLine(FPropIndent + FListLevel);
}

void TWriter::WritePropName(std::string_view Name) {
  NewLine(FIndent);
  FBuffer += FPropPath;
  FBuffer += Name;
  FBuffer += " = ";
  // Remembers where the property's line stands, since list items, string pieces and binary lines
  // are indented from there.
  FPropIndent = FIndent;
  FListLevel = 0;
}

void TWriter::WriteDescendent(TComponent* Root, TComponent* Ancestor) {
  FRoot = FLookupRoot = Root;
  FRootAncestor = Ancestor;
  FAncestor = Ancestor;
  WriteObject(Root);
  FBuffer += '\n';
  // The text already ends in a line break, so a second component written with this writer must not
  // add one of its own.
  FAtStart = true;
  FRoot = FLookupRoot = FRootAncestor = nullptr;
  FAncestor = nullptr;
  FlushBuffer();
}

void TWriter::WriteComponent(TComponent* Component) {
  TPersistent* const oldAncestor = FAncestor;
  // The counterpart is looked up by name in the root ancestor and counts only if its class is the
  // same. Otherwise the component is written in full as a new one.
  TComponent* ancestor = FRootAncestor ? FRootAncestor->FindComponent(Component->Name()) : nullptr;
  FAncestor = ancestor && ancestor->ClassType() == Component->ClassType() ? ancestor : nullptr;
  WriteObject(Component);
  FAncestor = oldAncestor;
}

// "object" (or "inherited" when there is an ancestor), the state, "end".
void TWriter::WriteObject(TComponent* Component) {
  NewLine(FIndent);
  // The inline state is tested first, so an inline component says "inline" even when it has an
  // ancestor.
  FBuffer += Component->ComponentState().Contains(csInline) ? "inline " : FAncestor ? "inherited " : "object ";
  if (!Component->Name().empty()) FBuffer += Component->Name() + ": ";
  FBuffer += Component->ClassName();
  // The flag is set just while WriteState runs and is taken off on both ways out, by return or by
  // exception.
  Component->FComponentState.Include(csWriting);
  try {
    ++FIndent;
    Component->WriteState(this);
    --FIndent;
  } catch (...) {
    Component->FComponentState.Exclude(csWriting);
    throw;
  }
  Component->FComponentState.Exclude(csWriting);
  NewLine(FIndent);
  FBuffer += "end";
}

void TWriter::WriteData(TComponent* Instance) {
  WriteProperties(Instance);
  Instance->GetChildren(Bind(this, &TWriter::WriteComponent), FRoot);
}

void TWriter::WriteInlineData(TComponent* Instance, TComponent* Ancestor) {
  struct TSaved {
    // W has to stay the first member, because the initialisers below read the writer's fields
    // through it. The destructor puts them back even if WriteData throws.
    TWriter& W;
    TComponent *Root = W.FRoot, *LookupRoot = W.FLookupRoot, *RootAncestor = W.FRootAncestor;
    TPersistent* Ancestor = W.FAncestor;
    ~TSaved() {
      W.FRoot = Root;
      W.FLookupRoot = LookupRoot;
      W.FRootAncestor = RootAncestor;
      W.FAncestor = Ancestor;
    }
  } saved{*this};
  // While its data is written the instance is its own root, so names of references and methods are
  // looked up in it and not in the outer form.
  FRoot = FLookupRoot = Instance;
  FRootAncestor = Ancestor;
  FAncestor = Ancestor;
  WriteData(Instance);
}

void TWriter::WriteProperties(TPersistent* Instance) {
  // A read-only property is skipped unless it holds an object, whose own properties may still be
  // writable.
  for (const TPropInfo* prop : GetPropInfos(Instance->ClassType()))
    if (prop->IsStored(Instance) && (prop->Writable() || prop->Kind() == tkClass)) WriteProperty(Instance, prop);
  Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop) {
  if (Prop->Kind() == tkClass) return WriteObjectProp(Instance, Prop);
  // The ancestor's value when writing a descendant, else the default.
  const bool hasAncestor = FAncestor && FAncestor->InheritsFrom(Prop->DeclaringClass());
  const TPropValue value = Prop->GetValue(Instance);
  switch (Prop->Kind()) {
    case tkMethod: {
      const std::string name = MethodName(FLookupRoot, std::get<TMethod>(value));
      const std::string ancestorName = hasAncestor ? MethodName(FRootAncestor, std::get<TMethod>(Prop->GetValue(FAncestor))) : "";
      // A handler that is set but has no name in the root cannot be written and is left out. One
      // that was cleared while the ancestor has one is written as nil.
      if (name == ancestorName || (name.empty() && std::get<TMethod>(value))) return;
      WritePropName(Prop->Name());
      WriteIdent(name.empty() ? "nil" : name);
      return;
    }
    case tkFloat:
    case tkString:
    case tkWString: {
      TPropValue base = hasAncestor ? Prop->GetValue(FAncestor) : Prop->DefaultValue().value_or(TPropValue());
      // With neither ancestor nor declared default, zero or an empty string counts as the default
      // and is not written.
      if (!hasAncestor && !Prop->DefaultValue()) {
        if (Prop->Kind() == tkFloat) base = 0.0;
        else if (Prop->Kind() == tkString) base = std::string();
        else base = std::u16string();
      }
      if (value == base) return;
      WritePropName(Prop->Name());
      if (const auto* d = std::get_if<double>(&value)) WriteFloat(*d);
      else if (const auto* s = std::get_if<std::string>(&value)) WriteString(*s);
      else WriteWideString(std::get<std::u16string>(value));
      return;
    }
    default: {
      // Unlike floats and strings, an ordinal with neither ancestor nor default has no base at
      // all, so even 0 is written.
      const std::optional<TPropValue> base = hasAncestor ? std::optional(Prop->GetValue(FAncestor)) : Prop->DefaultValue();
      if (base && *base == value) return;
      WritePropName(Prop->Name());
      WriteOrdValue(Prop, std::get<int64_t>(value));
    }
  }
}

void TWriter::WriteOrdValue(const TPropInfo* Prop, int64_t Value) {
  const TTypeInfo* type = Prop->PropType();
  switch (type->Kind) {
    case tkEnumeration:
      return WriteIdent(GetEnumName(type, Value));
    case tkSet: {
      BeginValue();
      std::string text = "[";
      // Bit i stands for the name at index i, so a value of 5 lists names 0 and 2. MaxValue has to
      // stay below 64, the width of the value.
      for (int64_t i = 0; i <= type->CompType->MaxValue; ++i) {
        if (!((uint64_t(Value) >> i) & 1)) continue;
        if (text.size() > 1) text += ", ";
        text += type->CompType->EnumNames[size_t(i)];
      }
      FBuffer += text + "]";
      return;
    }
    case tkChar:
    case tkWChar: {
      std::u16string text;
      // Splits a code point above FFFF into two units: 0x1F600 less 0x10000 is 0xF600, which gives
      // D83D and DE00.
      if (Value > 0xFFFF) text = {char16_t(0xD800 + ((Value - 0x10000) >> 10)), char16_t(0xDC00 + ((Value - 0x10000) & 0x3FF))};
      else text = {char16_t(Value)};
      return WriteWideString(text);
    }
    default: {
      std::string ident;
      // The lookup takes 32 bits, so the range is checked before the cast; 4294967296 would
      // otherwise be looked up as 0. A value without a name is written as a number.
      if (const TIntToIdent intToIdent = FindIntToIdent(type); intToIdent && Value >= INT32_MIN && Value <= INT32_MAX && intToIdent(int32_t(Value), ident))
        return WriteIdent(ident);
      WriteInteger(Value);
    }
  }
}

// Components are written as references by name; collections as their items; other objects
// through their own properties, each name prefixed with the property's ("Font.Style").
void TWriter::WriteObjectProp(TPersistent* Instance, const TPropInfo* Prop) {
  const bool hasAncestor = FAncestor && FAncestor->InheritsFrom(Prop->DeclaringClass());
  TObject* value = std::get<TObject*>(Prop->GetValue(Instance));
  TObject* ancestorValue = hasAncestor ? std::get<TObject*>(Prop->GetValue(FAncestor)) : nullptr;
  if (Prop->PropType()->ClassType->InheritsFrom(TComponent::StaticClass())) {
    // A reference that cannot be assigned could not be set when the text is read back.
    if (!Prop->Writable()) return;
    const std::string name = value ? ReferenceName(static_cast<TComponent*>(value), FLookupRoot) : "";
    const std::string ancestorName = ancestorValue ? ReferenceName(static_cast<TComponent*>(ancestorValue), FRootAncestor) : "";
    if (name == ancestorName || (name.empty() && value)) return;
    WritePropName(Prop->Name());
    WriteIdent(name.empty() ? "nil" : name);
  } else if (auto* collection = dynamic_cast<TCollection*>(value)) {
    auto* ancestorCollection = dynamic_cast<TCollection*>(ancestorValue);
    // Collections are compared by their written text, each with references named from its own
    // root. One emptied in the descendant differs from a filled ancestor and is written as <>.
    if (!hasAncestor ? collection->Count() == 0
                     : ancestorCollection && CollectionText(collection, FLookupRoot) == CollectionText(ancestorCollection, FRootAncestor))
      return;
    WritePropName(Prop->Name());
    WriteCollection(collection);
  } else if (auto* persistent = dynamic_cast<TPersistent*>(value)) {
    const std::string oldPath = FPropPath;
    TPersistent* const oldAncestor = FAncestor;
    // The object has no line of its own; its properties carry the longer prefix and are compared
    // with those of the ancestor's matching object, so just the differing ones appear.
    FPropPath += std::string(Prop->Name()) + ".";
    FAncestor = dynamic_cast<TPersistent*>(ancestorValue);
    WriteProperties(persistent);
    FPropPath = oldPath;
    FAncestor = oldAncestor;
  }
}

// The root is named by its own name; its components by theirs. Others cannot be named.
std::string TWriter::ReferenceName(const TComponent* Component, const TComponent* Root) const {
  if (!Root) return {};
  if (Component == Root) return Root->Name().empty() ? "Owner" : Root->Name();
  // An empty result tells the callers that the component cannot be named from this root.
  return Component->Owner() == Root ? Component->Name() : std::string();
}

// Uses a writer and stream of its own, so the caller's buffer and indents are untouched. The flush
// must come before DataString, as the text is in the buffer until then.
std::string TWriter::CollectionText(TCollection* Value, TComponent* LookupRoot) {
  TStringStream stream;
  TWriter writer(stream);
  writer.FLookupRoot = writer.FRoot = LookupRoot;
  writer.WriteCollection(Value);
  writer.FlushBuffer();
  return stream.DataString();
}

void TWriter::WriteInteger(int64_t Value) {
  BeginValue();
  FBuffer += IntToStr(Value);
}

void TWriter::WriteFloat(double Value) {
  // Infinities and NaN would come out as words and not as numbers.
  if (!std::isfinite(Value)) throw EWriteError("Invalid floating point value");
  BeginValue();
  char text[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same double: 0.1
  // stays 0.1, and 2.0 gives 2, which gets its .0 below.
  const auto end = std::to_chars(std::begin(text), std::end(text), Value).ptr;
  std::string number(text, end);
  // Always with a point or an exponent, so it reads back as a float.
  if (number.find_first_of(".e") == std::string::npos) number += ".0";
  FBuffer += number;
}

void TWriter::WriteBoolean(bool Value) { WriteIdent(Value ? "True" : "False"); }

void TWriter::WriteChar(char Value) { WriteString(std::string_view(&Value, 1)); }

void TWriter::WriteString(std::string_view Value) { WriteLiteral(NarrowLiteral(Value)); }

void TWriter::WriteWideString(std::u16string_view Value) { WriteLiteral(WideLiteral(Value)); }

// Pieces after the first go on lines of their own, joined with '+'.
void TWriter::WriteLiteral(const std::vector<std::string>& Pieces) {
  BeginValue();
  for (size_t i = 0; i < Pieces.size(); ++i) {
    if (i > 0) {
      FBuffer += " +";
      // One level deeper than the value's own line, so a continued string stands apart from the
      // next list item.
      NewLine(FPropIndent + FListLevel + 1);
    }
    FBuffer += Pieces[i];
  }
}

void TWriter::WriteIdent(std::string_view Ident) {
  BeginValue();
  FBuffer += Ident;
}

void TWriter::WriteListBegin() {
  // The bracket is placed before the level goes up, so it stands on the outer level and its items
  // one deeper. WriteListEnd must follow for each begin.
  BeginValue();
  FBuffer += '(';
  ++FListLevel;
}

void TWriter::WriteListEnd() {
  --FListLevel;
  FBuffer += ')';
}

void TWriter::WriteCollection(TCollection* Value) {
  BeginValue();
  FBuffer += '<';
  // Taken before the loop, as WritePropName overwrites FPropIndent and FListLevel for each item
  // property. For a property at level 1 the items stand at 2 and their properties at 3.
  const int itemIndent = FPropIndent + FListLevel + 1;
  const int oldIndent = FIndent;
  const int oldPropIndent = FPropIndent;
  const int oldListLevel = FListLevel;
  const std::string oldPath = std::exchange(FPropPath, std::string());
  // With no ancestor and no name prefix, items are written against defaults and under plain
  // property names.
  TPersistent* const oldAncestor = std::exchange(FAncestor, nullptr);
  for (int i = 0; Value && i < Value->Count(); ++i) {
    NewLine(itemIndent);
    FBuffer += "item";
    FIndent = itemIndent + 1;
    WriteProperties(Value->Items(i));
    NewLine(itemIndent);
    FBuffer += "end";
  }
  FIndent = oldIndent;
  FPropIndent = oldPropIndent;
  FListLevel = oldListLevel;
  FPropPath = oldPath;
  FAncestor = oldAncestor;
  FBuffer += '>';
}

void TWriter::WriteBinary(const std::vector<uint8_t>& Data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  BeginValue();
  FBuffer += '{';
  for (size_t i = 0; i < Data.size(); ++i) {
    // A new line every 32 bytes, which is 64 digits: 40 bytes give lines of 64 and 16 digits, and
    // no data gives {}.
    if (i % kBinaryLine == 0) NewLine(FPropIndent + FListLevel + 1);
    FBuffer += kHex[Data[i] >> 4];
    FBuffer += kHex[Data[i] & 15];
  }
  FBuffer += '}';
}

void TWriter::DefineProperty(std::string_view Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // The name is already written when the callback runs, so the callback supplies just the value.
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(std::string_view Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream stream;
  // The data is collected before the name is written, so a callback that throws leaves no name
  // without a value.
  WriteData(stream);
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  WritePropName(Name);
  WriteBinary(std::vector<uint8_t>(bytes, bytes + stream.Size()));
}

void TStream::WriteComponent(TComponent* Instance) {
  // The writer lives for this one call, and its destructor flushes what is still buffered.
  TWriter writer(*this);
  writer.WriteRootComponent(Instance);
}

}  // namespace gui
