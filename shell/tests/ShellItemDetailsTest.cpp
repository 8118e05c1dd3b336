// What shell items tell of themselves: attributes, find-data letters, the display names,
// type texts, sizes and their texts, times and the detail columns.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/win/com/TaskMemory.h"
#include "shell/ShellNames.h"
#include "shell/WideStrings.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
using testing::CountFolderOf;
namespace fs = std::filesystem;

using ShellItemDetailsTest = testing::ShellUserTest;

// Sets the length with ftruncate alone, so even the 5 GiB row of SizesAndTheirTexts is made
// without writing its bytes. O_TRUNC empties a file of that name first. The checks are EXPECTs
// because gtest's ASSERTs need a function that returns void; the path comes back even if a step
// failed.
std::string Sized(const gui::testing::TempDir& tree, const std::string& name, off_t size) {
  const std::string path = tree / name;
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ftruncate(fd, size), 0);  // sparse: no blocks are written
  close(fd);
  return path;
}

TEST_F(ShellItemDetailsTest, AttributesOfFoldersFilesAndLinks) {
  fs::create_directories(Tree / "dir/inner");
  Tree.Write("file.txt", "x");
  Tree.Write(".hidden", "x");
  // The target is relative, so it is resolved from the link's own directory and means the tree's
  // "dir". The item reports the link and its target together, which is why that row expects
  // folder, link and subfolder all true.
  fs::create_symlink("dir", Tree / "link");
  struct Case {
    const char* name;
    bool folder, link, hidden, stream, subfolder;
  } cases[] = {
      {"dir", true, false, false, false, true},
      {"file.txt", false, false, false, true, false},
      {".hidden", false, false, true, true, false},
      {"link", true, true, false, false, true},
  };
  // Each row makes its own item, so no cached answer from one name can reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TNamespace> ns(Item(Tree / c.name));
    EXPECT_TRUE(ns->IsFileSystem());
    EXPECT_EQ(ns->IsFolder(), c.folder);
    EXPECT_EQ(ns->IsFileSysAncestor(), c.folder);
    EXPECT_EQ(ns->IsLink(), c.link);
    EXPECT_EQ(ns->IsHidden(), c.hidden);
    EXPECT_EQ(ns->HasSubFolder(), c.subfolder);
    // One bit answers for three names.
    EXPECT_EQ(ns->IsStream(), c.stream);
    EXPECT_EQ(ns->HasStorage(), c.stream);
    EXPECT_EQ(ns->CanMoniker(), c.stream);
    EXPECT_TRUE(ns->CanCopy());
    EXPECT_TRUE(ns->CanDelete());
    EXPECT_TRUE(ns->CanRename());
    EXPECT_FALSE(ns->IsBrowsable());
    EXPECT_FALSE(ns->IsRemovable());
    EXPECT_FALSE(ns->OnRemovableMedia());
    EXPECT_TRUE(ns->IsValid());
    // Several bits at once answer true only when every one is there.
    EXPECT_EQ(ns->TestAttributes(SFGAO_FOLDER | SFGAO_FILESYSTEM, false, false), c.folder);
    EXPECT_TRUE(ns->TestAttributes(SFGAO_FILESYSTEM, false, true));
  }
  // A null list with a null parent stands for the desktop, which is a folder without being part of
  // the file system.
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  EXPECT_TRUE(desktop->IsFolder());
  EXPECT_FALSE(desktop->IsFileSystem());
  EXPECT_EQ(desktop->FindData(), nullptr);  // the desktop has no find data
  EXPECT_TRUE(desktop->IsValid());
}

// Attributes are asked of the parent folder, so the counting folder is put on the parent namespace
// and not on the item. With Refuse set each test must answer false instead of failing.
TEST_F(ShellItemDetailsTest, AFailingFolderGrantsNothingAndTheAnswerIsKept) {
  Tree.Write("f", "x");
  std::unique_ptr<TNamespace> ns(Item(Tree / "f"));
  ComPtr<testing::CountingFolder> parent = CountFolderOf(ns->ParentNamespace());
  parent->Refuse = true;
  EXPECT_FALSE(ns->IsFolder());
  EXPECT_FALSE(ns->CanDelete());
  EXPECT_FALSE(ns->CanRename());
  EXPECT_FALSE(ns->IsFileSystem());
  EXPECT_FALSE(ns->HasPropSheet());
  // Zero asks for no bit, so no missing attribute can be behind this false answer.
  EXPECT_FALSE(ns->TestAttributes(0, false, false));
  EXPECT_FALSE(ns->IsValid());
  // Taken after the refused calls and before the repeated ones. If the count is still the same
  // below, the four answers came from the cache, although the folder would now grant them.
  const int asked = parent->AttributeCalls;
  // Cached as false: the folder is not asked again for the cached four.
  parent->Refuse = false;
  EXPECT_FALSE(ns->IsFolder());
  EXPECT_FALSE(ns->CanDelete());
  EXPECT_FALSE(ns->CanRename());
  EXPECT_FALSE(ns->IsFileSystem());
  EXPECT_EQ(parent->AttributeCalls, asked);
  // This has to follow the count check: it goes to the folder again and would spoil the
  // comparison.
  EXPECT_TRUE(ns->HasPropSheet());  // uncached: asked afresh

  // A vanished item is no longer valid.
  std::unique_ptr<TNamespace> gone(Item(Tree / "f"));
  // Item raises an error for a path that does not exist, so the item is made first and its file
  // removed afterwards.
  fs::remove(Tree / "f");
  EXPECT_FALSE(gone->IsValid());
}

// A leading dot counts as hidden: ".dot" gives u"AH", and in lower case u"ah". A directory has no
// letters at all and is known by IsDirectoryFile.
TEST_F(ShellItemDetailsTest, FindDataLettersAndTheFallbackToTheFileSystem) {
  fs::create_directories(Tree / "d");
  Tree.Write("plain", "x");
  Tree.Write(".dot", "x");
  // This link points to a file, so it is a reparse point but no directory.
  fs::create_symlink("plain", Tree / "ln");
  struct Case {
    const char* name;
    // The letters as AttributesText gives them. The expectation for AttributeLetters(false) is
    // derived from the same field by lower-casing it.
    const char16_t* upper;
    bool directory, reparse;
  } cases[] = {
      {"plain", u"A", false, false},
      {".dot", u"AH", false, false},
      {"ln", u"A", false, true},
      {"d", u"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TNamespace> ns(Item(Tree / c.name));
    EXPECT_EQ(ns->AttributesText(), c.upper);
    EXPECT_EQ(ns->AttributeLetters(false), LowerCaseW(c.upper));
    EXPECT_EQ(ns->IsDirectoryFile(), c.directory);
    EXPECT_EQ(ns->IsReparsePointFile(), c.reparse);
    EXPECT_FALSE(ns->IsCompressedFile());
    EXPECT_FALSE(ns->IsSparseFile());
    EXPECT_EQ(ns->FindDataFileName(), Wide(c.name));
    // The short name is the whole name in upper case, not cut to eight and three characters:
    // "plain" gives "PLAIN" and ".dot" gives ".DOT".
    EXPECT_EQ(ns->ShortFileName(), UpperCaseW(Wide(c.name)));
  }
}

// Only the two parsing forms without "InFolder" give the full path; the other eight give the bare
// name with its extension. The space in the folder and the non-ASCII letters in the file name must
// come through the conversion to UTF-16 unchanged.
TEST_F(ShellItemDetailsTest, TheTenDisplayNames) {
  fs::create_directories(Tree / "a b");
  const std::string path = Tree.Write("a b/Ünï.txt", "x");
  std::unique_ptr<TNamespace> ns(Item(path));
  const std::u16string full = Wide(path), name = u"Ünï.txt";
  const std::pair<std::u16string (TNamespace::*)(), std::u16string> cases[] = {
      {&TNamespace::DisplayNameForAddressBar, name},
      {&TNamespace::DisplayNameForAddressBarInFolder, name},
      {&TNamespace::DisplayNameForEditing, name},
      {&TNamespace::DisplayNameForEditingInFolder, name},
      {&TNamespace::DisplayNameForParsing, full},
      {&TNamespace::DisplayNameForParsingInFolder, name},
      {&TNamespace::DisplayNameInFolder, name},
      {&TNamespace::DisplayNameNormal, name},
      {&TNamespace::DisplayNameForParsingAddress, full},
      {&TNamespace::DisplayNameForParsingAddressInFolder, name},
  };
  // unique_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
  for (const auto& [get, expected] : cases) EXPECT_EQ((ns.get()->*get)(), expected);
  EXPECT_EQ(ns->FileExtension(), u".txt");

  // The desktop names itself, but parses as the folder behind it.
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  const std::u16string behind = Wide(Tree / "home/Desktop");
  const std::pair<std::u16string (TNamespace::*)(), std::u16string> onTheDesktop[] = {
      {&TNamespace::DisplayNameForAddressBar, u"Desktop"},
      {&TNamespace::DisplayNameForEditing, u"Desktop"},
      {&TNamespace::DisplayNameInFolder, u"Desktop"},
      {&TNamespace::DisplayNameNormal, u"Desktop"},
      {&TNamespace::DisplayNameForParsing, behind},
      {&TNamespace::DisplayNameForParsingInFolder, u"Desktop"},  // the folder behind it is named so too
  };
  for (const auto& [get, expected] : onTheDesktop) EXPECT_EQ((desktop.get()->*get)(), expected);
}

// The text is the last extension in upper case followed by " File": "a.tar.GZ" gives ".GZ File".
// Without an extension only " File" is left, with its leading space. Folders have a fixed text.
TEST_F(ShellItemDetailsTest, TypeTexts) {
  fs::create_directories(Tree / "folder");
  // The files are empty, so the type can come from the name alone.
  for (const char* name : {"readme.xyz", "noext", "a.tar.GZ"}) Tree.Write(name, "");
  const std::pair<const char*, const char16_t*> cases[] = {
      {"readme.xyz", u".XYZ File"}, {"noext", u" File"}, {"a.tar.GZ", u".GZ File"}, {"folder", u"File Folder"}};
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    std::unique_ptr<TNamespace> ns(Item(Tree / name));
    EXPECT_EQ(ns->FileTypeText(), type);
    // Asked twice on purpose: a text kept from the first call must equal the one first worked out.
    EXPECT_EQ(ns->FileTypeText(), type);
  }
}

TEST_F(ShellItemDetailsTest, SizesAndTheirTexts) {
  struct Case {
    // In bytes. The last row is 5 * 2^30 = 5,368,709,120, which needs more than 32 bits; a size
    // cut to 32 bits would read 1,073,741,824. The cast to off_t comes before the shift because 5
    // << 30 does not fit an int.
    off_t size;
    // Both texts group digits in threes. The KB text rounds up and is never below one: 0, 100 and
    // 1,023 bytes all give "1 KB", and 5,368,709,120 / 1,024 gives "5,242,880 KB".
    const char16_t *text, *kb;
  } cases[] = {
      {0, u"0", u"1 KB"},          {100, u"100", u"1 KB"},     {1023, u"1,023", u"1 KB"},
      {1024, u"1,024", u"1 KB"},   {2048, u"2,048", u"2 KB"},
      {off_t(5) << 30, u"5,368,709,120", u"5,242,880 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The size is part of the name ("s1023"), so each row has a file of its own.
    std::unique_ptr<TNamespace> ns(Item(Sized(Tree, "s" + std::to_string(c.size), c.size)));
    EXPECT_EQ(ns->FileSize(), int64_t(c.size));
    EXPECT_EQ(ns->SizeText(), c.text);
    EXPECT_EQ(ns->SizeKBText(), c.kb);
    // Whole clusters of the file system that holds it: never less than the size.
    const std::u16string onDisk = ns->SizeOnDiskText();
    // The cluster size depends on the file system the tests run on, so no exact text can be
    // expected here.
    EXPECT_FALSE(onDisk.empty());
  }
  // A folder has no size texts, and they are not cached.
  std::unique_ptr<TNamespace> folder(Item(Tree / "home"));
  EXPECT_EQ(folder->SizeText(), u"");
  EXPECT_EQ(folder->SizeKBText(), u"");
  EXPECT_EQ(folder->SizeOnDiskText(), u"");
  // The cv constants are bit positions in CacheValid, hence the 64-bit shifts. Both bits must be
  // clear: an empty answer for a folder is not recorded as a valid text.
  EXPECT_FALSE(folder->ShellCache().CacheValid & ((1ull << cvSizeText) | (1ull << cvSizeKBText)));
  Tree.Write("home/one", "12345");
  // The five bytes of home/one are the whole sum. A fixture that put other data where this call
  // counts would change the number.
  EXPECT_EQ(folder->FolderSize(false, true), 5);

  // Names that would be patterns to a directory search still name only themselves.
  Tree.Write("q?", std::string(10, 'x'));
  // Read as a pattern, "q?" would match "q!" as well. The different lengths, 10 and 20, show which
  // file was really found.
  Tree.Write("q!", std::string(20, 'x'));
  std::unique_ptr<TNamespace> question(Item(Tree / "q?")), bang(Item(Tree / "q!"));
  EXPECT_EQ(question->FileSize(), 10);
  EXPECT_EQ(bang->FileSize(), 20);
}

// The C library takes up a changed TZ at tzset, so each env.Set of the zone is followed by it
// before a time is turned into text.
TEST_F(ShellItemDetailsTest, TimesInTheLocalZone) {
  env.Set("TZ", "UTC");
  tzset();
  const std::string path = Tree.Write("dated", "x");
  // Sets access and write time to the same whole second. The ASSERT inside leaves only the lambda,
  // not the test, when it fails.
  const auto touch = [&](time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  touch(1614834367);  // 2021-03-04 05:06:07 UTC
  std::unique_ptr<TNamespace> ns(Item(path));
  EXPECT_EQ(ns->LastWriteTimeText(), u"2021-03-04 05:06:07");
  EXPECT_EQ(ns->LastAccessTimeText(), u"2021-03-04 05:06:07");
  // utimensat cannot set a creation time, so the test asks only that there is one.
  EXPECT_FALSE(ns->CreationTimeText().empty());
  // The expected value is the day plus the part of the day: 05:06:07 is 18,367 of 86,400 seconds,
  // about 0.2126. EXPECT_DOUBLE_EQ allows for rounding in that sum.
  EXPECT_DOUBLE_EQ(ns->LastWriteDateTime(), gui::EncodeDate(2021, 3, 4) + gui::EncodeTime(5, 6, 7, 0));
  EXPECT_TRUE(FileTimeIsSet(ns->LastWriteFileTime()));

  // Exactly midnight shows the date alone; the text is re-read only after a refresh.
  touch(1614816000);
  // The file already has its new time, 18,367 seconds earlier, yet the item still gives the text
  // it kept.
  EXPECT_EQ(ns->LastWriteTimeText(), u"2021-03-04 05:06:07");
  ns->InvalidateNamespace(true);
  EXPECT_EQ(ns->LastWriteTimeText(), u"2021-03-04");

  // In a POSIX TZ value the offset is what must be added to local time to reach UTC, so the minus
  // sign means east. Midnight UTC becomes 02:00:00, which is no longer midnight and so shows its
  // time. A new item is needed, since the first has cached its text.
  env.Set("TZ", "UTC-2");  // two hours east
  tzset();
  std::unique_ptr<TNamespace> east(Item(path));
  EXPECT_EQ(east->LastWriteTimeText(), u"2021-03-04 02:00:00");
  // The zone belongs to the whole process, so it is put back to UTC for whatever runs next.
  env.Set("TZ", "UTC");
  tzset();

  // A zero time counts as not set, and one of all ones lies beyond what can be shown. Both give an
  // empty text, and the latter gives 0 as a date, instead of an error.
  EXPECT_EQ(FileTimeToLocalText(FILETIME{}), u"");
  EXPECT_EQ(FileTimeToLocalText(FILETIME{0xFFFFFFFF, 0xFFFFFFFF}), u"");
  EXPECT_EQ(FileTimeToLocalDateTime(FILETIME{0xFFFFFFFF, 0xFFFFFFFF}), 0);
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  EXPECT_EQ(desktop->LastWriteTimeText(), u"");
  EXPECT_FALSE(FileTimeIsSet(desktop->CreationFileTime()));
}

TEST_F(ShellItemDetailsTest, TheBuiltInColumns) {
  env.Set("TZ", "UTC");
  tzset();
  fs::create_directories(Tree / "d");
  // 3,000 bytes are 2.93 KB, which the Size column rounds up to "3 KB".
  const std::string path = Tree.Write("d/notes.xyz", std::string(3000, 'x'));
  const timespec times[2] = {{1614834367, 0}, {1614834367, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::unique_ptr<TNamespace> file(Item(path)), folder(Item(Tree / "d"));

  // A folder whose view describes no columns gets the five built-in ones.
  EXPECT_EQ(folder->ColumnCount(), 5);
  // Titles are asked of the folder that shows the columns, while texts, states and alignments are
  // asked of an item inside it.
  const char16_t* titles[] = {u"Name", u"Size", u"Type", u"Modified", u"Attributes"};
  const char16_t* texts[] = {u"notes.xyz", u"3 KB", u".XYZ File", u"2021-03-04 05:06:07", u"A"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(folder->ColumnTitle(i), titles[i]);
    EXPECT_EQ(file->ColumnText(i), texts[i]);
    // Built-in columns carry no type bits, unlike those a folder describes in
    // ColumnsAFolderDescribes.
    EXPECT_EQ(file->ColumnState(i), csOnByDefault);
    EXPECT_EQ(file->ColumnAlignment(i), 0);
  }
  EXPECT_EQ(file->VisibleColumnIndexes(), (TVisibleColumnIndexArray{0, 1, 2, 3, 4}));
  EXPECT_EQ(folder->ColumnTitle(5), u"");  // valid only below the count
  // The built-in titles answer outside their range too: above the five the title is "Custom",
  // below zero it is that of the first column. The built-in text past the end is empty.
  EXPECT_EQ(file->BuiltInColumnTitle(9), u"Custom");
  EXPECT_EQ(file->BuiltInColumnTitle(-1), u"Name");
  EXPECT_EQ(file->BuiltInColumnText(5), u"");
  EXPECT_EQ(folder->BuiltInColumnText(2), u"File Folder");

  // Outside the parent's columns nothing is answered and nothing cached.
  for (int index : {-1, 5, 40}) {
    EXPECT_EQ(file->ColumnState(index), 0);
    EXPECT_EQ(file->ColumnText(index), u"");
    EXPECT_FALSE(file->DetailsMarkA(index));
    // Setting a mark out of range must be ignored. Were it stored, index 40 would make the cache
    // grow, and the size check after the loop would no longer find 5.
    file->SetDetailsMarkB(index);
  }
  EXPECT_EQ(file->ShellCache().Data.DetailsOfCache.size(), 5u);
  // The two marks are separate, so setting A in column 2 must leave B clear. Clearing the details
  // cache drops the marks, and the text is then fetched anew.
  file->SetDetailsMarkA(2);
  EXPECT_TRUE(file->DetailsMarkA(2));
  EXPECT_FALSE(file->DetailsMarkB(2));
  file->ClearDetailsCache(true);
  EXPECT_FALSE(file->DetailsMarkA(2));
  EXPECT_EQ(file->ColumnText(0), u"notes.xyz");
}

// A folder that describes its own columns: titles, alignments and states, and for each item
// the text of its name in every column (or a failure where the text is missing).
class DescribingFolder : public testing::ForwardingFolder<IShellFolder2> {
public:
  // The format and state are handed out just as given, so a test can pass a value the item does
  // not know, such as the 7 of the "Hidden" column.
  struct Column {
    std::u16string title;
    int fmt;
    SHCOLSTATEF state;
  };
  DescribingFolder(ComPtr<IShellFolder> inner, std::vector<Column> columns)
      : ForwardingFolder(std::move(inner)), FColumns(std::move(columns)) {}
  // Keyed by the item's in-folder name, one entry per column. A nullopt entry, a row that is too
  // short or a name that is not in the map all make the call for that text fail. A row must not be
  // longer than the column list, as GetDetailsEx indexes FColumns after checking only the row.
  std::map<std::u16string, std::vector<std::optional<std::u16string>>> texts;
  // Counts the GetDetailsOf calls, titles and failures included, but not those of GetDetailsEx.
  int detailCalls = 0;

  HRESULT GetDefaultColumnState(UINT column, SHCOLSTATEF* flags) override {
    // IShellFolder2 has no call that returns the number of columns, so a refusal past the end is
    // what shows a caller where they stop.
    if (column >= FColumns.size()) return E_INVALIDARG;
    *flags = FColumns[column].state;
    return S_OK;
  }
  // The column number itself serves as the property id, which GetDetailsEx reads back as an index.
  HRESULT MapColumnToSCID(UINT column, SHCOLUMNID* scid) override {
    if (column >= FColumns.size()) return E_INVALIDARG;
    *scid = {GUID_NULL, column};
    return S_OK;
  }
  HRESULT GetDetailsEx(PCUITEMID_CHILD pidl, const SHCOLUMNID* scid, VARIANT* value) override {
    const std::optional<std::u16string> text = Text(pidl, int(scid->pid));
    if (!text) return E_FAIL;
    if (FColumns[scid->pid].state & SHCOLSTATE_TYPE_STR) {
      value->vt = VT_BSTR;
      value->bstrVal = Copy(*text);
    } else {
      // An integer column answers with the length of its text, so "one" becomes 3. The result
      // differs from what GetDetailsOf gives, and a test can tell which of the two was asked.
      value->vt = VT_I8;
      value->llVal = int64_t(text->size());
    }
    return S_OK;
  }
  // By the interface's convention a null item asks for the column's title instead of an item's
  // text.
  HRESULT GetDetailsOf(PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* details) override {
    ++detailCalls;
    if (column >= FColumns.size()) return E_INVALIDARG;
    const std::optional<std::u16string> text = pidl ? Text(pidl, int(column)) : FColumns[column].title;
    if (!text) return E_FAIL;
    details->fmt = FColumns[column].fmt;
    details->str.uType = STRRET_WSTR;
    // The receiver of a STRRET_WSTR frees the string with CoTaskMemFree, so each call hands out a
    // fresh copy and never a pointer into FColumns or texts.
    details->str.pOleStr = Copy(*text);
    return S_OK;
  }

private:
  std::optional<std::u16string> Text(PCUITEMID_CHILD pidl, int column) {
    STRRET name{};
    if (FAILED(FInner->GetDisplayNameOf(pidl, SHGDN_INFOLDER, &name))) return std::nullopt;
    const auto found = texts.find(StrRetToWide(name, nullptr));
    // The cast turns a negative column into a huge number, so one comparison refuses both ends.
    if (found == texts.end() || size_t(column) >= found->second.size()) return std::nullopt;
    return found->second[size_t(column)];
  }
  static WCHAR* Copy(const std::u16string& text) {
    // One WCHAR more than the text for the terminator, and counted in bytes: "one" takes (3 + 1) *
    // 2 = 8.
    auto* copy = static_cast<WCHAR*>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
  }
  std::vector<Column> FColumns;
};

TEST_F(ShellItemDetailsTest, ColumnsAFolderDescribes) {
  fs::create_directories(Tree / "d");
  Tree.Write("d/item", "x");
  std::unique_ptr<TNamespace> item(Item(Tree / "d/item"));
  // Borrowed: the parent belongs to the item and lives no longer than it does.
  TNamespace* folder = item->ParentNamespace();
  ComPtr<DescribingFolder> described(new DescribingFolder(
      folder->ShellFolderIntf(), {{u"Name", LVCFMT_LEFT, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
                                  {u"Length", LVCFMT_RIGHT, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
                                  {u"Hidden", 7, SHCOLSTATE_TYPE_STR | SHCOLSTATE_HIDDEN | SHCOLSTATE_SLOW},
                                  {u"", LVCFMT_CENTER, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT}}));
  described->texts[u"item"] = {u"item", u"one", std::nullopt, u"centre"};
  // A file's own folder is the one that holds it.
  TNamespaceAccess::SetShellFolder(folder, described.Get());
  TNamespaceAccess::SetShellFolder(item.get(), described.Get());

  EXPECT_EQ(folder->ColumnCount(), 4);
  EXPECT_EQ(folder->ColumnTitle(1), u"Length");
  EXPECT_EQ(item->ColumnAlignment(1), LVCFMT_RIGHT);
  EXPECT_EQ(item->ColumnAlignment(2), 0);  // an unknown alignment is left
  EXPECT_EQ(item->ColumnAlignment(3), LVCFMT_CENTER);
  // SHCOLSTATE_TYPE_DATE is 3, which is the text type (1) and the integer type (2) together. Both
  // kinds of column therefore share a bit with it, and csDate is expected beside their own type.
  EXPECT_EQ(item->ColumnState(0), csText | csDate | csOnByDefault);
  EXPECT_EQ(item->ColumnState(1), csInteger | csDate | csOnByDefault);
  EXPECT_EQ(item->ColumnState(2), csText | csDate | csSlow | csHidden);
  // Shown are the columns on by default that have a title.
  EXPECT_EQ(item->VisibleColumnIndexes(), (TVisibleColumnIndexArray{0, 1}));

  EXPECT_EQ(item->ColumnText(0), u"item");
  EXPECT_EQ(item->ColumnText(1), u"one");
  // The folder fails column 2: the built-in text of that column (the type) stands in.
  EXPECT_EQ(item->ColumnText(2), u" File");
  // Taken after the failing column 2, since failed calls are counted too.
  const int asked = described->detailCalls;
  EXPECT_EQ(item->ColumnText(1), u"one");  // cached
  EXPECT_EQ(described->detailCalls, asked);

  EXPECT_EQ(item->ColumnTextEx(0), u"item");
  // Through GetDetailsOf the same column reads "one"; the 3 shows that ColumnTextEx took the typed
  // value of GetDetailsEx.
  EXPECT_EQ(item->ColumnTextEx(1), u"3");  // an integer column, as decimal text
  EXPECT_EQ(item->ColumnTextEx(2), u" File");

  // A folder whose interface counts no columns has none, not the built-in five.
  std::unique_ptr<TNamespace> empty(Item(Tree / "d"));
  // With an empty list even column 0 is refused, so the count ends at once.
  ComPtr<DescribingFolder> none(new DescribingFolder(empty->ShellFolderIntf(), {}));
  TNamespaceAccess::SetShellFolder(empty.get(), none.Get());
  EXPECT_EQ(empty->ColumnCount(), 0);
  EXPECT_EQ(empty->ColumnTitle(0), u"");
}

}  // namespace
}  // namespace shell
