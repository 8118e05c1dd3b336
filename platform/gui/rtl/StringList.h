#pragma once
// TStrings, the class library's abstract list of strings each carrying an object, and
// TStringList, its implementation with sorting, duplicate control and change events.
// A bad index raises EStringListError "List index out of bounds (<index>)".
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/streams/Streams.h"

namespace gui {

class TReader;
class TWriter;

// Text ends every line with the platform's line break; reading Text accepts CR, LF and CR LF.
inline constexpr std::string_view sLineBreak = "\n";

class TStrings : public TPersistent {
  QUORVEX_CLASS(TStrings, TPersistent)

public:
  virtual int Count() const = 0;
  std::string Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, std::string_view S) { Put(Index, S); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  // The index the string got.
  virtual int Add(std::string_view S);
  virtual int AddObject(std::string_view S, TObject* AObject);
  void AddStrings(const TStrings* Strings);
  virtual void Insert(int Index, std::string_view S) = 0;
  virtual void InsertObject(int Index, std::string_view S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  // Both indexes are checked before anything moves.
  virtual void Move(int CurIndex, int NewIndex);
  // The first string equal to S as CompareStrings sees it, or -1.
  virtual int IndexOf(std::string_view S) const;
  // Copies the strings, objects, Delimiter and QuoteChar of another TStrings.
  void Assign(const TPersistent* Source) override;

  // Change notifications are held back from the first BeginUpdate to the matching EndUpdate.
  void BeginUpdate();
  void EndUpdate();

  // Every string followed by sLineBreak. Setting splits at CR, LF and CR LF; a final line
  // break does not start another string.
  std::string Text() const;
  void SetText(std::string_view Value);
  // The strings separated by commas; one that is empty on its own, or holds blanks, commas
  // or quotes, is enclosed in double quotes with quotes doubled. Setting splits at commas and
  // at blanks outside quotes.
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  // As CommaText, with Delimiter and QuoteChar.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char Value) { FDelimiter = Value; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char Value) { FQuoteChar = Value; }

  // Replaces the strings with the Text read from the stream's position to its end (a
  // leading UTF-8 byte-order mark is skipped) or from the file.
  virtual void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  // Writes Text to the stream, or to the file it creates or truncates.
  virtual void SaveToStream(TStream& Stream) const;
  void SaveToFile(const std::string& FileName) const;

  // Strings of the form Name=Value. Names(i) is empty when string i has no '='.
  std::string Names(int Index) const;
  // The value of the first string whose name is Name, or empty.
  std::string Values(std::string_view Name) const;
  // Replaces the first Name=... string, adds one when there is none, deletes it for an empty
  // Value.
  void SetValues(std::string_view Name, std::string_view Value);
  // The part after the first '=' of string Index, empty when it has none.
  std::string ValueFromIndex(int Index) const;
  int IndexOfName(std::string_view Name) const;

protected:
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, std::string_view S);
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  // How strings match and sort: AnsiCompareText here.
  virtual int CompareStrings(std::string_view S1, std::string_view S2) const;
  // Called with true by the first BeginUpdate and with false by the last EndUpdate.
  virtual void SetUpdateState(bool Updating);
  int UpdateCount() const { return FUpdateCount; }
  [[noreturn]] static void Error(const char* Message, int Data);
  // Stores the strings as the list "Strings" in form descriptions.
  void DefineProperties(TFiler* Filer) override;

private:
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);
  // Runs body between BeginUpdate and EndUpdate, also when it raises.
  template <class Body>
  void WithUpdate(Body body);
  std::string JoinDelimited(char delimiter, char quote) const;
  void SplitDelimited(std::string_view text, char delimiter, char quote);

  int FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
};

class TStringList;
// Compares the strings at Index1 and Index2 of List; negative when the first comes first.
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
  QUORVEX_CLASS(TStringList, TStrings)

public:
  int Count() const override { return int(FList.size()); }
  // On a sorted list the string goes to its place; an equal string already there is kept
  // alone (dupIgnore, returning its index), joined (dupAccept) or refused (dupError raises
  // EStringListError "String list does not allow duplicates").
  int Add(std::string_view S) override;
  int AddObject(std::string_view S, TObject* AObject) override;
  // Insert, InsertObject, Move and setting Strings raise EStringListError "Operation not
  // allowed on sorted list" on a sorted list.
  void Insert(int Index, std::string_view S) override;
  void InsertObject(int Index, std::string_view S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(std::string_view S) const override;
  // Binary search of a sorted list: true when S is there, with Index at its first
  // occurrence; otherwise Index is where S would be inserted.
  virtual bool Find(std::string_view S, int& Index) const;
  // Stable sorts of an unsorted list (a sorted one is in order already).
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Sorted lists compare with AnsiCompareStr when set, AnsiCompareText otherwise (the default).
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  virtual void Changed();
  virtual void Changing();
  std::string Get(int Index) const override;
  void Put(int Index, std::string_view S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int CompareStrings(std::string_view S1, std::string_view S2) const override;
  void SetUpdateState(bool Updating) override;

private:
  struct TStringItem {
    std::string FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int Index) const;
  void CheckUnsorted() const;
  void InsertItem(int Index, std::string_view S, TObject* AObject);
  template <class Less>
  void Reorder(Less less);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
};

}  // namespace gui
