/*
 * Tests the module table behind LoadLibrary and GetProcAddress: how names match, how loads are
 * counted, which errors lookups give and what happens to handles when a registration changes.
 * Tests that need a module of their own register one as fake, load it and call its functions
 * through the addresses looked up. Registering makes a name loadable; loading gives a counted
 * handle that keeps the exports it was loaded with until its last FreeLibrary.
 */
#include "platform/win/kernel/Modules.h"

#include <gtest/gtest.h>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/SystemInfo.h"

namespace win {
namespace {

// The two functions return different numbers, so a call through a looked-up address tells which
// registration it came from.
int Answer() { return 42; }
int OtherAnswer() { return 7; }

class ModulesTest : public ::testing::Test {
protected:
  // Registrations are not tied to a fixture object, so without this the next test could load this
  // one's module.
  void TearDown() override { UnregisterModule("fake"); }
};

TEST_F(ModulesTest, SystemLibrariesLoadUnderAnySpellingOfTheirName) {
  for (const char* name : {"kernel32.dll", "KERNEL32.DLL", "Kernel32", "user32.dll", "msimg32.dll"}) {
    HMODULE module = LoadLibraryA(name);
    EXPECT_NE(module, nullptr) << name;
    EXPECT_TRUE(FreeLibrary(module)) << name;
  }
}

TEST_F(ModulesTest, AbsentLibraryFailsToLoadEveryTime) {
  // The second round checks that a failed load leaves nothing behind that would let a later one
  // succeed or change its error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("DWMAPI.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST_F(ModulesTest, BindsTheSystemsOptionalFunctions) {
  HMODULE kernel = LoadLibraryA("kernel32.dll");
  auto isWow64 = reinterpret_cast<BOOL (*)(HANDLE, BOOL*)>(GetProcAddress(kernel, "IsWow64Process"));
  ASSERT_NE(isWow64, nullptr);
  // Starts as TRUE so that the FALSE expected below must have been written by the call.
  BOOL wow64 = TRUE;
  EXPECT_TRUE(isWow64(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
  EXPECT_FALSE(isWow64(GetCurrentProcess(), nullptr));
  FreeLibrary(kernel);
  HMODULE user = LoadLibraryA("user32.dll");
  EXPECT_NE(GetProcAddress(user, "UpdateLayeredWindow"), nullptr);
  EXPECT_NE(GetProcAddress(user, "SetLayeredWindowAttributes"), nullptr);
  FreeLibrary(user);
  // The low byte is the major version and the next byte the minor one, so 0x0106 reads as 6.1.
  EXPECT_EQ(GetVersion() & 0xFFFF, 0x0106u);
}

TEST_F(ModulesTest, MissingFunctionsAndBadHandlesGiveNull) {
  RegisterModule("fake.dll", {Export("Answer", &Answer)});
  HMODULE module = LoadLibraryA("fake.dll");
  ASSERT_NE(module, nullptr);
  const struct {
    HMODULE module;
    const char* name;
    DWORD error;
  } cases[] = {
      {module, "answer", ERROR_PROC_NOT_FOUND},  // names of functions keep their case
      {module, "Missing", ERROR_PROC_NOT_FOUND},
      {module, nullptr, ERROR_PROC_NOT_FOUND},
      {module, reinterpret_cast<const char*>(uintptr_t(1)), ERROR_PROC_NOT_FOUND},  // an ordinal
      {nullptr, "Answer", ERROR_INVALID_HANDLE},
      {reinterpret_cast<HMODULE>(uintptr_t(0x12345)), "Answer", ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    // Cleared each time, so an error left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  FreeLibrary(module);
}

TEST_F(ModulesTest, LoadsAreCountedUntilTheLastFree) {
  RegisterModule("fake", {Export("Answer", &Answer)});
  HMODULE first = LoadLibraryA("fake");
  HMODULE second = LoadLibraryA("FAKE.DLL");
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetModuleHandleA("fake.dll"), first);
  // Two loads gave one handle with a count of two. The first free leaves it usable; the second
  // ends it, and from then on lookups and a third free fail.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(second, "Answer"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetProcAddress(second, "Answer"), nullptr);
  EXPECT_EQ(GetModuleHandleA("fake"), nullptr);
  EXPECT_FALSE(FreeLibrary(second));
}

TEST_F(ModulesTest, ReplacingOrRemovingARegistrationLeavesLoadedHandlesIntact) {
  RegisterModule("fake", {Export("Answer", &Answer)});
  HMODULE old = LoadLibraryA("fake");
  // Registering the name again does not alter the module already loaded: old still answers 42,
  // while the next load gets a new handle that answers 7.
  RegisterModule("fake", {Export("Answer", &OtherAnswer)});
  HMODULE fresh = LoadLibraryA("fake");
  EXPECT_NE(old, fresh);
  EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(old, "Answer"))(), 42);
  EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(fresh, "Answer"))(), 7);
  UnregisterModule("fake");
  EXPECT_EQ(LoadLibraryA("fake"), nullptr);
  EXPECT_NE(GetProcAddress(fresh, "Answer"), nullptr);
  FreeLibrary(old);
  FreeLibrary(fresh);
}

}  // namespace
}  // namespace win
