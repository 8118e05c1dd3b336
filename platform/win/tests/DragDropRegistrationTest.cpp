/*
 * Registers drop targets on a chain of three nested windows and checks, through a flag each target
 * sets when it is destroyed, how long a registration keeps its target alive, which window's target
 * a lookup finds, and which calls are refused.
 */
#include <gtest/gtest.h>

#include "platform/win/com/DropTargetRegistry.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"

namespace win {
namespace {

class NullTarget final : public ComObject<IDropTarget> {
public:
  explicit NullTarget(bool* gone) : gone_(gone) {}
  // Runs on the last release, so the flag must outlive every reference, the registration's
  // included.
  ~NullTarget() override { *gone_ = true; }
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }

private:
  bool* gone_;
};

TEST(RegisterDragDrop, HoldsTheTargetUntilRevokedAndFindsItFromDescendants) {
  test::Recording recording;
  const HWND top = test::MakeWindow(WS_OVERLAPPED, {0, 0, 200, 200});
  const HWND child = test::MakeWindow(WS_CHILD, {0, 0, 50, 50}, top);
  const HWND grandchild = test::MakeWindow(WS_CHILD, {0, 0, 10, 10}, child);
  bool gone = false;
  {
    // The test's own reference ends with this block; past it only the registration keeps the
    // target alive.
    ComPtr<IDropTarget> target = Make<NullTarget>(&gone);
    EXPECT_EQ(RegisterDragDrop(top, nullptr), E_INVALIDARG);
    ASSERT_EQ(RegisterDragDrop(top, target.Get()), S_OK);
    EXPECT_EQ(RegisterDragDrop(top, target.Get()), DRAGDROP_E_ALREADYREGISTERED);
  }
  EXPECT_FALSE(gone);

  HWND registered = nullptr;
  EXPECT_TRUE(detail::DropTargetOf(grandchild, &registered));
  EXPECT_EQ(registered, top);
  bool childGone = false;
  // With child registered too, the lookup from grandchild stops at this nearer window instead of
  // top.
  ASSERT_EQ(RegisterDragDrop(child, Make<NullTarget>(&childGone).Get()), S_OK);
  EXPECT_TRUE(detail::DropTargetOf(grandchild, &registered));
  EXPECT_EQ(registered, child);

  EXPECT_EQ(RevokeDragDrop(top), S_OK);
  EXPECT_TRUE(gone);
  EXPECT_EQ(RevokeDragDrop(top), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RevokeDragDrop(nullptr), DRAGDROP_E_INVALIDHWND);

  // A window destroyed without revoking lets go of its target at the next look.
  DestroyWindow(top);
  // The variable still holds child from the earlier lookup, so the null below shows that a failed
  // lookup clears it.
  EXPECT_FALSE(detail::DropTargetOf(grandchild, &registered));
  EXPECT_EQ(registered, nullptr);
  EXPECT_TRUE(childGone);
  EXPECT_EQ(RegisterDragDrop(top, Make<NullTarget>(&gone).Get()), DRAGDROP_E_INVALIDHWND);
}

}  // namespace
}  // namespace win
