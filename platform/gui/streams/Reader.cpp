/*
 * Builds components from the text of a form description and sets their properties.
 * ReadRootComponent leads: it reads the header, finds or creates the root and calls its ReadState.
 * ReadData handles the body of one object, first its properties, then the objects nested in it,
 * which go through ReadComponent. References to other components wait in FFixups until everything
 * is read, and Loaded is called after that. A read that throws frees what it created. The resource
 * functions at the end read one description per class, ancestors first.
 */
#include <algorithm>

#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Filer.h"

namespace gui {

namespace {

// Deeper nesting than any real description means hostile input; it must not exhaust the stack.
constexpr int kMaxDepth = 200;
// The same for descriptions read inside the reading of another (frames placed in frames).
constexpr int kMaxRootDepth = 16;
// Counts across all readers of the thread, where FDepth counts inside a single reader.
thread_local int gRootDepth = 0;

// While InitInheritedComponent reads a form's descriptions level by level, the components
// read collect here and are told Loaded once, after the last level.
thread_local std::vector<TComponent*>* gGlobalLoaded = nullptr;

bool IsObjectKeyword(const TParser& parser) {
  return parser.TokenSymbolIs("object") || parser.TokenSymbolIs("inherited") || parser.TokenSymbolIs("inline");
}

// "Font.Size" gives Font and Size. A path without a dot gives one part, so the result is never
// empty.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1) parts.push_back(path.substr(start, dot - start));
  parts.push_back(path.substr(start));
  return parts;
}

}  // namespace

// Counts one level of recursion for as long as it lives, so a return or an exception leaving the
// block takes the level back. ReadComponent, ReadCollection and SkipValue each hold one and share
// the count.
class TReader::TDepthGuard {
public:
  explicit TDepthGuard(TReader& reader) : FReader(reader) {
    if (++FReader.FDepth > kMaxDepth) FReader.Parser().Error("Nesting too deep");
  }
  ~TDepthGuard() { --FReader.FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
  TReader& FReader;
};

TReader::TReader(TStream& Stream) : TFiler(Stream) {}

TReader::~TReader() = default;

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

// The first call reads the rest of the stream into FText and starts the parser on it. The parser
// only views FText, which therefore must not change afterwards. FStart is kept to turn offsets in
// the text back into stream positions.
TParser& TReader::Parser() {
  if (!FParser) {
    FStart = FStream.Position();
    const int64_t size = FStream.Size() - FStart;
    FText.resize(size_t(std::max<int64_t>(size, 0)));
    FStream.ReadBuffer(FText.data(), int64_t(FText.size()));
    FParser = std::make_unique<TParser>(FText);
  }
  return *FParser;
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  Parser();
  FCreated.clear();
  FLoaded.clear();
  FFixups.clear();
  const THeader header = ReadHeader();
  if (gRootDepth >= kMaxRootDepth) Parser().Error("Nesting too deep");
  // A local object, so that the count also drops when the read throws.
  struct TRootDepth {
    TRootDepth() { ++gRootDepth; }
    ~TRootDepth() { --gRootDepth; }
  } depth;
  // Without a root given, the header's class is looked up and created with no owner. Being in
  // FCreated, it is freed if the read fails.
  if (!Root) {
    TClass cls = GetClass(header.ClassName);
    if (!cls) throw EClassNotFound("Class %s not found", {header.ClassName});
    Root = cls->CreateWith<TComponent>(nullptr);
    FCreated.push_back(Root);
  }
  FRoot = FLookupRoot = Root;
  // The outermost read collects what reads nested in it (a frame's own description) loaded,
  // so that each component is told Loaded once, when everything is in.
  std::vector<TComponent*> collected;
  const bool outermost = !gGlobalLoaded;
  if (outermost) gGlobalLoaded = &collected;
  try {
    // csReading covers just this object's ReadState and is taken off right after it; csLoading
    // stays until the whole read is over.
    Root->FComponentState += {csLoading, csReading};
    FLoaded.push_back(Root);
    // A frame placed on a form keeps the name the form gave it.
    if (!Root->ComponentState().Contains(csInline)) Root->SetName(FindUniqueName(Root, header.Name));
    Root->ReadState(this);
    Root->FComponentState.Exclude(csReading);
    // Done only now, because a property may name a component that comes later in the text. It is
    // inside the try so that an unknown name undoes the read as well.
    ResolveFixups();
  } catch (...) {
    // Must come before the loop over collected: it takes out the components it frees, so that
    // EndLoading meets only living ones. In a nested read the list belongs to the outer one, which
    // deals with it.
    Unwind();
    if (outermost) {
      gGlobalLoaded = nullptr;
      for (TComponent* c : collected) EndLoading(c);
    }
    throw;
  }
  // The parser took in the whole rest of the stream. The position goes back to the first token
  // after this description, so with a start at 100 and that token at offset 250 the stream stands
  // at 350.
  FStream.SetPosition(FStart + int64_t(Parser().TokenStart()));
  // A component read on several levels of inheritance is already in the list and must not be told
  // Loaded twice.
  for (TComponent* c : FLoaded)
    if (std::find(gGlobalLoaded->begin(), gGlobalLoaded->end(), c) == gGlobalLoaded->end()) gGlobalLoaded->push_back(c);
  FCreated.clear();
  FLoaded.clear();
  if (outermost) {
    // Cleared before the calls, so that a read started from within Loaded is an outermost one with
    // its own list.
    gGlobalLoaded = nullptr;
    for (TComponent* c : collected) c->Loaded();
  }
  return Root;
}

// Frees what this read created, newest first (an owner outlives what it owns), and takes the
// loading state from the components that stay. What nested reads collected inside a
// component freed here is forgotten with it.
void TReader::Unwind() {
  // The fixups point at objects that may be freed below.
  FFixups.clear();
  // Walks up the owners, so it has to run while the components still exist.
  if (gGlobalLoaded)
    std::erase_if(*gGlobalLoaded, [this](const TComponent* c) {
      for (; c; c = c->Owner())
        if (std::find(FCreated.begin(), FCreated.end(), c) != FCreated.end()) return true;
      return false;
    });
  for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
  // Those in FCreated are gone by now; their addresses are compared but not followed.
  for (TComponent* c : FLoaded)
    if (std::find(FCreated.begin(), FCreated.end(), c) == FCreated.end()) EndLoading(c);
  FCreated.clear();
  FLoaded.clear();
}

// Takes "object Button1: TButton" as well as "object TButton", which leaves the name empty.
// Afterwards the current token is the first one of the object's body.
TReader::THeader TReader::ReadHeader() {
  TParser& parser = Parser();
  THeader header;
  // Reached only with some other token, so this check is here for its error message.
  if (!IsObjectKeyword(parser)) parser.CheckTokenSymbol("object");
  header.Inherited = parser.TokenSymbolIs("inherited");
  header.Inline = parser.TokenSymbolIs("inline");
  Next();
  parser.CheckToken(toSymbol);
  header.ClassName = parser.TokenString();
  Next();
  if (parser.Token() == ':') {
    Next();
    parser.CheckToken(toSymbol);
    // The colon shows that the first symbol was the name and not the class.
    header.Name = std::move(header.ClassName);
    header.ClassName = parser.TokenString();
    Next();
  }
  // An index such as [2] is checked for its form, but its number is not used.
  if (parser.Token() == '[') {
    Next();
    parser.CheckToken(toInteger);
    Next();
    parser.CheckToken(']');
    Next();
  }
  return header;
}

// Works on the component given, on the one that an "inherited" header names in FOwner, or on a new
// one. Only a new one goes into FCreated, so a failed read leaves the other two alive.
TComponent* TReader::ReadComponent(TComponent* Component) {
  TDepthGuard guard(*this);
  const THeader header = ReadHeader();
  TComponent* result = Component;
  if (!result && header.Inherited) {
    result = FOwner ? FOwner->FindComponent(header.Name) : nullptr;
    if (!result) throw EReadError("Ancestor for '%s' not found", {header.Name});
  }
  if (!result) {
    result = FindComponentClass(header.ClassName)->CreateWith<TComponent>(FOwner);
    // Noted before anything else can throw, or the component would be left over when the name or
    // parent is refused.
    FCreated.push_back(result);
    result->FComponentState.Include(csLoading);
    // ReadRootComponent looks at this flag and then leaves the name alone.
    if (header.Inline) result->FComponentState.Include(csInline);
    result->SetName(header.Name);
    result->SetParentComponent(FParent);
  }
  result->FComponentState += {csLoading, csReading};
  // One read can come to the same component more than once; it is listed a single time.
  if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.push_back(result);
  result->ReadState(this);
  result->FComponentState.Exclude(csReading);
  return result;
}

TClass TReader::FindComponentClass(std::string_view ClassName) const {
  // The classes of the root's published fields need no registration.
  if (FRoot)
    for (const TFieldEntry* f : GetFieldList(FRoot->ClassType()))
      if (SameText(f->FieldClass->ClassName(), ClassName)) return f->FieldClass;
  if (TClass cls = GetClass(ClassName)) return cls;
  throw EClassNotFound("Class %s not found", {ClassName});
}

// Tries Name, then Name_1, Name_2 and so on until no other component of the owner has it. Root
// already bearing the name is no clash. Without an owner, or with an empty name, the name comes
// back as it was.
std::string TReader::FindUniqueName(TComponent* Root, std::string_view Name) const {
  const TComponent* owner = Root->Owner();
  std::string name(Name);
  for (int i = 1; owner && !name.empty(); ++i) {
    const TComponent* other = owner->FindComponent(name);
    if (!other || other == Root) break;
    name = std::string(Name) + "_" + IntToStr(i);
  }
  return name;
}

// True where the properties of an object stop, at its "end" or at the first nested object. These
// words can therefore not start a property.
bool TReader::AtObjectEnd() {
  TParser& parser = Parser();
  return parser.TokenSymbolIs("end") || IsObjectKeyword(parser);
}

// All properties come before the first nested object; after that only objects are accepted until
// "end". Owner, parent and instance name are put back at the end, so that the next sibling is read
// under the same ones as this object.
void TReader::ReadData(TComponent* Instance) {
  TParser& parser = Parser();
  const std::string oldName = std::exchange(FInstanceName, Instance->Name());
  while (!AtObjectEnd()) ReadProperty(Instance);
  // Children belong to what Instance names for them, with the root as owner when it names none.
  TComponent* const oldOwner = FOwner;
  TComponent* const oldParent = FParent;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  while (!parser.TokenSymbolIs("end")) ReadComponent(nullptr);
  Next();
  FOwner = oldOwner;
  FParent = oldParent;
  FInstanceName = oldName;
}

void TReader::ReadProperty(TPersistent* Instance) {
  TParser& parser = Parser();
  parser.CheckToken(toSymbol);
  std::string path = parser.TokenString();
  Next();
  while (parser.Token() == '.') {
    Next();
    parser.CheckToken(toSymbol);
    path += "." + parser.TokenString();
    Next();
  }
  parser.CheckToken('=');
  Next();
  // The prefix holds the way to a collection item, so "Columns[1]." and "Width" give
  // "Columns[1].Width" in an error message.
  const std::string oldPath = std::exchange(FCurrentPath, FPathPrefix + path);
  FErrorWrapped = false;
  try {
    const std::vector<std::string> parts = SplitPath(path);
    TPersistent* target = Instance;
    // All parts but the last must be properties holding an object: for "Font.Size" this loop moves
    // from the instance to its Font, and Size is then set there.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      const TPropInfo* info = GetPropInfo(target, parts[i], {tkClass});
      target = info ? dynamic_cast<TPersistent*>(GetObjectProp(target, info)) : nullptr;
      if (!target) throw EReadError("Invalid property path");
    }
    if (const TPropInfo* info = GetPropInfo(target, parts.back())) {
      ReadPropValue(target, info);
    } else {
      // Not a published property, so the object is asked. DefineProperties calls back
      // DefineProperty or DefineBinaryProperty, and the one given this name reads the value and
      // sets FPropHandled.
      FPropName = parts.back();
      FPropHandled = false;
      target->DefineProperties(this);
      if (!FPropHandled) throw EReadError("Property %s does not exist", {parts.back()});
    }
  } catch (const EParserError&) {
    // These already name the line and pass unchanged. The handler has to stand before the one for
    // Exception, which would catch them too.
    throw;
  } catch (Exception& e) {
    // An error inside a collection item passes through several of these calls. The innermost one
    // knows the full path and adds it; the flag keeps the outer ones from adding theirs.
    if (!FErrorWrapped) {
      const std::string where = FInstanceName.empty() ? FCurrentPath : FInstanceName + "." + FCurrentPath;
      e.SetMessage(Format("Error reading %s: %s", {where, e.Message()}));
      FErrorWrapped = true;
    }
    throw;
  }
  FCurrentPath = oldPath;
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* Prop) {
  const TTypeInfo* type = Prop->PropType();
  switch (Prop->Kind()) {
    case tkInteger:
    case tkInt64:
      // An integer may be written as a name when its type has a function that knows such names;
      // otherwise a name is an error.
      if (NextValue() == vaIdent) {
        const TIdentToInt identToInt = FindIdentToInt(type);
        int32_t value;
        if (!identToInt || !identToInt(ReadIdent(), value)) InvalidValue();
        Prop->SetValue(Instance, int64_t(value));
      } else {
        Prop->SetValue(Instance, ReadInt64());
      }
      break;
    case tkChar:
    case tkWChar:
      Prop->SetValue(Instance, int64_t(ReadCharCode()));
      break;
    case tkEnumeration: {
      const int value = GetEnumValue(type, ReadIdent());
      if (value < 0) InvalidValue();
      Prop->SetValue(Instance, int64_t(value));
      break;
    }
    case tkSet:
      Prop->SetValue(Instance, ReadSet(type));
      break;
    case tkFloat:
      Prop->SetValue(Instance, ReadFloat());
      break;
    case tkString:
      Prop->SetValue(Instance, ReadString());
      break;
    case tkWString:
      Prop->SetValue(Instance, ReadWideString());
      break;
    case tkClass:
      ReadClassValue(Instance, Prop);
      break;
    case tkMethod:
      if (NextValue() == vaNil) {
        ReadIdent();
        Prop->SetValue(Instance, TMethod());
      } else {
        // Event handlers are looked up in the root, not in the component that has the event.
        const TMethod method = FindMethod(FRoot, ReadIdent());
        if (!method) InvalidValue();
        Prop->SetValue(Instance, method);
      }
      break;
    default:
      InvalidValue();
  }
}

// A collection's items, nil, or the name of a component (resolved once all is read).
void TReader::ReadClassValue(TPersistent* Instance, const TPropInfo* Prop) {
  switch (NextValue()) {
    case vaCollection:
      // The items go into the collection the object already has; the property itself is not
      // assigned, so it must not be nil here.
      if (auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, Prop))) ReadCollection(collection);
      else InvalidValue();
      break;
    case vaNil:
      ReadIdent();
      Prop->SetValue(Instance, static_cast<TObject*>(nullptr));
      break;
    case vaIdent:
      // Checked before the name is stored, so a property that can never take a component fails at
      // its own place in the text.
      if (!Prop->Writable() || !Prop->PropType()->ClassType->InheritsFrom(TComponent::StaticClass())) InvalidValue();
      // The path is stored along with it, since FCurrentPath will name something else when the
      // fixup is resolved.
      FFixups.push_back({Instance, Prop, ReadIdent(), FInstanceName.empty() ? FCurrentPath : FInstanceName + "." + FCurrentPath});
      break;
    default:
      InvalidValue();
  }
}

// "Owner" and the root's own name both mean the root; another name is looked up among the root's
// components. An unknown name is an error that carries the path stored with the fixup.
void TReader::ResolveFixups() {
  for (const TFixup& f : FFixups) {
    const size_t dot = f.Name.find('.');
    TComponent* target = nullptr;
    if (dot == std::string::npos) {
      target = SameText(f.Name, "Owner") || SameText(f.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(f.Name);
    } else if (SameText(std::string_view(f.Name).substr(0, dot), FRoot->Name())) {
      target = FRoot->FindComponent(std::string_view(f.Name).substr(dot + 1));
    }
    try {
      if (!target) InvalidValue();
      f.Prop->SetValue(f.Instance, static_cast<TObject*>(target));
    } catch (Exception& e) {
      e.SetMessage(Format("Error reading %s: %s", {f.Path, e.Message()}));
      throw;
    }
  }
  FFixups.clear();
}

// Tells the kind of the current token without moving on. Integers get the smallest type that holds
// them: 100 is vaInt8, 200 is vaInt16. A ')' or '>' gives vaNull, which is how EndOfList sees the
// end.
TValueType TReader::NextValue() {
  TParser& parser = Parser();
  switch (parser.Token()) {
    case toInteger: {
      const int64_t v = parser.TokenInt();
      if (v >= INT8_MIN && v <= INT8_MAX) return vaInt8;
      if (v >= INT16_MIN && v <= INT16_MAX) return vaInt16;
      return v >= INT32_MIN && v <= INT32_MAX ? vaInt32 : vaInt64;
    }
    case toFloat:
      return vaExtended;
    case toString:
      if (parser.TokenIsWide()) return vaWString;
      return parser.TokenUtf8().size() > 255 ? vaLString : vaString;
    case toSymbol:
      if (parser.TokenSymbolIs("True")) return vaTrue;
      if (parser.TokenSymbolIs("False")) return vaFalse;
      return parser.TokenSymbolIs("nil") ? vaNil : vaIdent;
    case '[':
      return vaSet;
    case '(':
      return vaList;
    case '<':
      return vaCollection;
    case '{':
      return vaBinary;
    case ')':
    case '>':
      return vaNull;
    default:
      parser.Error("Invalid property value");
  }
}

// Moves past brackets only. For other kinds the token is the value itself and stays for the method
// that reads it, as does the '{' that HexToBinary expects.
TValueType TReader::ReadValue() {
  const TValueType type = NextValue();
  if (type == vaList || type == vaSet || type == vaCollection || type == vaNull) Next();
  return type;
}

bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::ReadListBegin() {
  Parser().CheckToken('(');
  Next();
}

void TReader::ReadListEnd() {
  Parser().CheckToken(')');
  Next();
}

int32_t TReader::ReadInteger() {
  const int64_t value = ReadInt64();
  if (value < INT32_MIN || value > INT32_MAX) InvalidValue();
  return int32_t(value);
}

int64_t TReader::ReadInt64() {
  if (Parser().Token() != toInteger) InvalidValue();
  const int64_t value = Parser().TokenInt();
  Next();
  return value;
}

// A whole number may be written without a point, so integer tokens are accepted too.
double TReader::ReadFloat() {
  if (Parser().Token() != toInteger && Parser().Token() != toFloat) InvalidValue();
  const double value = Parser().TokenFloat();
  Next();
  return value;
}

bool TReader::ReadBoolean() {
  const TValueType type = NextValue();
  if (type != vaTrue && type != vaFalse) InvalidValue();
  Next();
  return type == vaTrue;
}

char32_t TReader::ReadCharCode() {
  if (Parser().Token() != toString) InvalidValue();
  // A reference into the parser, so the code has to be worked out before Next clears the text.
  const std::u16string& text = Parser().TokenWide();
  char32_t c;
  if (text.size() == 1) c = text[0];
  else if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00) c = 0x10000 + ((char32_t(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
  else InvalidValue();
  Next();
  return c;
}

char TReader::ReadChar() {
  const char32_t c = ReadCharCode();
  if (c > 255) InvalidValue();
  return char(c);
}

std::string TReader::ReadString() {
  if (Parser().Token() != toString) InvalidValue();
  // Copied first, because moving to the next token clears the parser's text.
  std::string value = Parser().TokenUtf8();
  Next();
  return value;
}

std::u16string TReader::ReadWideString() {
  if (Parser().Token() != toString) InvalidValue();
  std::u16string value = Parser().TokenWide();
  Next();
  return value;
}

std::string TReader::ReadIdent() {
  if (Parser().Token() != toSymbol) InvalidValue();
  std::string value = Parser().TokenString();
  Next();
  return value;
}

// Gives the next name of a set, or an empty string once it has passed the ']'. A name is never
// empty, so callers can loop until they get one: "[akLeft, akTop]" gives akLeft, akTop and then
// the empty string.
std::string TReader::ReadStr() {
  TParser& parser = Parser();
  if (parser.Token() == ',') Next();
  if (parser.Token() == ']') {
    Next();
    return {};
  }
  return ReadIdent();
}

// Each element sets the bit of its ordinal, so the elements 0 and 2 give 5 and "[]" gives 0.
int64_t TReader::ReadSet(const TTypeInfo* SetType) {
  if (ReadValue() != vaSet) InvalidValue();
  int64_t bits = 0;
  for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) {
    const int element = GetEnumValue(SetType->CompType, name);
    if (element < 0) InvalidValue();
    bits |= int64_t(1) << element;
  }
  return bits;
}

// Replaces the items by those in the text. If one fails, the collection is left empty rather than
// half filled, and EndUpdate is called on both ways out to match BeginUpdate.
void TReader::ReadCollection(TCollection* Collection) {
  TDepthGuard guard(*this);
  TParser& parser = Parser();
  if (ReadValue() != vaCollection) InvalidValue();
  const std::string oldPrefix = FPathPrefix;
  // A copy, since reading the items changes FCurrentPath. It already contains the outer prefix, so
  // collections inside items get their full path.
  const std::string path = FCurrentPath;
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    for (int index = 0; parser.Token() != '>'; ++index) {
      parser.CheckTokenSymbol("item");
      Next();
      TCollectionItem* item = Collection->Add();
      FPathPrefix = path + "[" + IntToStr(index) + "].";
      while (!parser.TokenSymbolIs("end")) ReadProperty(item);
      Next();
    }
    Next();
  } catch (...) {
    FPathPrefix = oldPrefix;
    Collection->Clear();
    Collection->EndUpdate();
    throw;
  }
  FPathPrefix = oldPrefix;
  Collection->EndUpdate();
}

void TReader::SkipProperty() {
  TParser& parser = Parser();
  parser.CheckToken(toSymbol);
  Next();
  while (parser.Token() == '.') {
    Next();
    parser.CheckToken(toSymbol);
    Next();
  }
  parser.CheckToken('=');
  Next();
  SkipValue();
}

// Steps over one value of any kind without setting anything, following the same grammar as the
// reading methods. It ends on the token after the value.
void TReader::SkipValue() {
  TDepthGuard guard(*this);
  TParser& parser = Parser();
  switch (NextValue()) {
    case vaList:
      for (Next(); parser.Token() != ')';) SkipValue();
      Next();
      break;
    case vaSet:
      ReadValue();
      // The condition does the work: each call passes one name, and the last one passes the ']'.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      for (Next(); parser.Token() != '>';) {
        parser.CheckTokenSymbol("item");
        for (Next(); !parser.TokenSymbolIs("end");) SkipProperty();
        Next();
      }
      Next();
      break;
    case vaBinary:
      parser.HexToBinary();
      break;
    // A closing bracket where a value should start is an error; it is not skipped.
    case vaNull:
      parser.Error("Invalid property value");
    default:
      Next();
  }
}

// Called back from DefineProperties for each name the object offers; only the one ReadProperty is
// looking for reads. A name offered without ReadData stays unhandled, and ReadProperty then
// reports it as not existing.
void TReader::DefineProperty(std::string_view Name, TReaderProc ReadData, TWriterProc, bool) {
  if (FPropHandled || !ReadData || !SameText(Name, FPropName)) return;
  FPropHandled = true;
  ReadData(this);
}

void TReader::DefineBinaryProperty(std::string_view Name, TStreamProc ReadData, TStreamProc, bool) {
  if (FPropHandled || !ReadData || !SameText(Name, FPropName)) return;
  FPropHandled = true;
  if (NextValue() != vaBinary) InvalidValue();
  const std::vector<uint8_t> data = Parser().HexToBinary();
  TMemoryStream stream;
  stream.WriteBuffer(data.data(), int64_t(data.size()));
  // Writing left the position at the end; the callback has to start at the first byte.
  stream.SetPosition(0);
  ReadData(stream);
}

TComponent* TStream::ReadComponent(TComponent* Instance) {
  TReader reader(*this);
  return reader.ReadRootComponent(Instance);
}

namespace {

// When there is no such resource, Instance stays as it was. Otherwise it receives the root, which
// is a new component if nil came in.
bool ReadResource(std::string_view ResName, TComponent*& Instance) {
  const win::HINSTANCE module = FindResourceHInstance(ResName, RT_RCDATA);
  if (!module) return false;
  TResourceStream stream(module, ResName, RT_RCDATA);
  Instance = stream.ReadComponent(Instance);
  return true;
}

// Goes up to the ancestors first, so that a class's description finds the components its
// ancestors' descriptions made and can change them. Stops at TComponent or RootAncestor, whose own
// description is not read. True when at least one description was found.
bool InitComponent(TComponent* Instance, TClass AClass, TClass RootAncestor) {
  if (!AClass || AClass == TComponent::StaticClass() || AClass == RootAncestor) return false;
  const bool ancestors = InitComponent(Instance, AClass->ClassParent(), RootAncestor);
  // ReadResource must stand on the left: the other way round, a description found for an ancestor
  // would keep this one from being read.
  return ReadResource(AClass->ClassName(), Instance) || ancestors;
}

}  // namespace

TComponent* ReadComponentRes(std::string_view ResName, TComponent* Instance) {
  if (!ReadResource(ResName, Instance)) throw EResNotFound("Resource %s not found", {ResName});
  return Instance;
}

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  // Inside another read the outer list goes on collecting, and whoever set it calls Loaded later.
  if (gGlobalLoaded) return InitComponent(Instance, Instance->ClassType(), RootAncestor);
  std::vector<TComponent*> loaded;
  gGlobalLoaded = &loaded;
  bool result;
  try {
    result = InitComponent(Instance, Instance->ClassType(), RootAncestor);
  } catch (...) {
    gGlobalLoaded = nullptr;
    for (TComponent* c : loaded) TReader::EndLoading(c);
    throw;
  }
  // Cleared before the calls, because the list is local and a Loaded that reads another
  // description needs to start its own.
  gGlobalLoaded = nullptr;
  for (TComponent* c : loaded) TReader::CallLoaded(c);
  return result;
}

}  // namespace gui
