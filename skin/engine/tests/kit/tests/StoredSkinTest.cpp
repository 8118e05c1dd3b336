// The stored-skin description parses with the class library's description parser, and each
// item's "Data" block holds exactly the packed bytes.
#include <gtest/gtest.h>

#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Parser.h"
#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/engine/tests/kit/Writers.h"

namespace skin::kit {
namespace {

// Stand-ins with only the stored-skin properties, so the class library's own reader and
// writer can take the description through its published properties.
class TsStoredSkin : public gui::TCollectionItem {
  QUORVEX_CLASS(TsStoredSkin, gui::TCollectionItem)

public:
  using TCollectionItem::TCollectionItem;
  const std::string& Name() const { return FName; }
  void SetName(std::string_view value) { FName = value; }
  std::string Data;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Name))

protected:
  // Data is not among the published properties, so the reader and writer reach it only through
  // this binary block.
  void DefineProperties(gui::TFiler* filer) override {
    inherited::DefineProperties(filer);
    filer->DefineBinaryProperty(
        "Data",
        [this](gui::TStream& stream) {
          // The string gets its full size first, because ReadBuffer writes straight into its
          // memory.
          Data.resize(size_t(stream.Size()));
          stream.ReadBuffer(Data.data(), stream.Size());
        },
        [this](gui::TStream& stream) { stream.WriteBuffer(Data.data(), int64_t(Data.size())); }, true);
  }

private:
  std::string FName;
};

// Carries the class name that stands in the description. The reader fills the collection that
// already exists, which is why InternalSkins can be read-only.
class TsSkinManager : public gui::TComponent {
  QUORVEX_CLASS(TsSkinManager, gui::TComponent)

public:
  explicit TsSkinManager(gui::TComponent* owner = nullptr) : TComponent(owner) {}
  // The getter is const, yet the reader must be able to add items through what it returns, hence
  // the cast.
  gui::TCollection* InternalSkins() const { return const_cast<gui::TOwnedCollection*>(&FSkins); }

  QUORVEX_PUBLISHED(QUORVEX_READONLY(InternalSkins))

private:
  gui::TOwnedCollection FSkins{this, TsStoredSkin::StaticClass()};
};

struct TParsedItem {
  std::string Name;
  std::vector<uint8_t> Data;
};

// Walks "object N: TsSkinManager InternalSkins = < item Name = '..' Data = {..} end ... > end".
std::vector<TParsedItem> ParseStored(const std::string& text, std::string& component) {
  gui::TParser parser(text);
  // symbol and punct check the current token and then step past it, so between calls the parser
  // always stands on the first token not yet checked.
  auto symbol = [&](std::string_view s) {
    parser.CheckTokenSymbol(s);
    parser.NextToken();
  };
  auto punct = [&](char c) {
    parser.CheckToken(c);
    parser.NextToken();
  };
  symbol("object");
  parser.CheckToken(gui::toSymbol);
  component = parser.TokenString();
  parser.NextToken();
  punct(':');
  symbol("TsSkinManager");
  symbol("InternalSkins");
  punct('=');
  punct('<');
  std::vector<TParsedItem> items;
  while (parser.TokenSymbolIs("item")) {
    parser.NextToken();
    TParsedItem item;
    symbol("Name");
    punct('=');
    parser.CheckToken(gui::toString);
    // The text has to be taken before NextToken, which replaces the current token.
    item.Name = parser.TokenUtf8();
    parser.NextToken();
    symbol("Data");
    punct('=');
    parser.CheckToken('{');
    // Called while the parser still stands on the opening brace. It takes the whole block and
    // leaves the parser at the item's "end", so no punct call for the braces belongs here.
    item.Data = parser.HexToBinary();
    symbol("end");
    items.push_back(std::move(item));
  }
  // With no items the loop is skipped and the closing bracket follows the opening one directly.
  punct('>');
  symbol("end");
  parser.CheckToken(gui::toEOF);
  return items;
}

TEST(StoredSkin, DataBlocksHoldThePackedBytes) {
  std::vector<TStoredSkin> stored;
  for (const TSkin& skin : KitSkins()) stored.push_back({skin.Name, PackSkin(skin).Bytes});
  // The apostrophe makes the writer quote a quote character inside the name, and the empty data
  // gives a block with no hex digits.
  stored.push_back({"It's empty", ""});
  std::string component;
  const std::vector<TParsedItem> items = ParseStored(StoredSkinsText(stored, "Manager7"), component);
  EXPECT_EQ(component, "Manager7");
  // Both lists are indexed together below, so a differing count has to stop the test.
  ASSERT_EQ(items.size(), stored.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(stored[i].Name);
    EXPECT_EQ(items[i].Name, stored[i].Name);
    EXPECT_TRUE(std::string(items[i].Data.begin(), items[i].Data.end()) == stored[i].Data);
  }
}

TEST(StoredSkin, TheLibrarysReaderLoadsItAndItsWriterWritesItBack) {
  std::vector<TStoredSkin> stored;
  for (const TSkin& skin : {FlatSkin(), ExtendedSkin()}) stored.push_back({skin.Name, PackSkin(skin).Bytes});
  const std::string text = StoredSkinsText(stored);
  // Registered before the read, so that the class named in the description can be found.
  gui::RegisterClass(TsSkinManager::StaticClass());
  TsSkinManager manager;
  gui::TStringStream in(text);
  in.ReadComponent(&manager);
  // No component name was passed to StoredSkinsText above, so this is its default.
  EXPECT_EQ(manager.Name(), "SkinManager1");
  ASSERT_EQ(manager.InternalSkins()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto* item = static_cast<TsStoredSkin*>(manager.InternalSkins()->Items(i));
    EXPECT_EQ(item->Name(), stored[size_t(i)].Name);
    EXPECT_TRUE(item->Data == stored[size_t(i)].Data);
  }
  gui::TStringStream out;
  out.WriteComponent(&manager);
  // The round trip is compared character for character, so StoredSkinsText has to match the
  // library writer's layout exactly, down to indentation and the line breaks in the hex data.
  EXPECT_EQ(out.DataString(), text);
}

TEST(StoredSkin, NoSkinsAndUnwritableNames) {
  std::string component;
  // ParseStored checks every token up to the end of the text, so even an empty list must give a
  // complete object with an empty collection.
  EXPECT_TRUE(ParseStored(StoredSkinsText({}), component).empty());
  // A control character in a name is refused with an exception and not written in some escaped
  // form.
  EXPECT_THROW(StoredSkinsText({{"tab\there", ""}}), std::invalid_argument);
}

}  // namespace
}  // namespace skin::kit
