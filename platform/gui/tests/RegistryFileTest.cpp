/*
 * Exercises TRegistry against a real store file, from key paths through typed values to two
 * instances open at once. The fixture points XDG_CONFIG_HOME at a temporary directory before each
 * test body runs, so a TRegistry must be created inside the body to use that directory. Values are
 * written through one instance and read back through another, which shows that they pass through
 * the shared store.
 */
#include "platform/gui/streams/RegistryFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/gui/tests/ExpectRaises.h"
#include "platform/win/tests/TempDir.h"

namespace gui {
namespace {

using testing::ExpectRaises;

class RegistryKeys : public ::testing::Test {
protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", FDir.Path().c_str(), 1); }
  testing::TempDir FDir;
};

TEST_F(RegistryKeys, KeysAreCreatedOpenedAndListed) {
  EXPECT_EQ(TRegistry::StoreFileName(), FDir / "quorvex/registry.ini");
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.OpenKey("Software\\Quorvex", false));
  // The failed open above left nothing behind, not even the parent key.
  EXPECT_FALSE(reg.KeyExists("\\Software"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvex\\Finder", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvex\\Finder");
  EXPECT_TRUE(reg.KeyExists("\\software"));
  EXPECT_TRUE(reg.OpenKey("Options", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvex\\Finder\\Options");
  reg.CloseKey();
  // With no key open, a path without a leading backslash starts at the root key.
  EXPECT_TRUE(reg.OpenKey("Software\\Quorvex\\About", true));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvex", false));
  TStringList names;
  reg.GetKeyNames(&names);
  // Finder was created first, so key names are not listed in creation order.
  EXPECT_EQ(names.CommaText(), "About,Finder");
  EXPECT_FALSE(reg.OpenKey("a\\\\b", true));
  EXPECT_FALSE(reg.KeyExists(" padded"));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists("Software"));
  EXPECT_THROW(reg.SetRootKey(42), ERegistryException);
}

TEST_F(RegistryKeys, ValuesKeepTheirTypeAndText) {
  // Holds characters that an ini file could take for syntax, plus outer spaces that trimming would
  // lose.
  const std::string tricky = "  a=b\\c\n[x];@  ";
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Q", true));
    reg.WriteString("Path", "/home/user/pics");
    reg.WriteString("Tricky", tricky);
    reg.WriteString("", "default");
    reg.WriteInteger("Count", -12);
    reg.WriteInteger("Flag", 1);
    reg.WriteString("=odd name ", "x");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Q"));
  EXPECT_EQ(reg.ReadString("path"), "/home/user/pics");
  EXPECT_EQ(reg.ReadString("Tricky"), tricky);
  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_EQ(reg.ReadString("=odd name "), "x");
  EXPECT_EQ(reg.ReadInteger("Count"), -12);
  EXPECT_TRUE(reg.ReadBool("Flag"));
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_TRUE(reg.ValueExists("COUNT"));
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(names.Count(), 6);
  // Value names keep the order of writing: the unnamed value was the third of six, hence index 2.
  EXPECT_EQ(names.Strings(2), "");
  ExpectRaises<ERegistryException>([&] { reg.ReadInteger("Path"); }, "Invalid data type for 'Path'");
  ExpectRaises<ERegistryException>([&] { reg.ReadString("Count"); }, "Invalid data type for 'Count'");
  ExpectRaises<ERegistryException>([&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'");
  ExpectRaises<ERegistryException>([&] { reg.WriteString("Path", "x"); }, "Failed to set data for 'Path'");
  EXPECT_FALSE(reg.DeleteValue("Path"));  // read-only

  // Reopening with OpenKey lifts the read-only access, so the same DeleteValue now succeeds, but
  // only once.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Q", false));
  EXPECT_TRUE(reg.DeleteValue("Path"));
  EXPECT_FALSE(reg.DeleteValue("Path"));
  EXPECT_FALSE(reg.ValueExists("Path"));
}

TEST_F(RegistryKeys, InstancesSeeEachOthersChanges) {
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey("\\K", true));
  ASSERT_TRUE(b.OpenKey("\\K", false));
  a.WriteInteger("One", 1);
  // b opened the key before One existed, so writing back what it saw then would drop One.
  b.WriteInteger("Two", 2);  // does not lose One
  ASSERT_TRUE(a.OpenKey("\\K", false));
  EXPECT_EQ(a.ReadInteger("One"), 1);
  EXPECT_EQ(a.ReadInteger("Two"), 2);
}

}  // namespace
}  // namespace gui
