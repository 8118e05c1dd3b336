#pragma once
// Object streaming in the text form of form descriptions:
//
//   object Form1: TForm1
//     Caption = 'Quorvex'
//     Font.Style = [fsBold]
//     OnClick = FormClick
//     Items.Strings = (
//       'one'
//       'two')
//     Columns = <
//       item
//         Width = 400
//       end>
//     Data = {
//       0A0B0C}
//     object Button1: TButton
//       Left = 8
//     end
//   end
//
// TReader builds components from it through their published properties (TypInfo.h) and the
// values their DefineProperties declare; TWriter writes the properties that differ from their
// defaults (or from an ancestor's), in declaration order, and the children after them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/gui/streams/Parser.h"
#include "platform/gui/streams/Streams.h"

namespace gui {

class TCollection;
class TReader;
class TWriter;

enum TValueType : uint8_t {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary,
  vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64
};

using TReaderProc = TEvent<void(TReader* Reader)>;
using TWriterProc = TEvent<void(TWriter* Writer)>;
using TStreamProc = TEvent<void(TStream& Stream)>;

class TFiler : public TObject {
  QUORVEX_CLASS(TFiler, TObject)

public:
  explicit TFiler(TStream& Stream) : FStream(Stream) {}

  TComponent* Root() const noexcept { return FRoot; }
  // The component whose owned components references are named against.
  TComponent* LookupRoot() const noexcept { return FLookupRoot; }
  // While writing a descendant: the ancestor's object that corresponds to the one being
  // written; nullptr otherwise.
  TPersistent* Ancestor() const noexcept { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }

  // A value stored under Name that is not a published property. The reader calls ReadData
  // when the description holds Name; the writer calls WriteData (after writing the name) when
  // HasData is set.
  virtual void DefineProperty(std::string_view Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) = 0;
  // The same for bytes, stored as a {hex} block.
  virtual void DefineBinaryProperty(std::string_view Name, TStreamProc ReadData, TStreamProc WriteData,
                                    bool HasData) = 0;

protected:
  TStream& FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
};

class TReader : public TFiler {
  QUORVEX_CLASS(TReader, TFiler)

public:
  // Reads the text from the stream's position on; after a whole object the stream stands just
  // past it.
  explicit TReader(TStream& Stream);
  ~TReader() override;

  // Reads a whole description into Root, or into a new component of the stored class (which
  // must be registered) when Root is nil. References are resolved and Loaded is called on every
  // component read once all of it is in. On failure every component this read created is freed
  // and the ones it filled in leave the loading state.
  TComponent* ReadRootComponent(TComponent* Root);
  // One nested object: a new component owned by Owner() (or the existing one an "inherited"
  // header names), its parent component set to Parent().
  TComponent* ReadComponent(TComponent* Component);
  // Instance's properties and nested objects up to its "end" (TComponent::ReadState).
  void ReadData(TComponent* Instance);

  TComponent* Owner() const noexcept { return FOwner; }
  TComponent* Parent() const noexcept { return FParent; }
  // The name of the property being read, as a DefineProperty reader sees it.
  const std::string& PropName() const noexcept { return FPropName; }

  // Values, for DefineProperty readers. A value of another type raises EReadError "Invalid
  // property value".
  TValueType NextValue();
  // NextValue, and steps into a list, set or collection (past its opening bracket) or past
  // the end of a list; other values stay to be read.
  TValueType ReadValue();
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  int32_t ReadInteger();
  int64_t ReadInt64();
  double ReadFloat();
  bool ReadBoolean();
  char ReadChar();
  std::string ReadString();
  std::u16string ReadWideString();
  std::string ReadIdent();
  // After ReadValue gave vaSet: the next element name, or an empty string at the set's end.
  std::string ReadStr();
  // A set of the given set type, as bits.
  int64_t ReadSet(const TTypeInfo* SetType);
  // Replaces the items of Collection with the ones stored.
  void ReadCollection(TCollection* Collection);
  void SkipValue();

  void DefineProperty(std::string_view Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;

private:
  struct THeader {
    bool Inherited = false;
    bool Inline = false;  // a frame placed here, which reads its own description first
    std::string Name;
    std::string ClassName;
  };
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    std::string Name;
    std::string Path;
  };
  class TDepthGuard;
  friend bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);

  static void EndLoading(TComponent* Component) { Component->FComponentState -= {csLoading, csReading}; }
  static void CallLoaded(TComponent* Component) { Component->Loaded(); }
  TParser& Parser();
  void Next() { Parser().NextToken(); }
  THeader ReadHeader();
  TClass FindComponentClass(std::string_view ClassName) const;
  std::string FindUniqueName(TComponent* Root, std::string_view Name) const;
  bool AtObjectEnd();
  void ReadProperty(TPersistent* Instance);
  void ReadPropValue(TPersistent* Instance, const TPropInfo* Prop);
  void ReadClassValue(TPersistent* Instance, const TPropInfo* Prop);
  char32_t ReadCharCode();
  void SkipProperty();
  void ResolveFixups();
  void Unwind();
  [[noreturn]] static void InvalidValue();

  std::string FText;
  int64_t FStart = 0;
  std::unique_ptr<TParser> FParser;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::string FInstanceName;
  std::string FPathPrefix;
  std::string FCurrentPath;
  std::string FPropName;
  bool FPropHandled = false;
  bool FErrorWrapped = false;
  int FDepth = 0;
  std::vector<TComponent*> FCreated;
  std::vector<TComponent*> FLoaded;
  std::vector<TFixup> FFixups;
};

class TWriter : public TFiler {
  QUORVEX_CLASS(TWriter, TFiler)

public:
  explicit TWriter(TStream& Stream) : TFiler(Stream) {}
  // Writes what is left in the buffer, ignoring failures: call FlushBuffer to see them.
  ~TWriter() override;

  void WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }
  // Root's description with the properties that differ from Ancestor's (an instance of Root's
  // ancestor form); components the ancestor has get "inherited" headers.
  void WriteDescendent(TComponent* Root, TComponent* Ancestor);
  // One nested object (the child procedure of TComponent::GetChildren).
  void WriteComponent(TComponent* Component);
  // Instance's properties and children (TComponent::WriteState).
  void WriteData(TComponent* Instance);
  // WriteData for a component placed inline (a frame on a form): what differs from Ancestor,
  // a fresh instance of its class, with its own components as "inherited" ones.
  void WriteInlineData(TComponent* Instance, TComponent* Ancestor);
  void FlushBuffer();

  // The prefix written before property names ("Font." while a sub-object is written).
  const std::string& PropPath() const noexcept { return FPropPath; }
  void SetPropPath(std::string Value) { FPropPath = std::move(Value); }

  // Values, for DefineProperty writers.
  void WriteInteger(int64_t Value);
  void WriteFloat(double Value);
  void WriteBoolean(bool Value);
  void WriteChar(char Value);
  void WriteString(std::string_view Value);
  void WriteWideString(std::u16string_view Value);
  void WriteIdent(std::string_view Ident);
  void WriteListBegin();
  void WriteListEnd();
  void WriteCollection(TCollection* Value);

  void DefineProperty(std::string_view Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;

private:
  void NewLine(int Indent);
  void BeginValue();
  void WritePropName(std::string_view Name);
  void WriteObject(TComponent* Component);
  void WriteProperties(TPersistent* Instance);
  void WriteProperty(TPersistent* Instance, const TPropInfo* Prop);
  void WriteOrdValue(const TPropInfo* Prop, int64_t Value);
  void WriteObjectProp(TPersistent* Instance, const TPropInfo* Prop);
  void WriteLiteral(const std::vector<std::string>& Pieces);
  void WriteBinary(const std::vector<uint8_t>& Data);
  std::string ReferenceName(const TComponent* Component, const TComponent* Root) const;
  std::string CollectionText(TCollection* Value, TComponent* LookupRoot);

  std::string FBuffer;
  std::string FPropPath;
  TComponent* FRootAncestor = nullptr;
  int FIndent = 0;
  int FPropIndent = 0;
  int FListLevel = 0;
  bool FAtStart = true;
};

// Reads the form description stored as resource ResName (RT_RCDATA, any resource module)
// into Instance, or a new component when Instance is nil. EResNotFound "Resource %s not found"
// when there is none.
TComponent* ReadComponentRes(std::string_view ResName, TComponent* Instance);
// Reads into Instance the descriptions of its class and of its ancestors below RootAncestor,
// each stored under its class name, ancestors' first; false when none is stored.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);

}  // namespace gui
