// A failing COM result becomes the OLE error with its code in the message; success codes pass.
#include <gtest/gtest.h>

#include "platform/gui/rtl/OleErrors.h"

namespace gui {
namespace {

TEST(OleCheck, FailuresRaiseWithTheirCodeAndSuccessesPass) {
  const struct {
    win::HRESULT result;
    const char* message;  // nullptr: passes
  } cases[] = {
      {win::S_OK, nullptr},
      {win::S_FALSE, nullptr},
      {win::E_FAIL, "OLE error 80004005"},
      {win::E_INVALIDARG, "OLE error 80070057"},
      {win::HRESULT_FROM_WIN32(2), "OLE error 80070002"},
  };
  for (const auto& c : cases) {
    try {
      OleCheck(c.result);
      EXPECT_EQ(c.message, nullptr) << "no error for " << c.result;
    } catch (const EOleError& e) {
      ASSERT_NE(c.message, nullptr) << e.Message();
      EXPECT_EQ(e.Message(), c.message);
      const auto* sys = dynamic_cast<const EOleSysError*>(&e);
      ASSERT_NE(sys, nullptr);
      EXPECT_EQ(sys->ErrorCode(), c.result);
    }
  }
}

}  // namespace
}  // namespace gui
