// The library's special folders per environment, its path tokens, start-up and shut-down,
// and the probe's item-list and token commands.
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemModules.h"
#include "platform/win/shell/FolderLocations.h"
#include "shell/PathRoutines.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

using StandardFoldersTest = testing::ShellUserTest;

// A missing folder becomes the text "(nil)", so a failed expectation prints something readable and
// no null pointer is followed. Other folders come back as POSIX paths that can be compared with
// paths in the tree.
std::string ParsingName(TNamespace* ns) { return ns ? WidePathToPosix(ns->DisplayNameForParsing()) : "(nil)"; }

TEST_F(StandardFoldersTest, FoldersFollowTheEnvironment) {
  EXPECT_TRUE(SpecialFolderDesktop->IsDesktop());
  EXPECT_EQ(ParsingName(SpecialFolderDesktopDirectory), Tree / "home/Desktop");
  EXPECT_EQ(ParsingName(SpecialFolderPersonal), Tree / "docs");
  EXPECT_EQ(ParsingName(SpecialFolderAppData), Tree / "config");
  EXPECT_EQ(ParsingName(SpecialFolderTemplates), Tree / "templates");
  // These folders have no counterpart in this environment, and their globals stay null, so code
  // using them has to check first.
  for (TNamespace* absent : {SpecialFolderGames, SpecialFolderRecycleBin, SpecialFolderDrives, SpecialFolderHistory,
                             SpecialFolderPrinters, SpecialFolderControlPanel, SpecialFolderNetwork,
                             SpecialFolderFavorites, SpecialFolderPrograms})
    EXPECT_EQ(absent, nullptr);

  // Without a desktop folder the desktop is home; without templates there are none; without
  // a documents folder it is home as well.
  fs::remove(Tree / "home/Desktop");
  // An empty optional removes the variable altogether, which is different from setting it to an
  // empty text.
  env.Set("XDG_TEMPLATES_DIR", std::nullopt);
  env.Set("XDG_DOCUMENTS_DIR", std::nullopt);
  env.Set("XDG_CONFIG_HOME", Tree / "nowhere");
  // The folder globals are filled at start-up, so the changed environment shows only after a
  // restart.
  testing::RestartShellUtilities();
  EXPECT_EQ(ParsingName(SpecialFolderDesktopDirectory), Tree / "home");
  // The missing cases differ: desktop and documents fall back to home, while templates and the
  // configuration folder, whose path does not exist, become null.
  EXPECT_EQ(ParsingName(SpecialFolderPersonal), Tree / "home");
  EXPECT_EQ(SpecialFolderTemplates, nullptr);
  EXPECT_EQ(SpecialFolderAppData, nullptr);
}

TEST_F(StandardFoldersTest, NamespacesFromFolderIds) {
  // Each call builds a new item that the caller owns. It names the same place as the global, so
  // the item lists are equal while the pointers differ.
  std::unique_ptr<TNamespace> personal(NamespaceFromCSIDL(CSIDL_PERSONAL));
  ASSERT_NE(personal, nullptr);
  EXPECT_NE(personal.get(), SpecialFolderPersonal);
  EXPECT_TRUE(ILIsEqualSafe(personal->AbsolutePIDL(), SpecialFolderPersonal->AbsolutePIDL()));
  // An identifier without a folder here yields null, so there is nothing to free.
  EXPECT_EQ(NamespaceFromCSIDL(CSIDL_NETWORK), nullptr);
  EXPECT_EQ(NamespaceFromKnownFolder(GUIDOf("CAC52C1A-B53D-4EDC-92D7-6B2E8AC19434")), nullptr);
}

TEST_F(StandardFoldersTest, ExpandPathTokens) {
  fs::create_directories(Tree / "docs/Sub Dir");
  env.Set("QUORVEX_PROBE_VAR", "Value");
  // The byte 0xE9 announces a longer UTF-8 sequence that never follows, so the value cannot be
  // decoded as text and has to pass through byte for byte.
  env.Set("QUORVEX_PROBE_BYTES", "caf\xE9");
  // The flag tells whether anything was replaced, and it also governs tidying: "/plain/path/"
  // keeps its final slash because nothing was expanded, while "%QUORVEX_PROBE_VAR%/x/" becomes
  // "Value/x" without it. Token names match in any case, but the rest of the path keeps its own.
  struct Case {
    std::u16string path, expanded;
    bool changed;
  } cases[] = {
      {u"%SysDir%/Drivers", SystemDirectoryW() + u"/Drivers", true},
      {u"%temp%", Wide(Tree / "tmp"), true},
      {u"%PERSONAL%/Sub Dir", Wide(Tree / "docs/Sub Dir"), true},  // the value keeps its case
      {u"%appdata%", Wide(Tree / "config"), true},
      {u"%templates%/x", Wide(Tree / "templates/x"), true},
      {u"%DesktopFolder%", Wide(Tree / "home/Desktop"), true},
      {u"%favorites%/a", u"%favorites%/a", false},  // no such folder: the token stays
      {u"%history%", u"%history%", false},
      {u"/plain/path", u"/plain/path", false},
      {u"/plain/path/", u"/plain/path/", false},  // nothing to expand: nothing changes
      {u"/", u"/", false},
      {u"%QUORVEX_PROBE_VAR%/x", u"Value/x", true},
      {u"%QUORVEX_PROBE_VAR%/x/", u"Value/x", true},
      // Bytes that are no UTF-8 stay, in the path and in a variable's value.
      {Wide("/plain/caf\xE9"), Wide("/plain/caf\xE9"), false},
      {Wide("%temp%/caf\xE9"), Wide(Tree / "tmp/caf\xE9"), true},
      {Wide("/%QUORVEX_PROBE_BYTES%/caf\xE9"), Wide("/caf\xE9/caf\xE9"), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    // Expansion rewrites its argument, so each case works on a copy and the table entry stays
    // intact.
    std::u16string path = c.path;
    EXPECT_EQ(ExpandPathTokens(path), c.changed);
    EXPECT_EQ(path, c.expanded);
  }
  // Every occurrence is replaced and case is ignored, so both %X% and %x% turn into Q.
  EXPECT_EQ(ReplaceTokenW(u"a%X%b%x%", u"%x%", u"Q"), u"aQbQ");
}

TEST_F(StandardFoldersTest, PathToNamespace) {
  fs::create_directories(Tree / "docs/folder");
  Tree.Write("docs/file", "");
  // An empty optional means that the path is refused. The same folder is refused when written out
  // and accepted as "%personal%/folder", so the token makes the difference; a file is accepted
  // either way. The desktop token works only on its own, not with a path behind it.
  struct Case {
    std::u16string path;
    std::optional<std::string> names;
  } cases[] = {
      {u"%DeskTop%", Tree / "home/Desktop"},  // the desktop item parses as the folder behind it
      {u"%desktop%/x", std::nullopt},
      {u"%drives%", std::nullopt},
      {u"%network%", std::nullopt},
      {Wide(Tree / "docs/folder"), std::nullopt},  // an existing folder without tokens
      {Wide(Tree / "docs/folder/"), std::nullopt},
      {u"%personal%/folder", Tree / "docs/folder"},
      {Wide(Tree / "docs/file"), Tree / "docs/file"},
      {u"%personal%/file", Tree / "docs/file"},
      {Wide(Tree / "docs/none"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    // Starting from null lets the check below see that a refused path leaves no item behind.
    TNamespace* ns = nullptr;
    EXPECT_EQ(PathToNamespace(c.path, ns), c.names.has_value());
    EXPECT_EQ(ns ? std::optional(ParsingName(ns)) : std::nullopt, c.names);
    // An accepted path gives the caller an item to free, and deleting null after a refusal does
    // nothing.
    delete ns;
  }
  TNamespace *a = nullptr, *b = nullptr;
  // Both spellings give separate desktop items, neither of them the global one, so deleting them
  // leaves the library's own desktop alone.
  ASSERT_TRUE(PathToNamespace(u"%desktop%", a));
  ASSERT_TRUE(PathToNamespace(u"%DESKTOP%", b));
  EXPECT_NE(a, b);
  EXPECT_NE(a, SpecialFolderDesktop);
  EXPECT_TRUE(a->IsDesktop());
  delete a;
  delete b;
}

TEST_F(StandardFoldersTest, ShutDownLeavesEveryGlobalNil) {
  FinalizeShellUtilities();
  // The list copies the pointers at this point, after the shut-down, so it sees the cleared
  // globals and not the earlier values.
  for (TNamespace* folder :
       {SpecialFolderGames, SpecialFolderDesktop, SpecialFolderRecycleBin, SpecialFolderDesktopDirectory,
        SpecialFolderDrives, SpecialFolderHistory, SpecialFolderPrinters, SpecialFolderControlPanel,
        SpecialFolderNetwork, SpecialFolderTemplates, SpecialFolderPersonal, SpecialFolderFavorites,
        SpecialFolderAppData, SpecialFolderPrograms})
    EXPECT_EQ(folder, nullptr);
  EXPECT_EQ(GlobalPIDLManager, nullptr);
  EXPECT_EQ(ExplorerThreadInstance, nullptr);
  // A second shut-down does nothing; start-up brings everything back.
  FinalizeShellUtilities();
  InitializeShellUtilities();
  EXPECT_NE(SpecialFolderDesktop, nullptr);
  EXPECT_NE(GlobalPIDLManager, nullptr);
}

TEST_F(StandardFoldersTest, StartUpStopsWithAMessageWithoutTheComparisonFunctions) {
  // This style runs the test program again for the child process, rather than continuing from a
  // fork of one that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child, so the reduced shell32 table never reaches the other tests. All
  // exports but ordinal 21 are registered again, then the library is shut down so that the new
  // start-up has to bind against that table. It must exit with code 1 and name the function on the
  // error output.
  EXPECT_EXIT(
      {
        std::vector<ModuleExport> exports;
        for (auto& [name, list] : SystemModules())
          if (name == "shell32")
            for (const ModuleExport& e : list)
              if (e.Ordinal != 21) exports.push_back(e);
        RegisterModule("shell32", exports);
        FinalizeShellUtilities();
        InitializeShellUtilities();
      },
      ::testing::ExitedWithCode(1), "ILIsEqual");
}

TEST_F(StandardFoldersTest, ColumnWidthsAndTheExplorerThreadReference) {
  const int widths[ShellColumnCount] = {180, 96,  120, 120, 60,  180, 120, 120, 120, 120, 120, 120, 120,
                                        60,  120, 120, 120, 120, 120, 120, 72,  90,  102, 30,  30,  108,
                                        60,  48,  180, 180, 180, 180, 180, 180, 180, 180, 180};
  // The array takes its size from the column count, so a column added without a width here is
  // compared with 0.
  for (int i = 0; i < ShellColumnCount; ++i) EXPECT_EQ(ShellColumnDefaultWidths[size_t(i)], widths[i]) << i;

  TExplorerThreadInstance& ref = *ExplorerThreadInstance;
  IUnknown* unknown = nullptr;
  // A successful query takes a reference. The counts below rely on it: the query makes 1, AddRef
  // makes 2, and the two releases bring it back to 1 and then 0.
  ASSERT_EQ(ref.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, &ref);
  // The pointer starts out non-null so that the check below proves the failed query cleared it.
  void* other = &ref;
  EXPECT_EQ(ref.QueryInterface(IID_IShellFolder, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  ref.AddRef();
  EXPECT_EQ(ref.RefCount(), 2);
  EXPECT_EQ(ref.Release(), 1u);
  EXPECT_EQ(ref.Release(), 0u);  // the last reference leaves it alive
  // The maximum keeps the highest count reached and does not fall with the releases.
  EXPECT_EQ(ref.MaxRefCount(), 2);
  // Binding succeeds although one function stays null, so callers must test that pointer before
  // using it.
  EXPECT_TRUE(BindShellFunctions());
  EXPECT_NE(ShellFunctions.ILIsEqual, nullptr);
  EXPECT_EQ(ShellFunctions.WNetGetResourceInformationW, nullptr);  // no network library here
}

// The probe, run over the tree's environment.
std::string Probe(const gui::testing::TempDir& tree, const std::string& arguments, int* status) {
  // The variables are set in front of the command, so the probe sees this tree whatever the test
  // process has in its own environment. Arguments are inserted as given, and callers quote paths
  // with spaces themselves. Error output goes to a file in the tree, where a test can read it
  // afterwards.
  const std::string command = "HOME='" + (tree / "home") + "' XDG_DOCUMENTS_DIR='" + (tree / "docs") +
                              "' XDG_CONFIG_HOME='" + (tree / "config") + "' XDG_TEMPLATES_DIR='" +
                              (tree / "templates") + "' TMPDIR='" + (tree / "tmp") + "' " +
                                  gui::testing::paths::ShellProbe + " " +
                              arguments + " 2>'" + (tree / "err") + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  // Reads until the probe closes its output, so it cannot get stuck on a full pipe before its exit
  // status is collected.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  *status = WEXITSTATUS(pclose(pipe));
  return out;
}

TEST_F(StandardFoldersTest, ProbePrintsItemLists) {
  fs::create_directories(Tree / "a b/é");
  fs::create_symlink("a b", Tree / "ln");
  // Writes the high half of each byte first, so 0x2f becomes "2f".
  const auto hex = [](std::string_view bytes) {
    std::string h;
    for (unsigned char c : bytes) h += "0123456789abcdef"[c >> 4], h += "0123456789abcdef"[c & 15];
    return h;
  };
  // An item is a two-byte length, a type, a flags byte, the name and a zero, which makes the
  // name's length plus 5. For "a b" that is 8, printed as 0800310061206200. Only the low length
  // byte is filled, so names must stay within 250 bytes.
  const auto entry = [&](char type, char flags, std::string_view name) {
    std::string item = {char(name.size() + 5), 0, type, flags};
    return hex(item + std::string(name) + '\0') + "\n";
  };
  // The root comes first, as an item of length 4 without a name.
  std::string prefix = "04002f00\n";
  // The temporary directory's own parents appear in every list, so their lines are built from its
  // path. The root component is skipped because its line is already there.
  for (const auto& part : fs::path(Tree.Path()))
    if (part != "/") prefix += entry(0x31, 0, part.string());
  // An empty path prints just the terminator. A symbolic link is listed under its own name with
  // flag 1 and is not followed, while "." and ".." are resolved before the list is made.
  struct Case {
    std::string path, out;
  } cases[] = {
      {"", "0000\n"},
      {"'" + (Tree / "a b/é") + "'", prefix + entry(0x31, 0, "a b") + entry(0x31, 0, "é") + "0000\n"},
      {"'" + (Tree / "ln") + "'", prefix + entry(0x31, 1, "ln") + "0000\n"},
      {"'" + (Tree / "a b/./../a b") + "'", prefix + entry(0x31, 0, "a b") + "0000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int status = -1;
    // An empty path is passed as a pair of quotes, so that the probe still receives an argument.
    EXPECT_EQ(Probe(Tree, "pidl " + (c.path.empty() ? "''" : c.path), &status), c.out);
    EXPECT_EQ(status, 0);
  }
  int status = 0;
  EXPECT_EQ(Probe(Tree, "pidl '" + (Tree / "none") + "'", &status), "");
  EXPECT_EQ(status, 2);
  // Each run overwrites this file, so it holds the message of the failed run alone.
  std::ifstream err(Tree / "err");
  std::stringstream text;
  text << err.rdbuf();
  EXPECT_EQ(text.str(), "shell_probe: " + (Tree / "none") + ": Trying to create a TNamespace on a non existant File object\n");
}

TEST_F(StandardFoldersTest, ProbeExpandsEveryToken) {
  fs::create_directories(Tree / "docs/a b");
  const std::string sys = WidePathToPosix(SystemDirectoryW());
  // A line has three fields separated by tabs: the expanded text, 1 or 0 for whether it changed,
  // and the path of the item the text leads to, empty if there is none. "%desktop%" shows that the
  // last two are independent: the token stays with a 0, yet an item is found. A plain folder path
  // gives neither a change nor an item.
  struct Case {
    std::string text, line;
  } cases[] = {
      {"%sysdir%", sys + "\t1\t" + sys},
      {"%TEMP%", Tree / "tmp" + "\t1\t" + (Tree / "tmp")},
      {"%appdata%", Tree / "config" + "\t1\t" + (Tree / "config")},
      {"%favorites%", "%favorites%\t0\t"},
      {"%Personal%/a b", Tree / "docs/a b" + "\t1\t" + (Tree / "docs/a b")},
      {"%templates%", Tree / "templates" + "\t1\t" + (Tree / "templates")},
      {"%history%", "%history%\t0\t"},
      {"%desktopfolder%", Tree / "home/Desktop" + "\t1\t" + (Tree / "home/Desktop")},
      {"%desktop%", "%desktop%\t0\t" + (Tree / "home/Desktop")},
      {"%network%", "%network%\t0\t"},
      {"%printer%", "%printer%\t0\t"},
      {"%drives%", "%drives%\t0\t"},
      {"%MyComputer%", "%MyComputer%\t0\t"},
      {Tree / "docs/a b/", Tree / "docs/a b/" + "\t0\t"},
      {Tree / "docs/a b", Tree / "docs/a b" + "\t0\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int status = -1;
    // The single quotes keep the shell from splitting texts with spaces, such as "%Personal%/a b".
    EXPECT_EQ(Probe(Tree, "tokens '" + c.text + "'", &status), c.line + "\n");
    EXPECT_EQ(status, 0);
  }
}

}  // namespace
}  // namespace shell
