// Arabic letters are shaped: in a word each takes the joined form HarfBuzz picks for its
// place, not the isolated form it has alone; the glyphs come in display order.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/gdi/Fonts.h"

using namespace win;

TEST(ArabicShaping, LettersOfAWordTakeJoinedFormsInDisplayOrder) {
  LOGFONTW log{};
  log.lfHeight = -16;
  const std::u16string face = u"Arial";
  face.copy(log.lfFaceName, face.size());
  const auto font = gdi::Realize(log, false);
  const std::u32string word = U"\u0645\u0631\u062D\u0628\u0627";  // marhaba: initial, final, initial, medial, final
  const auto joined = font->Shape(word, 0, word.size(), true);
  ASSERT_EQ(joined.size(), word.size());
  for (size_t i = 0; i < word.size(); ++i) {
    const std::u32string alone(1, word[i]);
    const auto isolated = font->Shape(alone, 0, 1, true);
    ASSERT_EQ(isolated.size(), 1u);
    // Right to left: the last letter is drawn first.
    const gdi::ShapedGlyph& g = joined[word.size() - 1 - i];
    EXPECT_EQ(g.cluster, i);
    EXPECT_NE(g.glyph, isolated[0].glyph) << "letter " << i << " keeps its isolated form";
    EXPECT_GT(g.glyph->width, 0) << "letter " << i;
  }
}
