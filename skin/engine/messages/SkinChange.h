#pragma once
// Making a skin change look smooth: the visible skinned forms of the manager are pictured
// before the change, covered by their picture while they repaint with redrawing switched
// off, and faded to their new look afterwards. The minimised application skips all three.
namespace skin {

class TsSkinManager;

void CaptureFormsBeforeSkinChange(TsSkinManager* Manager);
void LockFormsForSkinChange(TsSkinManager* Manager);
// Ends the change on every eligible form even when a step for one of them raises: the
// animation flag, the covered bit, redrawing and the providers' animation state are all
// restored before the first failure propagates.
void UnlockFormsAfterSkinChange(TsSkinManager* Manager, bool Fade);

// Undoes capture and lock however the change between them ends: unless Finish ran, leaving
// the scope unlocks the forms without fading.
class TacSkinChangeScope {
public:
  explicit TacSkinChangeScope(TsSkinManager* Manager) : FManager(Manager) {}
  ~TacSkinChangeScope();
  TacSkinChangeScope(const TacSkinChangeScope&) = delete;
  TacSkinChangeScope& operator=(const TacSkinChangeScope&) = delete;

  void Finish(bool Fade);
  // The change was ended on another path (the manager's repaint unlocks with fading).
  void Release() { FFinished = true; }

private:
  TsSkinManager* FManager;
  bool FFinished = false;
};

}  // namespace skin
