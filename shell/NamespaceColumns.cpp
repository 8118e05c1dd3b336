/*
 * Supplies the columns of a details view: their number, titles, alignment, state and texts. Titles
 * and texts are asked of IShellFolder2 first and of IShellDetails second, with built-in columns as
 * a last resort. States and texts are kept in one record per column, sized by the parent's column
 * count. DetailsRecord is the way to a record, because it checks the index and sizes the cache
 * first; after ClearDetailsCache the next access builds the records anew.
 */
#include <string>

#include "platform/win/kernel/Volumes.h"
#include "shell/CommonResources.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/ShellNames.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

constexpr int kMaxColumns = 1000;

// Critical-error boxes stay away while shell extensions are asked about unready media.
class TNoErrorBoxes {
public:
  // The error mode belongs to the whole process, so the mode that SetErrorMode returns is kept and
  // put back.
  TNoErrorBoxes() : FOld(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~TNoErrorBoxes() { SetErrorMode(FOld); }

private:
  UINT FOld;
};

// The title or text of a column from either column interface; nothing when it fails.
template <class I>
std::optional<SHELLDETAILS> DetailsOf(I* details, PCUITEMID_CHILD pidl, int column) {
  if (!details) return std::nullopt;
  SHELLDETAILS d{};
  // A shell extension that throws is treated like one that fails, so callers have one kind of
  // failure to handle.
  try {
    if (FAILED(details->GetDetailsOf(pidl, UINT(column), &d))) return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
  return d;
}

// Columns are counted by asking for titles, with a null item, until one is refused. A folder that
// answers for 0 to 4 and fails at 5 has 5 columns.
template <class I>
int CountColumns(I* details) {
  int n = 0;
  try {
    for (std::optional<SHELLDETAILS> d; n < kMaxColumns && (d = DetailsOf(details, nullptr, n)); ++n)
      StrRetToWide(d->str, nullptr);  // frees the title
  } catch (...) {
  }
  // A folder that still answers at the limit is taken as one that never refuses, and counts as
  // having no columns: 999 stays 999, but 1000 becomes 0.
  return n == kMaxColumns ? 0 : n;
}

uint8_t MapColumnState(SHCOLSTATEF state) {
  uint8_t bits = 0;
  if (state & 0x1) bits |= csText;
  if (state & 0x2) bits |= csInteger;
  if (state & 0x3) bits |= csDate;
  if (state & SHCOLSTATE_ONBYDEFAULT) bits |= csOnByDefault;
  if (state & SHCOLSTATE_SLOW) bits |= csSlow;
  if (state & SHCOLSTATE_EXTENDED) bits |= csExtended;
  if (state & SHCOLSTATE_SECONDARYUI) bits |= csSecondaryUI;
  if (state & SHCOLSTATE_HIDDEN) bits |= csHidden;
  return bits;
}

std::u16string VariantText(const VARIANT& value) {
  switch (value.vt) {
    case VT_BSTR: return value.bstrVal ? std::u16string(value.bstrVal) : std::u16string();
    case VT_I4: return AnsiToWide(std::to_string(value.lVal));
    case VT_UI4: return AnsiToWide(std::to_string(value.ulVal));
    case VT_I8: return AnsiToWide(std::to_string(value.llVal));
    case VT_UI8: return AnsiToWide(std::to_string(value.ullVal));
    case VT_R8: return AnsiToWide(std::to_string(value.dblVal));
    default: return {};
  }
}

// A VT_R8 value loses its fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
std::optional<int64_t> VariantInteger(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4: return value.lVal;
    case VT_UI4: return value.ulVal;
    case VT_I8: return value.llVal;
    case VT_UI8: return int64_t(value.ullVal);
    case VT_R8: return int64_t(value.dblVal);
    default: return std::nullopt;
  }
}

}  // namespace

// IShellDetails is asked only when IShellFolder2 gave no columns. The built-in count is used only
// if the folder has neither interface; one that is there but lists nothing leaves 0. The result is
// kept, 0 included.
int TNamespace::ColumnCount() {
  if (Valid(cvColumnCount)) return FShellCache.Data.ColumnCount;
  ComPtr<IShellFolder2> folder2 = ShellFolder2Intf();
  int count = folder2 ? CountColumns(folder2.Get()) : 0;
  ComPtr<IShellDetails> details;
  if (count == 0) {
    details = ShellDetailsIntf();
    if (details) count = CountColumns(details.Get());
  }
  if (count == 0 && !folder2 && !details) count = BuiltInColumnCountValue;
  FShellCache.Data.ColumnCount = count;
  SetValid(cvColumnCount);
  return count;
}

bool TNamespace::IsValidColumn(int Index) { return Index >= 0 && Index < ColumnCount(); }

bool TNamespace::IsColumnValidForParent(int Index) {
  TNamespace* parent = ParentNamespace();
  return parent && parent->IsValidColumn(Index);
}

std::u16string TNamespace::ColumnTitle(int Index) {
  if (!IsValidColumn(Index)) return {};
  std::optional<SHELLDETAILS> d = DetailsOf(ShellFolder2Intf().Get(), nullptr, Index);
  if (!d) d = DetailsOf(ShellDetailsIntf().Get(), nullptr, Index);
  return d ? StrRetToWide(d->str, nullptr) : BuiltInColumnTitle(Index);
}

uint8_t TNamespace::ColumnAlignment(int Index) {
  if (!IsColumnValidForParent(Index)) return 0;
  std::optional<SHELLDETAILS> d = DetailsOf(ShellFolder2Intf().Get(), nullptr, Index);
  if (!d) d = DetailsOf(ShellDetailsIntf().Get(), nullptr, Index);
  if (!d) return 0;
  // The title is not wanted here, but converting it frees the string that came with the details.
  StrRetToWide(d->str, nullptr);
  return d->fmt == LVCFMT_RIGHT || d->fmt == LVCFMT_CENTER ? uint8_t(d->fmt) : 0;
}

// Null means the parent has no such column. The pointer leads into the vector and is good only
// until the records are next resized or assigned.
TDetailsOfCacheRec* TNamespace::DetailsRecord(int Index) {
  if (!IsColumnValidForParent(Index)) return nullptr;
  EnsureDetailsCache();
  // The parent may count more columns than when the cache was sized.
  std::vector<TDetailsOfCacheRec>& cache = FShellCache.Data.DetailsOfCache;
  if (size_t(Index) >= cache.size()) cache.resize(size_t(Index) + 1);
  return &cache[size_t(Index)];
}

uint8_t TNamespace::ColumnState(int Index) {
  TDetailsOfCacheRec* found = DetailsRecord(Index);
  if (!found) return 0;
  TDetailsOfCacheRec& rec = *found;
  if (!(rec.Flags & TDetailsOfCacheRec::StateCached)) {
    SHCOLSTATEF state = 0;
    ComPtr<IShellFolder2> folder2 = ShellFolder2Intf();
    // A folder that gives no state gets csOnByDefault, and this answer is cached like a real one.
    rec.State = folder2 && SUCCEEDED(folder2->GetDefaultColumnState(UINT(Index), &state)) ? MapColumnState(state)
                                                                                          : csOnByDefault;
    rec.Flags |= TDetailsOfCacheRec::StateCached;
  }
  return rec.State;
}

std::u16string TNamespace::ColumnText(int Index) {
  if (!IsColumnValidForParent(Index)) return {};
  TNoErrorBoxes quiet;
  TNamespace* parent = ParentNamespace();
  if (IsDesktop()) return {};
  TDetailsOfCacheRec& rec = *DetailsRecord(Index);
  if (rec.Flags & TDetailsOfCacheRec::TextCached) return rec.Text;
  // The name is stored in the record but not marked as cached, so each call takes it from
  // DisplayNameInFolder again.
  if (Index == 0) {
    rec.Text = DisplayNameInFolder();
    return rec.Text;
  }
  std::u16string text;
  ComPtr<IShellFolder2> folder2 = ParentShellFolder2Intf();
  ComPtr<IShellDetails> details = ParentShellDetailsIntf();
  // If both interfaces fail, built-in text is used when the folder has IShellFolder2 or neither of
  // the two; with IShellDetails alone the text stays empty. The outcome is cached either way, so a
  // failed column is not asked again until the cache is cleared.
  if (std::optional<SHELLDETAILS> d = DetailsOf(folder2.Get(), FRelativePIDL, Index))
    text = StrRetToWide(d->str, FRelativePIDL);
  else if (std::optional<SHELLDETAILS> d2 = DetailsOf(details.Get(), FRelativePIDL, Index))
    text = StrRetToWide(d2->str, FRelativePIDL);
  else if (folder2 || !details)
    text = BuiltInColumnText(Index);
  rec.Flags |= TDetailsOfCacheRec::TextCached;
  // The drives folder shows sizes and types for drives only.
  if (parent->IsMyComputer() && Index >= 2 && !IsDriveRootW(DisplayNameForParsing())) text.clear();
  rec.Text = text;
  return text;
}

// Asks for the column's typed value by its column id instead of a finished string, and caches
// nothing. If the folder gives no value, the built-in text is returned.
std::u16string TNamespace::ColumnTextEx(int Index) {
  ComPtr<IShellFolder2> folder2 = ParentShellFolder2Intf();
  if (!folder2) return {};
  TNamespace* parent = ParentNamespace();
  const uint8_t state = parent ? parent->ColumnState(Index) : 0;
  SHCOLUMNID scid{};
  VARIANT value;
  if (FAILED(folder2->MapColumnToSCID(UINT(Index), &scid)) || FAILED(folder2->GetDetailsEx(FRelativePIDL, &scid, &value)))
    return BuiltInColumnText(Index);
  std::u16string text;
  if (state & csText)
    text = VariantText(value);
  else if (state & csInteger)
    if (std::optional<int64_t> n = VariantInteger(value)) text = AnsiToWide(std::to_string(*n));
  // The text has been copied by now, so a string owned by the value can be freed.
  VariantClear(&value);
  return text;
}

TVisibleColumnIndexArray TNamespace::VisibleColumnIndexes() {
  TVisibleColumnIndexArray indexes;
  TNamespace* parent = ParentNamespace();
  const int count = parent ? parent->ColumnCount() : 0;
  for (int i = 0; i < count; ++i)
    if ((ColumnState(i) & csOnByDefault) && !ColumnTitle(i).empty()) indexes.push_back(i);
  return indexes;
}

std::u16string TNamespace::BuiltInColumnTitle(int Index) {
  if (Index == -1) Index = 0;
  return Index >= 0 && Index < int(STR_COLUMN_TITLES.size()) ? STR_COLUMN_TITLES[size_t(Index)] : std::u16string();
}

std::u16string TNamespace::BuiltInColumnText(int Index) {
  switch (Index) {
    case -1:
    case 0: return DisplayNameInFolder();
    case 1: return SizeKBText();
    case 2: {
      const WIN32_FIND_DATAW* data = FindData();
      const bool realFile = data && data->cFileName[0] != 0 && data->cFileName[0] != 8 && IsFileSystem();
      return realFile ? FileTypeText() : STR_SYSTEMFOLDER;
    }
    case 3: return LastWriteTimeText();
    case 4: return AttributesText();
    default: return {};
  }
}

// The assignment blanks the existing records, marks and texts included, so the valid bit must keep
// it from running on each access. Without a parent there are no records.
void TNamespace::EnsureDetailsCache() {
  if (Valid(cvDetailsCacheSized)) return;
  TNamespace* parent = ParentNamespace();
  FShellCache.Data.DetailsOfCache.assign(size_t(parent ? parent->ColumnCount() : 0), TDetailsOfCacheRec{});
  SetValid(cvDetailsCacheSized);
}

// Zeroing the flags drops MarkA and MarkB as well. Texts spared by ClearTexts last only until the
// next access to a record, which blanks them because the sized bit is off. Column 0 shows the name
// in the folder, so that bit is cleared too; the column count stays.
void TNamespace::ClearDetailsCache(bool ClearTexts) {
  for (TDetailsOfCacheRec& rec : FShellCache.Data.DetailsOfCache) {
    rec.Flags = 0;
    if (ClearTexts) rec.Text.clear();
  }
  SetValid(cvDetailsCacheSized, false);
  SetValid(cvInFolderName, false);
}

// Even reading a mark may size the cache. A column the parent does not have reads as unmarked, and
// setting its mark does nothing.
bool TNamespace::DetailsMarkA(int Index) {
  const TDetailsOfCacheRec* rec = DetailsRecord(Index);
  return rec && (rec->Flags & TDetailsOfCacheRec::MarkA);
}

bool TNamespace::DetailsMarkB(int Index) {
  const TDetailsOfCacheRec* rec = DetailsRecord(Index);
  return rec && (rec->Flags & TDetailsOfCacheRec::MarkB);
}

void TNamespace::SetDetailsMarkA(int Index) {
  if (TDetailsOfCacheRec* rec = DetailsRecord(Index)) rec->Flags |= TDetailsOfCacheRec::MarkA;
}

void TNamespace::SetDetailsMarkB(int Index) {
  if (TDetailsOfCacheRec* rec = DetailsRecord(Index)) rec->Flags |= TDetailsOfCacheRec::MarkB;
}

}  // namespace shell
