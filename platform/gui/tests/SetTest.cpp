#include "platform/gui/rtl/Set.h"

#include <gtest/gtest.h>

#include <vector>

namespace gui {
namespace {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;

enum class TBig : unsigned char { First = 0, Middle = 130, Last = 255 };

TEST(Set, IncludeExcludeContains) {
  TFontStyles styles;
  EXPECT_TRUE(styles.Empty());
  styles.Include(fsItalic).Include(fsStrikeOut);
  EXPECT_TRUE(styles.Contains(fsItalic));
  EXPECT_FALSE(styles.Contains(fsBold));
  EXPECT_FALSE(styles.Empty());
  styles.Exclude(fsItalic).Exclude(fsBold);
  EXPECT_EQ(styles, TFontStyles{fsStrikeOut});
}

TEST(Set, Algebra) {
  const TFontStyles a{fsBold, fsItalic}, b{fsItalic, fsUnderline};
  EXPECT_EQ(a + b, (TFontStyles{fsBold, fsItalic, fsUnderline}));
  EXPECT_EQ(a * b, TFontStyles{fsItalic});
  EXPECT_EQ(a - b, TFontStyles{fsBold});
  EXPECT_TRUE((a * TFontStyles{fsStrikeOut}).Empty());
  EXPECT_NE(a, b);
  EXPECT_EQ((TFontStyles{fsBold, fsBold}), TFontStyles{fsBold});
  TFontStyles c = a;
  c += b;
  c -= TFontStyles{fsBold};
  c *= TFontStyles{fsItalic, fsStrikeOut};
  EXPECT_EQ(c, TFontStyles{fsItalic});
}

TEST(Set, IteratesInOrdinalOrderOverAllWords) {
  const TSet<TBig> big{TBig::Last, TBig::First, TBig::Middle};
  std::vector<TBig> seen(big.begin(), big.end());
  EXPECT_EQ(seen, (std::vector<TBig>{TBig::First, TBig::Middle, TBig::Last}));
  EXPECT_EQ(TSet<TBig>().begin(), TSet<TBig>().end());
  EXPECT_TRUE(big.Contains(TBig::Last));
  EXPECT_EQ(sizeof(TSet<TBig>), 32u);
  EXPECT_EQ(sizeof(TFontStyles), 8u);
}

TEST(Set, OrdinalsOutsideTheSetAreRangeErrors) {
  TFontStyles styles;
  EXPECT_THROW(styles.Include(TFontStyle(4)), ERangeError);
  EXPECT_THROW(styles.Exclude(TFontStyle(-1)), ERangeError);
  EXPECT_FALSE(styles.Contains(TFontStyle(9)));
  EXPECT_TRUE(styles.Empty());
}

}  // namespace
}  // namespace gui
