// The shell's data object, the blocks it carries (and their readers' refusal of hostile
// ones), and folder drop targets driven directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/win/com/DragDrop.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellDataObject.h"
#include "platform/win/shell/TransferBlocks.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/tests/ShellActionSupport.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/Clipboard.h"

namespace win {
namespace {

namespace fs = std::filesystem;
using testing::Pidl;

// Drives a shell folder's data object and drop targets through their COM interfaces. The fixture
// turns names into item lists and asks the folder for an object over them. What that object
// carries is read back as raw blocks and decoded by the same readers that the refusal tests feed
// with damaged input. Those tests start from a good block and change one thing, first against the
// readers alone and then through a drop target, where files on disk show whether anything was
// acted on.
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// The leading 16-bit size counts itself, the type byte, a zero byte, the name and its terminator:
// "f.txt" gives 4 + 5 + 1 = 10.
std::string Item(char type, const std::string& name) {
  const uint16_t cb = uint16_t(4 + name.size() + 1);
  return std::string(reinterpret_cast<const char*>(&cb), 2) + type + '\0' + name + '\0';
}
// The length is passed because the literal would otherwise end at its first zero and give an empty
// string. A size of zero is what ends an item list.
const std::string kEnd("\0\0", 2);

class ShellTransferTest : public testing::ActionTree {
protected:

  // A failed parse is reported but does not stop the test. The caller owns the list and must keep
  // it alive while a raw pointer from get() is in use.
  Pidl Child(const std::string& name) {
    Pidl item;
    EXPECT_EQ(testing::Parse(folder.Get(), PosixPathToWide(name), item), S_OK) << name;
    return item;
  }
  template <class I>
  ComPtr<I> UIObject(const std::vector<LPCITEMIDLIST>& items, HRESULT expected = S_OK) {
    // With a failing `expected` the caller also checks that the returned pointer is empty, so a
    // refusal must leave no object behind.
    ComPtr<I> object;
    EXPECT_EQ(folder->GetUIObjectOf(nullptr, UINT(items.size()), items.data(), I::iid, nullptr,
                                    reinterpret_cast<void**>(object.GetAddressOf())),
              expected);
    return object;
  }

  // Members are initialised after the base class, so the base's `work` is ready to be bound here.
  ComPtr<IShellFolder> folder = testing::BindPath(work);
};

TEST_F(ShellTransferTest, TheDataObjectCarriesItsItemsAndKeepsWhatIsSetOnIt) {
  Pidl a = Child("a.txt"), sub = Child("sub");
  ComPtr<IDataObject> data = UIObject<IDataObject>({a.get(), sub.get()});
  ASSERT_TRUE(data);
  const std::optional<std::string> cida = ReadGlobalFormat(data.Get(), IdListArrayFormat());
  ASSERT_TRUE(cida);
  // The table is a count and one offset each for the parent and the two children: 4 + 3 * 4 = 16
  // bytes, which is where the parent starts.
  EXPECT_EQ(cida->substr(0, 8), U32(2) + U32(16));  // two children, the parent right after the table
  const auto lists = ReadIdListArray(cida->data(), cida->size());
  ASSERT_TRUE(lists);
  // The reader joins parent and child, so each result equals the list the desktop parses from the
  // full path.
  EXPECT_EQ(*lists, (std::vector<std::string>{testing::ParsePath(work + "/a.txt").Bytes(),
                                              testing::ParsePath(work + "/sub").Bytes()}));
  const std::optional<std::string> drop = ReadGlobalFormat(data.Get(), CF_HDROP);
  ASSERT_TRUE(drop);
  // The wide flag follows the names' offset (4 bytes), a point (8) and another flag (4), hence
  // byte 16.
  EXPECT_EQ(drop->substr(16, 4), U32(1));  // wide names
  EXPECT_EQ(ReadDropFiles(drop->data(), drop->size()), (std::vector<std::string>{work + "/a.txt", work + "/sub"}));
  EXPECT_EQ(PathsOf(data.Get()), (std::vector<std::string>{work + "/a.txt", work + "/sub"}));

  EXPECT_EQ(WriteGlobalFormat(data.Get(), PreferredDropEffectFormat(), U32(DROPEFFECT_MOVE)), S_OK);
  EXPECT_EQ(ReadGlobalFormat(data.Get(), PreferredDropEffectFormat()), U32(DROPEFFECT_MOVE));
  ComPtr<IEnumFORMATETC> formats;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.GetAddressOf()), S_OK);
  std::vector<CLIPFORMAT> listed;
  for (FORMATETC f; formats->Next(1, &f, nullptr) == S_OK;) listed.push_back(f.cfFormat);
  // Sorting keeps the enumeration order out of the test. The expected list must be ascending too,
  // so the id list format's number has to be below the drop effect's.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{CF_HDROP, IdListArrayFormat(), PreferredDropEffectFormat()}));

  // This format is held by now, so only the medium is wrong; the next request has the right medium
  // but a format that is not held. The two errors must stay distinct.
  FORMATETC stream{PreferredDropEffectFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM medium;
  EXPECT_EQ(data->GetData(&stream, &medium), DV_E_TYMED);
  FORMATETC unknown{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(data->GetData(&unknown, &medium), DV_E_FORMATETC);
  EXPECT_EQ(data->SetData(&stream, &medium, FALSE), DV_E_TYMED);

  // Items the folder cannot hold give no object.
  const std::string foreign = Item('\x77', "x") + kEnd;
  const auto bad = reinterpret_cast<LPCITEMIDLIST>(foreign.data());
  EXPECT_FALSE(UIObject<IDataObject>({bad}, E_INVALIDARG));
  EXPECT_FALSE(UIObject<IDataObject>({}, E_INVALIDARG));
}

TEST_F(ShellTransferTest, HostileBlocksAreRefused) {
  const std::string rootItem("\x04\0\x2f\0", 4);
  const std::string parent = rootItem + Item('\x31', "tmp") + kEnd;
  const std::string child = Item('\x32', "f.txt") + kEnd;
  // The table is 12 bytes here: count, parent's offset, child's offset. The cuts at 4, 8 and 12
  // below each keep what follows one of these fields.
  const std::string good = MakeIdListArray(parent, {child});
  ASSERT_TRUE(ReadIdListArray(good.data(), good.size()));
  struct Case {
    const char* what;
    std::string block;
  };
  // The count 0x40000000 would defeat a 32-bit size check: (count + 1) * 4 wraps to 4 and seems to
  // fit. Likewise 0xFFFFFFF0 wraps to a small number once 16 or more is added. An item of size 1
  // is smaller than its own size field. In the last two cases the sizes and offsets are sound, and
  // the refusal rests on the kinds of item that are joined.
  const Case cida[] = {
      {"too short for a count", U32(0)},
      {"a count past the block", U32(0x40000000) + good.substr(4)},
      {"a count one too many", U32(2) + good.substr(4)},
      {"the parent's offset past the end", U32(1) + U32(uint32_t(good.size())) + good.substr(8)},
      {"a child's offset past the end", good.substr(0, 8) + U32(0xFFFFFFF0u) + good.substr(12)},
      {"cut before the last terminator", good.substr(0, good.size() - 1)},
      {"an item running past the end", good.substr(0, good.size() - 2) + std::string("\x40\0", 2)},
      {"an item of size 1", good.substr(0, good.size() - 2) + std::string("\x01\0\0\0", 4)},
      {"a child of another layout", MakeIdListArray(parent, {Item('\x77', "x") + kEnd})},
      {"a file holding a child", MakeIdListArray(rootItem + Item('\x32', "f") + kEnd, {child})},
  };
  for (const Case& c : cida) EXPECT_FALSE(ReadIdListArray(c.block.data(), c.block.size())) << c.what;

  const std::string files = MakeDropFiles({"/a", "/b"});
  ASSERT_EQ(ReadDropFiles(files.data(), files.size()), (std::vector<std::string>{"/a", "/b"}));
  // An 8-bit block by hand: names at offset 20, 12 zero bytes for the point and the flag after it,
  // then a wide flag of 0.
  const std::string narrow = U32(20) + std::string(12, '\0') + U32(0) + std::string("/x\0/y\0\0", 7);
  EXPECT_EQ(ReadDropFiles(narrow.data(), narrow.size()), (std::vector<std::string>{"/x", "/y"}));
  // `files` is 20 header bytes and 7 wide units, 34 in all. Cutting at 25 leaves two units and
  // half of a third. Cutting 3 bytes from `narrow` leaves "/x", its end, and a "/" that nothing
  // ends.
  const Case drops[] = {
      {"a header cut short", files.substr(0, 19)},
      {"names starting past the end", U32(uint32_t(files.size() + 2)) + files.substr(4)},
      {"names starting inside the header", U32(8) + files.substr(4)},
      {"no final empty name", files.substr(0, files.size() - 2)},
      {"a wide name cut in half", files.substr(0, 25)},
      {"an 8-bit name without its end", narrow.substr(0, narrow.size() - 3)},
  };
  for (const Case& c : drops) EXPECT_FALSE(ReadDropFiles(c.block.data(), c.block.size())) << c.what;
}

TEST_F(ShellTransferTest, AFolderTakesDropsAsTheKeysAndTheSourceSay) {
  const std::string into = tree.Folder("home/into");
  ComPtr<IShellFolder> home = testing::BindPath(tree / "home");
  Pidl intoItem;
  ASSERT_EQ(testing::Parse(home.Get(), u"into", intoItem), S_OK);
  ComPtr<IDropTarget> target;
  ASSERT_EQ(home->GetUIObjectOf(nullptr, 1, &intoItem.p, IID_IDropTarget, nullptr,
                                reinterpret_cast<void**>(target.GetAddressOf())),
            S_OK);
  Pidl file = Child("a.txt");
  // GetUIObjectOf succeeds for the folder item above and must refuse a file item, so callers learn
  // at once that there is nowhere to drop.
  EXPECT_FALSE(UIObject<IDropTarget>({file.get()}, E_NOINTERFACE));  // files take no drops

  struct Case {
    DWORD keys, allowed, effect;
    const char* made;  // what the folder holds afterwards ("" none)
    bool sourceStays;
  };
  // The order matters, as the cases share one target folder and each new name steps past those
  // already there. The third case makes nothing, because Ctrl asks for a copy and the source
  // allows only a move, so the fourth gets "(3)" and not "(4)".
  const Case cases[] = {
      {MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, "a.txt", true},
      {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_LINK, "a (2).txt", true},
      {MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE, "", true},
      {0, DROPEFFECT_COPY, DROPEFFECT_COPY, "a (3).txt", true},
      {MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE, "a (4).txt", false},
  };
  for (const Case& c : cases) {
    // Written again on each pass, so the source is there whatever the pass before did with it.
    tree.File("home/work/a.txt", "a");
    ComPtr<IDataObject> data = UIObject<IDataObject>({file.get()});
    DWORD effect = c.allowed;
    EXPECT_EQ(target->DragEnter(data.Get(), c.keys, {}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.keys;
    // The effect goes in as what the source allows and comes out as what was chosen, so it has to
    // be reset before Drop.
    effect = c.allowed;
    EXPECT_EQ(target->Drop(data.Get(), c.keys, {}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.keys;
    if (*c.made) {
      // symlink_status looks at the entry itself, so a link counts even when its target is gone.
      EXPECT_TRUE(fs::exists(fs::symlink_status(into + "/" + c.made))) << c.made;
    }
    EXPECT_EQ(fs::exists(work + "/a.txt"), c.sourceStays) << c.keys;
  }
  // The last case moved the source away, so this check must not follow the link.
  EXPECT_TRUE(fs::is_symlink(into + "/a (2).txt"));
  // With no key a drop on the same file system moves.
  tree.File("home/work/b.txt", "b");
  Pidl b = Child("b.txt");
  ComPtr<IDataObject> data = UIObject<IDataObject>({b.get()});
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Drop comes without a DragEnter here, so the target has to work out the effect from this call
  // alone.
  EXPECT_EQ(target->Drop(data.Get(), 0, {}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_TRUE(fs::exists(into + "/b.txt"));
  EXPECT_FALSE(fs::exists(work + "/b.txt"));

  // The desktop's drops go to its folder.
  ComPtr<IDropTarget> desktop;
  ASSERT_EQ(testing::Desktop()->CreateViewObject(nullptr, IID_IDropTarget, reinterpret_cast<void**>(desktop.GetAddressOf())),
            S_OK);
  effect = DROPEFFECT_COPY;
  // The temporary item list and data object live until the end of the full expression, which
  // covers the whole Drop.
  EXPECT_EQ(desktop->Drop(UIObject<IDataObject>({Child("sub").get()}).Get(), MK_CONTROL, {}, &effect), S_OK);
  EXPECT_TRUE(fs::is_directory(tree / "desk/sub"));
}

TEST_F(ShellTransferTest, HostileDataIsRefusedByTheDropTarget) {
  ComPtr<IDropTarget> target;
  ASSERT_EQ(folder->CreateViewObject(nullptr, IID_IDropTarget, reinterpret_cast<void**>(target.GetAddressOf())), S_OK);
  const std::string file = tree.File("home/f.txt", "f");
  const std::string cida = MakeIdListArray(testing::ParsePath(tree / "home").Bytes(), {Item('\x32', "f.txt") + kEnd});
  const std::string drop = MakeDropFiles({file});
  struct Case {
    const char* what;
    UINT format;
    std::string block;
  };
  // Each block is cut or given an offset of 4096, far past its end; the last case is intact but in
  // a format the target does not take. Cutting 4 bytes from the file names removes both wide
  // terminators.
  const Case cases[] = {
      {"a list array cut short", IdListArrayFormat(), cida.substr(0, cida.size() - 3)},
      {"a list array with an offset past its end", IdListArrayFormat(), cida.substr(0, 8) + U32(4096) + cida.substr(12)},
      {"file names past the end", CF_HDROP, U32(4096) + drop.substr(4)},
      {"a file name without its end", CF_HDROP, drop.substr(0, drop.size() - 4)},
      {"nothing it reads", CF_TEXT, "text"},
  };
  for (const Case& c : cases) {
    // Declared before the data object, which is given its address, so it is destroyed after it.
    test::BytesDataObject::Counts counts;
    ComPtr<IDataObject> data = Make<test::BytesDataObject>(std::map<UINT, std::string>{{c.format, c.block}}, &counts);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(data.Get(), 0, {}, &effect), S_OK) << c.what;
    // A drag over the folder is no error, it just offers no effect; only the Drop below fails.
    EXPECT_EQ(effect, DROPEFFECT_NONE) << c.what;
    target->DragLeave();
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data.Get(), 0, {}, &effect), E_INVALIDARG) << c.what;
    EXPECT_EQ(effect, DROPEFFECT_NONE) << c.what;
  }
  // Moving was allowed in each case, so a block acted on by mistake could have taken this file
  // away.
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(work + "/f.txt"));
  // The same blocks whole are taken.
  test::BytesDataObject::Counts counts;
  ComPtr<IDataObject> data = Make<test::BytesDataObject>(std::map<UINT, std::string>{{CF_HDROP, drop}}, &counts);
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(data.Get(), MK_CONTROL, {}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_TRUE(fs::exists(work + "/f.txt"));
}

}  // namespace
}  // namespace win
