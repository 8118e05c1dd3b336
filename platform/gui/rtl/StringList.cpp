/*
 * Keeps lists of strings with an attached object each. TStrings builds its text, stream, delimited
 * and name=value forms on a few primitives such as Count, Get, Insert and Delete, which a
 * descendant supplies; TStringList does so with a vector and, when sorted, finds positions by
 * binary search. Changes in TStringList run between Changing and Changed, which raise the events
 * only while no update is open. BeginUpdate and EndUpdate nest, so a bulk operation notifies once
 * before its first change and once after its last.
 */
#include "platform/gui/rtl/StringList.h"

#include <algorithm>
#include <numeric>

#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Filer.h"

namespace gui {

namespace {

constexpr const char* kIndexError = "List index out of bounds (%d)";
constexpr const char* kSortedError = "Operation not allowed on sorted list";
constexpr const char* kDuplicateError = "String list does not allow duplicates";

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

void TStrings::Error(const char* Message, int Data) { throw EStringListError(Message, {Data}); }

// Closes the update on an exception as well; otherwise the count would stay above zero and the
// list would raise no more change events.
template <class Body>
void TStrings::WithUpdate(Body body) {
  BeginUpdate();
  try {
    body();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TStrings::Add(std::string_view S) {
  const int index = Count();
  Insert(index, S);
  return index;
}

// Uses the index Add returns rather than Count() - 1, since an overridden Add may place the string
// elsewhere.
int TStrings::AddObject(std::string_view S, TObject* AObject) {
  const int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  WithUpdate([&] {
    // The count is read before the first addition, so the loop ends even when Strings is this same
    // list.
    for (int i = 0, n = Strings->Count(); i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  });
}

void TStrings::InsertObject(int Index, std::string_view S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// Replaces by deleting and inserting again, so the object has to be fetched before Delete drops
// it. TStringList overrides this to write in place.
void TStrings::Put(int Index, std::string_view S) {
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::DefineProperties(TFiler* Filer) {
  const auto* ancestor = dynamic_cast<const TStrings*>(Filer->Ancestor());
  // With an ancestor the strings are stored only when the text differs from the ancestor's;
  // without one, only when the list is not empty. Objects play no part in this.
  const bool hasData = ancestor ? Text() != ancestor->Text() : Count() > 0;
  Filer->DefineProperty("Strings", Bind(this, &TStrings::ReadData), Bind(this, &TStrings::WriteData), hasData);
}

void TStrings::ReadData(TReader* Reader) {
  WithUpdate([&] {
    // The strings read replace the present ones instead of being added to them.
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
    Reader->ReadListEnd();
  });
}

void TStrings::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int i = 0, n = Count(); i < n; ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}

// The base class has no room for objects: reading gives nullptr and writing is ignored.
// Descendants that store objects override both.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

int TStrings::CompareStrings(std::string_view S1, std::string_view S2) const { return AnsiCompareText(S1, S2); }

void TStrings::SetUpdateState(bool) {}

void TStrings::BeginUpdate() {
  // The state is set before the count rises because TStringList answers with Changing, which is
  // silent unless the count is zero. EndUpdate lowers the count first for the same reason.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // A surplus call is ignored, so the count cannot go negative.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Exchange(int Index1, int Index2) {
  WithUpdate([&] {
    // The first string and object are saved because the next lines overwrite them at Index1.
    const std::string s1 = Get(Index1);
    TObject* o1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s1);
    PutObject(Index2, o1);
  });
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // The target is checked before anything is deleted, so a bad NewIndex cannot lose the item.
  if (NewIndex < 0 || NewIndex >= Count()) Error(kIndexError, NewIndex);
  const std::string s = Get(CurIndex);
  TObject* object = GetObject(CurIndex);
  WithUpdate([&] {
    Delete(CurIndex);
    // NewIndex is the final position, counted after the removal: moving 0 to 2 in a, b, c leaves
    // b, c and inserts a at 2, giving b, c, a.
    InsertObject(NewIndex, s, object);
  });
}

// A linear search that returns the first match; what counts as equal is decided by the virtual
// CompareStrings.
int TStrings::IndexOf(std::string_view S) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

void TStrings::Assign(const TPersistent* Source) {
  const auto* source = dynamic_cast<const TStrings*>(Source);
  if (!source) return inherited::Assign(Source);
  // Without this test Clear would empty the source as well when a list is assigned to itself.
  if (source == this) return;
  WithUpdate([&] {
    Clear();
    FDelimiter = source->FDelimiter;
    FQuoteChar = source->FQuoteChar;
    AddStrings(source);
  });
}

// The last string gets a line break too, so a trailing empty string survives a round trip through
// SetText. A string that itself contains a line break comes back as several.
std::string TStrings::Text() const {
  std::string text;
  for (int i = 0, n = Count(); i < n; ++i) text.append(Get(i)).append(sLineBreak);
  return text;
}

void TStrings::SetText(std::string_view Value) {
  WithUpdate([&] {
    Clear();
    ForEachLine(Value, [&](std::string_view line) { Add(line); });
  });
}

void TStrings::LoadFromStream(TStream& Stream) {
  // Loads from the current position, not from the start; a position beyond the end counts as
  // nothing left.
  const int64_t size = std::max<int64_t>(Stream.Size() - Stream.Position(), 0);
  std::string text(size_t(size), '\0');
  // Read may deliver fewer bytes than asked for, and the unfilled zeros must not end up in the
  // text.
  text.resize(size_t(Stream.Read(text.data(), size)));
  // A leading UTF-8 byte order mark is skipped so that it does not become part of the first
  // string. SaveToStream does not write one.
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  SetText(std::string_view(text).substr(text.starts_with(bom) ? bom.size() : 0));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStrings::SaveToStream(TStream& Stream) const {
  const std::string text = Text();
  Stream.WriteBuffer(text.data(), int64_t(text.size()));
}

void TStrings::SaveToFile(const std::string& FileName) const {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream);
}

std::string TStrings::JoinDelimited(char delimiter, char quote) const {
  const int n = Count();
  // A single empty string is written as a pair of quotes, because an empty text stands for an
  // empty list. Two empty strings need no quotes: the delimiter between them tells them apart.
  if (n == 1 && Get(0).empty()) return std::string(2, quote);
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string s = Get(i);
    const bool needsQuotes =
        std::any_of(s.begin(), s.end(), [&](char c) { return IsBlank(c) || c == quote || c == delimiter; });
    if (i > 0) text += delimiter;
    text += needsQuotes ? AnsiQuotedStr(s, quote) : s;
  }
  return text;
}

// Blanks separate strings just as the delimiter does, so with a comma as delimiter a b,c gives a,
// b and c. A string holding blanks must therefore be quoted, as JoinDelimited does.
void TStrings::SplitDelimited(std::string_view text, char delimiter, char quote) {
  WithUpdate([&] {
    Clear();
    text = SkipBlanks(text);
    while (!text.empty()) {
      if (text.front() == quote) {
        Add(AnsiExtractQuotedStr(text, quote));
      } else {
        // The end stays 0 when the text starts with the delimiter, which adds an empty string: ,,a
        // gives two empty strings and a.
        size_t end = 0;
        while (end < text.size() && !IsBlank(text[end]) && text[end] != delimiter) ++end;
        Add(text.substr(0, end));
        text.remove_prefix(end);
      }
      text = SkipBlanks(text);
      if (!text.empty() && text.front() == delimiter) {
        text = SkipBlanks(text.substr(1));
        if (text.empty()) Add("");  // a trailing delimiter ends with an empty string
      }
    }
  });
}

std::string TStrings::CommaText() const { return JoinDelimited(',', '"'); }
void TStrings::SetCommaText(std::string_view Value) { SplitDelimited(Value, ',', '"'); }
std::string TStrings::DelimitedText() const { return JoinDelimited(FDelimiter, FQuoteChar); }
void TStrings::SetDelimitedText(std::string_view Value) { SplitDelimited(Value, FDelimiter, FQuoteChar); }

// The first '=' divides name and value: a=b=c has the name a and the value b=c. A line without '='
// has neither.
std::string TStrings::Names(int Index) const {
  const std::string s = Get(Index);
  const size_t at = s.find('=');
  return at == std::string::npos ? std::string() : s.substr(0, at);
}

std::string TStrings::ValueFromIndex(int Index) const {
  const std::string s = Get(Index);
  const size_t at = s.find('=');
  return at == std::string::npos ? std::string() : s.substr(at + 1);
}

// An empty result means either that the name is absent or that its value is empty; IndexOfName
// tells them apart.
std::string TStrings::Values(std::string_view Name) const {
  const int index = IndexOfName(Name);
  return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(std::string_view Name, std::string_view Value) {
  const int index = IndexOfName(Name);
  // An empty value removes the line, so this method does not produce a line of the form name=.
  if (Value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const std::string line = std::string(Name) + "=" + std::string(Value);
  if (index < 0) Add(line);
  else Put(index, line);
}

int TStrings::IndexOfName(std::string_view Name) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    const std::string s = Get(i);
    const size_t at = s.find('=');
    // Lines without '=' are passed over, even when the whole line equals Name. Names are compared
    // by CompareStrings and so follow the list's case setting.
    if (at != std::string::npos && CompareStrings(std::string_view(s).substr(0, at), Name) == 0) return i;
  }
  return -1;
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error(kIndexError, Index);
}

void TStringList::CheckUnsorted() const {
  if (FSorted) Error(kSortedError, 0);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

int TStringList::Add(std::string_view S) { return AddObject(S, nullptr); }

int TStringList::AddObject(std::string_view S, TObject* AObject) {
  // For an unsorted list Find is not called and the index stays at the end. For a sorted one Find
  // sets it to the place where S belongs, whether or not S is there already.
  int index = Count();
  if (FSorted && Find(S, index)) {
    // The existing item is left as it is, so AObject is not stored.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(kDuplicateError, 0);
  }
  // Goes straight to InsertItem because InsertObject refuses sorted lists.
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, std::string_view S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, std::string_view S, TObject* AObject) {
  CheckUnsorted();
  // Index may equal Count(), which appends; CheckIndex would reject that.
  if (Index < 0 || Index > Count()) Error(kIndexError, Index);
  InsertItem(Index, S, AObject);
}

// Checks nothing itself: callers must pass an index in 0..Count() and, in a sorted list, one that
// keeps the order.
void TStringList::InsertItem(int Index, std::string_view S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{std::string(S), AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list changes nothing and raises no events.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckUnsorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  const auto at = [this](int i) { return FList.begin() + i; };
  // Rotating shifts the items in between by one place. In a, b, c, d, moving 0 to 2 gives b, c, a,
  // d, and moving 3 to 1 gives a, d, b, c.
  if (CurIndex < NewIndex) std::rotate(at(CurIndex), at(CurIndex + 1), at(NewIndex + 1));
  else std::rotate(at(NewIndex), at(CurIndex), at(CurIndex + 1));
  Changed();
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].FString;
}

void TStringList::Put(int Index, std::string_view S) {
  // New text could break the order Find depends on, so a sorted list refuses it. PutObject has no
  // such test because objects do not affect the order.
  CheckUnsorted();
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].FString = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].FObject;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].FObject = AObject;
  Changed();
}

int TStringList::CompareStrings(std::string_view S1, std::string_view S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// Binary search for the first item not less than S; the list must be ordered by CompareStrings.
// Looking for d in a, c, e tests c, then e, and ends with Index 2 and false, the place to insert
// d. An empty list gives 0 and false.
bool TStringList::Find(std::string_view S, int& Index) const {
  bool found = false;
  int low = 0, high = Count() - 1;
  while (low <= high) {
    const int i = low + (high - low) / 2;
    const int c = CompareStrings(FList[size_t(i)].FString, S);
    if (c < 0) {
      low = i + 1;
    } else {
      high = i - 1;
      if (c == 0) {
        found = true;
        // Where duplicates are not accepted one match is enough: low passes high and the loop
        // ends. With dupAccept the search goes on to the left until it reaches the first of the
        // equal items.
        if (FDuplicates != dupAccept) low = i;
      }
    }
  }
  Index = low;
  return found;
}

int TStringList::IndexOf(std::string_view S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

// After sorting, order holds old positions in their new sequence: c, a, b gives 1, 2, 0. The items
// move only once the comparisons are done, and equal ones keep their relative order.
template <class Less>
void TStringList::Reorder(Less less) {
  if (FList.size() < 2) return;
  // Sort positions, not items: a custom compare reads the list by index while it runs.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  Changing();
  std::stable_sort(order.begin(), order.end(), less);
  // A custom compare receives the list and could change its length; the positions would then no
  // longer fit, so the items are left where they are.
  if (order.size() == FList.size()) {
    std::vector<TStringItem> sorted;
    sorted.reserve(order.size());
    for (int i : order) sorted.push_back(std::move(FList[size_t(i)]));
    FList = std::move(sorted);
  }
  Changed();
}

void TStringList::Sort() {
  if (FSorted) return;
  Reorder([this](int a, int b) { return CompareStrings(FList[size_t(a)].FString, FList[size_t(b)].FString) < 0; });
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A sorted list stays in CompareStrings order, which Find needs, so a custom order is ignored.
  if (FSorted) return;
  Reorder([this, Compare](int a, int b) { return Compare(this, a, b) < 0; });
}

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  // Sort must run before the flag is set, since it returns at once on a sorted list. Duplicates
  // already present are kept. Switching the flag off leaves the order as it is.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  // A sorted list must follow the new order, or Find would search it wrongly.
  if (FSorted) {
    // The flag is cleared first because SetSorted(true) does nothing while it is still set.
    FSorted = false;
    SetSorted(true);
  }
}

}  // namespace gui
