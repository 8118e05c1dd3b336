// The stored-skin description parses with the class library's description parser, and each
// item's "Data" block holds exactly the packed bytes.
#include <gtest/gtest.h>

#include "platform/gui/Parser.h"
#include "skin/tests/kit/KitSkins.h"
#include "skin/tests/kit/Writers.h"

namespace skin::kit {
namespace {

struct TParsedItem {
  std::string Name;
  std::vector<uint8_t> Data;
};

// Walks "object N: TsSkinManager InternalSkins = < item Name = '..' Data = {..} end ... > end".
std::vector<TParsedItem> ParseStored(const std::string& text, std::string& component) {
  gui::TParser parser(text);
  // Both helpers check the current token and then step past it, so each call starts on the first
  // token not yet read.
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
  // An empty list has no "item" after the opening bracket, so the loop is skipped and the closing
  // bracket is checked next.
  while (parser.TokenSymbolIs("item")) {
    parser.NextToken();
    TParsedItem item;
    symbol("Name");
    punct('=');
    parser.CheckToken(gui::toString);
    item.Name = parser.TokenUtf8();
    parser.NextToken();
    symbol("Data");
    punct('=');
    parser.CheckToken('{');
    // Called while the opening brace is still the current token. It reads through the closing
    // brace and on to the next token, which is why "end" is checked directly afterwards.
    item.Data = parser.HexToBinary();
    symbol("end");
    items.push_back(std::move(item));
  }
  punct('>');
  symbol("end");
  // Nothing may follow the component's own "end".
  parser.CheckToken(gui::toEOF);
  return items;
}

TEST(StoredSkin, DataBlocksHoldThePackedBytes) {
  std::vector<TStoredSkin> stored;
  for (const TSkin& skin : KitSkins()) stored.push_back({skin.Name, PackSkin(skin).Bytes});
  // Covers two edge cases at once: a name with an apostrophe, which has to be quoted in the
  // description, and a data block without bytes.
  stored.push_back({"It's empty", ""});
  std::string component;
  const std::vector<TParsedItem> items = ParseStored(StoredSkinsText(stored, "Manager7"), component);
  EXPECT_EQ(component, "Manager7");
  // Stops the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(items.size(), stored.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(stored[i].Name);
    EXPECT_EQ(items[i].Name, stored[i].Name);
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole packed skins; the trace
    // names the skin instead.
    EXPECT_TRUE(std::string(items[i].Data.begin(), items[i].Data.end()) == stored[i].Data);
  }
}

TEST(StoredSkin, BinaryBlocksRunThirtyTwoBytesALine) {
  std::string hexLine;
  for (int i = 0; i < 32; ++i) hexLine += "5A";
  // 'Z' is hex 5A, so 33 of them fill one line of 32 bytes and leave one byte for the next, where
  // the brace closes right after it. No component name is passed, so the default SkinManager1
  // appears.
  EXPECT_EQ(StoredSkinsText({{"A", std::string(33, 'Z')}}),
            "object SkinManager1: TsSkinManager\n"
            "  InternalSkins = <\n"
            "    item\n"
            "      Name = 'A'\n"
            "      Data = {\n"
            "        " + hexLine + "\n"
            "        5A}\n"
            "    end>\n"
            "end\n");
  EXPECT_EQ(StoredSkinsText({}), "object SkinManager1: TsSkinManager\n  InternalSkins = <>\nend\n");
  // A tab in a skin's name is refused with an exception rather than written out.
  EXPECT_THROW(StoredSkinsText({{"tab\there", ""}}), std::invalid_argument);
}

}  // namespace
}  // namespace skin::kit
