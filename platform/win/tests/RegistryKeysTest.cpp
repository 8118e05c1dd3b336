// The in-memory registry: keys made, opened and closed by path, values written and read in
// both widths, and the error codes of what is not there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/registry/Registry.h"

namespace win {
namespace {

// The tests share one registry, which is emptied before and after each of them, so that no key
// leaks from one test into the next. Keys are made by path below a root and opened again through
// the root or through a parent's handle, with names matched regardless of case. Values go in as
// UTF-16 text or as a number and are read through the wide and narrow calls. Sizes are in bytes
// and, for text, include the terminating zero.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { ClearRegistry(); }
  void TearDown() override { ClearRegistry(); }

  // Makes `path` below HKEY_CLASSES_ROOT with a text value.
  void Seed(const WCHAR* path, const WCHAR* name, const std::u16string& text) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD((text.size() + 1) * 2)),
              0);
    RegCloseKey(key);
  }
};

TEST_F(RegistryTest, KeysOpenByPathWhateverTheCase) {
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"txtfile", 0, MAXIMUM_ALLOWED, &key), LONG(ERROR_FILE_NOT_FOUND));
  // A failed open leaves no usable handle behind: the key reads as zero.
  EXPECT_EQ(key, 0u);
  DWORD disposition = 0;
  // One call makes both levels of the path, and the parent can then be opened on its own below.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"txtfile\\CurVer", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            &disposition),
            0);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Closing gives up the handle, not the key, which is opened again further down.
  EXPECT_EQ(RegCloseKey(key), 0);
  EXPECT_EQ(RegCloseKey(key), LONG(ERROR_INVALID_HANDLE));  // closed once only

  HKEY parent = 0, child = 0, same = 0;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "TXTFILE", 0, MAXIMUM_ALLOWED, &parent), 0);
  EXPECT_EQ(RegOpenKeyW(parent, u"curver", &child), 0);
  EXPECT_EQ(RegOpenKeyExW(parent, u"", 0, MAXIMUM_ALLOWED, &same), 0);  // a second handle of it
  EXPECT_NE(same, parent);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"txtfile", 0, MAXIMUM_ALLOWED, &key), LONG(ERROR_FILE_NOT_FOUND));
  // This value is neither a root nor an open handle, which is reported differently from a path
  // that is not found.
  EXPECT_EQ(RegOpenKeyExW(0x1234, u"x", 0, MAXIMUM_ALLOWED, &key), LONG(ERROR_INVALID_HANDLE));
  for (HKEY k : {parent, child, same}) EXPECT_EQ(RegCloseKey(k), 0);
}

TEST_F(RegistryTest, ValuesAnswerTheirBytesOrTheSizeTheyNeed) {
  Seed(u".txt", nullptr, u"txtfile");
  Seed(u".txt", u"Content Type", u"text/plain");
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".txt", 0, KEY_READ, &key), 0);

  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size), 0);  // the size only
  EXPECT_EQ(type, REG_SZ);
  // Seven characters and the terminator, two bytes each.
  EXPECT_EQ(size, 16u);
  WCHAR small[3];
  // Six bytes cannot hold sixteen: the call fails but stores the size it needs, so a caller can
  // retry with a larger buffer.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            LONG(ERROR_MORE_DATA));
  EXPECT_EQ(size, 16u);
  WCHAR text[32];
  // The size goes in as the room available and comes out as the bytes of the value, so it must be
  // set again before each read.
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExW(key, u"content type", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), 0);
  EXPECT_EQ(std::u16string(text), u"text/plain");
  char narrow[32];
  size = sizeof narrow;
  ASSERT_EQ(RegQueryValueExA(key, "Content Type", nullptr, &type, reinterpret_cast<BYTE*>(narrow), &size), 0);
  EXPECT_EQ(std::string(narrow), "text/plain");
  // Ten characters and a terminator at one byte each, where the stored wide text takes 22.
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(RegQueryValueExW(key, u"missing", nullptr, nullptr, nullptr, &size), LONG(ERROR_FILE_NOT_FOUND));

  const DWORD number = 42;
  ASSERT_EQ(RegSetValueExW(key, u"Shell Icon Size", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), 0);
  DWORD read = 0;
  size = 4;
  // Only text is converted between the widths; a number comes back through the narrow call as the
  // same four bytes.
  ASSERT_EQ(RegQueryValueExA(key, "shell icon size", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(read, 42u);
  RegCloseKey(key);

  // The default value of a subkey by path; a key without one has an empty text.
  LONG bytes = sizeof text;
  ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u".txt", text, &bytes), 0);
  EXPECT_EQ(std::u16string(text), u"txtfile");
  // Gives the subkey a named value but no default one, so the key exists and the query below
  // succeeds.
  Seed(u"empty\\sub", u"named", u"x");
  bytes = sizeof text;
  ASSERT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u"empty\\sub", text, &bytes), 0);
  EXPECT_EQ(std::u16string(text), u"");
  // Just the terminator, a single 16-bit zero.
  EXPECT_EQ(bytes, 2);
  EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, u"nothing", text, &bytes), LONG(ERROR_FILE_NOT_FOUND));

  ClearRegistry();
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".txt", 0, KEY_READ, &key), LONG(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace win
