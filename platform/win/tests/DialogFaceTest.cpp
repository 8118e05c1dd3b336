// The stand-in for the dialog faces is chosen by its metrics: forms are laid out for
// "MS Sans Serif" 8 pt, whose lower-case letters are 5 pixels wide on average at 96 DPI,
// so the face that stands in for it must set them within 10 % of that.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/gdi/Gdi.h"

using namespace win;

namespace {

double AverageLowerCaseWidth(const char* face, int weight) {
  LOGFONTA lf{};
  lf.lfHeight = -11;  // 8 pt at 96 DPI
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectA(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  GetTextExtentPoint32A(dc, letters, 26, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return size.cx / 26.0;
}

TEST(DialogFace, LowerCaseWidthWithinTenPercentOfTheDialogFaces) {
  for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"}) {
    const double average = AverageLowerCaseWidth(face, FW_NORMAL);
    EXPECT_GE(average, 4.5) << face;
    EXPECT_LE(average, 5.5) << face;
  }
}

}  // namespace
