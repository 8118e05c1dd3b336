/*
 * Exercises a set template over two enumerations, one with four members and one whose ordinals run
 * up to 255. Each test builds its own sets, so the tests share no state and can run in any order.
 */
#include "platform/gui/rtl/Set.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

// A set type of the test's own, apart from the fonts' styles.
enum TLetterStyle { lsBold, lsItalic, lsUnderline, lsStrikeOut };
using TLetterStyles = TSet<TLetterStyle, 4>;

// Counted in 64-bit units, 0, 130 and 255 fall in units 0, 2 and 3, so iteration has to cross an
// empty unit.
enum class TBig : unsigned char { First = 0, Middle = 130, Last = 255 };

TEST(Set, IncludeExcludeContains) {
  TLetterStyles styles;
  EXPECT_TRUE(styles.Empty());
  styles.Include(lsItalic).Include(lsStrikeOut);
  EXPECT_TRUE(styles.Contains(lsItalic));
  EXPECT_FALSE(styles.Contains(lsBold));
  EXPECT_FALSE(styles.Empty());
  styles.Exclude(lsItalic).Exclude(lsBold);
  EXPECT_EQ(styles, TLetterStyles{lsStrikeOut});
}

TEST(Set, Algebra) {
  const TLetterStyles a{lsBold, lsItalic}, b{lsItalic, lsUnderline};
  EXPECT_EQ(a + b, (TLetterStyles{lsBold, lsItalic, lsUnderline}));
  EXPECT_EQ(a * b, TLetterStyles{lsItalic});
  EXPECT_EQ(a - b, TLetterStyles{lsBold});
  EXPECT_TRUE((a * TLetterStyles{lsStrikeOut}).Empty());
  EXPECT_NE(a, b);
  EXPECT_EQ((TLetterStyles{lsBold, lsBold}), TLetterStyles{lsBold});
  // The steps give {bold, italic, underline}, then {italic, underline}, then {italic}; lsStrikeOut
  // drops out because c never held it.
  TLetterStyles c = a;
  c += b;
  c -= TLetterStyles{lsBold};
  c *= TLetterStyles{lsItalic, lsStrikeOut};
  EXPECT_EQ(c, TLetterStyles{lsItalic});
}

TEST(Set, IteratesInOrdinalOrderOverAllWords) {
  const TSet<TBig> big{TBig::Last, TBig::First, TBig::Middle};
  std::vector<TBig> seen(big.begin(), big.end());
  EXPECT_EQ(seen, (std::vector<TBig>{TBig::First, TBig::Middle, TBig::Last}));
  EXPECT_EQ(TSet<TBig>().begin(), TSet<TBig>().end());
  EXPECT_TRUE(big.Contains(TBig::Last));
  // 256 possible ordinals at one bit each make 32 bytes.
  EXPECT_EQ(sizeof(TSet<TBig>), 32u);
  EXPECT_EQ(sizeof(TLetterStyles), 8u);
}

TEST(Set, OrdinalsOutsideTheSetAreRangeErrors) {
  TLetterStyles styles;
  EXPECT_THROW(styles.Include(TLetterStyle(4)), ERangeError);
  EXPECT_THROW(styles.Exclude(TLetterStyle(-1)), ERangeError);
  // Unlike Include and Exclude, a membership query with an ordinal out of range answers false
  // instead of throwing.
  EXPECT_FALSE(styles.Contains(TLetterStyle(9)));
  EXPECT_TRUE(styles.Empty());
}

}  // namespace
}  // namespace gui
