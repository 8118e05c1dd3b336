// Directory searches by name: wildcards in every name that holds them, an entry bearing the
// very name first, the order of a folder's entries, and single entries by name.
#include "platform/win/kernel/FindFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/TempDir.h"

namespace win {
namespace {

using gui::testing::TempDir;

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  return names;
}

TEST(FindFileTest, LiteralNamesBeforeWildcards) {
  TempDir dir;
  dir.Write("b.txt", "12345");
  dir.Write("A.txt", "1");
  dir.Write("star*.txt", "literal");
  dir.Write("c", "");
  dir.Write("*.*", "");
  dir.Write("?.txt", "");
  std::filesystem::create_directory(dir / "Sub");
  const struct {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.txt", {"?.txt", "A.txt", "b.txt", "star*.txt"}},
      // An entry of that very name first, then every other match.
      {"*.*", {"*.*", ".", "..", "?.txt", "A.txt", "b.txt", "c", "star*.txt", "Sub"}},
      {"?.txt", {"?.txt", "A.txt", "b.txt"}},
      {"star*.txt", {"star*.txt"}},
      {"?.TXT", {"?.txt", "A.txt", "b.txt"}},
      {"B*", {"b.txt"}},
      {"b.txt", {"b.txt"}},
      {"missing", {}},
      {"missing*", {}},
      {"Sub", {"Sub"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(dir / c.pattern), c.names) << c.pattern;
  EXPECT_TRUE(Names("/").empty());
  EXPECT_TRUE(Names(dir.Path() + "/").empty());
  EXPECT_TRUE(Names(dir / "nofolder/*.*").empty());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileExW(PosixPathToWide(dir / "b.txt").c_str(), FindExInfoStandard, &data,
                                   FindExSearchNameMatch, nullptr, 0);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"b.txt");
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE);
  FindClose(search);
  EXPECT_FALSE(FindClose(search));
  EXPECT_FALSE(FindNextFileW(search, &data));
}

// An entry a search finds but cannot read (its path is longer than the system takes) fails
// that call with its error, so a caller adding up a folder knows it missed one; the search
// goes on after it.
TEST(FindFileTest, AnEntryThatCannotBeReadIsAnErrorNotASilentGap) {
  TempDir dir;
  testing::DeepFolders chain(dir.Path());
  chain.WriteAtEveryLevel("f", 3);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((chain.LastNamed() + "/*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::string> seen = {data.cFileName};
  std::vector<DWORD> errors;
  for (int call = 0; call < 5; ++call) {
    if (FindNextFileA(search, &data)) {
      seen.push_back(data.cFileName);
      continue;
    }
    errors.push_back(GetLastError());
    if (errors.back() == ERROR_NO_MORE_FILES) break;
  }
  FindClose(search);
  EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "f"}));
  EXPECT_EQ(errors, (std::vector<DWORD>{ERROR_FILENAME_EXCED_RANGE, ERROR_NO_MORE_FILES}));
  EXPECT_EQ(FindFirstFileA((chain.LastNamed() + "/" + chain.Below() + "/*").c_str(), &data),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST(FindFileTest, AttributesAndFolders) {
  TempDir dir;
  dir.Write(".hidden", "");
  EXPECT_EQ(GetFileAttributesA((dir / ".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesW(u"/") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(CreateDirectoryW(PosixPathToWide(dir / "New").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA((dir / "New").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectoryA((dir / "no/such").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA((dir / "New").c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace
}  // namespace win
