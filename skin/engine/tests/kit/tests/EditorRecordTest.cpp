// The skin editor's record: fixed fields at fixed offsets, and its shorter, longer and
// unterminated variants.
#include <gtest/gtest.h>

#include "skin/engine/tests/kit/EditorRecord.h"

namespace skin::kit {
namespace {

// The text of a field up to its first zero, or the whole field.
std::string FieldText(const std::string& record, size_t at, size_t size) {
  const std::string field = record.substr(at, size);
  return field.substr(0, field.find('\0'));
}

TEST(EditorRecord, FieldsLieWhereTheEditorPutsThem) {
  const std::string options = "[GLOBALINFO]\r\nVERSION=7\r\n";
  const std::string record = EditorRecord("Flat", "/skins", options);
  ASSERT_EQ(record.size(), 30646u);
  EXPECT_EQ(record.substr(0, 4), std::string("\x00\xA4\x00\x00", 4));
  EXPECT_EQ(FieldText(record, 4, 128), "Flat");
  EXPECT_EQ(FieldText(record, 132, 513), "/skins");
  EXPECT_EQ(FieldText(record, 645, 30001), options);
  EXPECT_EQ(record.find_first_not_of('\0', 645 + options.size()), std::string::npos) << "zeros after the text";

  // A text as long as its field fills it; a longer one is refused.
  const std::string full = EditorRecord(std::string(128, 'n'), "", "");
  EXPECT_EQ(FieldText(full, 4, 128), std::string(128, 'n'));
  EXPECT_EQ(full[132], '\0');
  EXPECT_THROW(EditorRecord(std::string(129, 'n'), "", ""), std::invalid_argument);
  EXPECT_THROW(EditorRecord("", std::string(514, 'f'), ""), std::invalid_argument);
  EXPECT_THROW(EditorRecord("", "", std::string(30002, 'o')), std::invalid_argument);
  EXPECT_EQ(EditorRecord("", "", "", 0xA401).substr(0, 4), std::string("\x01\xA4\x00\x00", 4));
}

TEST(EditorRecord, ShortLongAndUnterminatedVariants) {
  const std::string record = EditorRecord("Flat", "/skins", "[FORM]\n");
  EXPECT_EQ(ShortEditorRecord(record, 645), record.substr(0, 645));
  EXPECT_EQ(LongEditorRecord(record, 3), record + "XXX");

  const std::string open = UnterminatedEditorRecord("Flat", "/skins", "[FORM]\n");
  ASSERT_EQ(open.size(), record.size());
  EXPECT_EQ(open.substr(0, 4), record.substr(0, 4));
  EXPECT_EQ(open.find('\0', 4), std::string::npos) << "no terminator in any text field";
  EXPECT_EQ(open.substr(4, 4), "Flat");
  EXPECT_EQ(open.substr(132, 6), "/skins");
  EXPECT_EQ(open.substr(645, 7), "[FORM]\n");
}

}  // namespace
}  // namespace skin::kit
