#pragma once
// The window image a form or dialog could not make at its present size (a bitmap past what
// the system gives): the window shows the platform's frame while the size stays, and the
// failure is reported once, from a posted message outside painting, until an image is made.
#include <cstdint>

#include "platform/win/Types.h"
#include "skin/adapters/CacheRefusal.h"

namespace skin {

class TsCommonData;
struct TacBgInfo;

// Posted to a window whose image could not be made (registered with the first use).
win::UINT ImageRefusedMessage();

// The background answered to a child while the platform paints the window in Color (a colour
// value): that colour, drawn too when asked.
void AnswerPlatformBg(TacBgInfo& Info, int32_t Color);

class TRefusedImage {
public:
  // Whether an image of this size was refused.
  bool Refused(int Width, int Height) const { return FSize.cx > 0 && FSize.cx == Width && FSize.cy == Height; }
  // Whether some size was refused and not tried again since.
  bool Any() const { return FSize.cx > 0; }
  // Called from the handler of the failure being raised: the size (that compared by Refused)
  // is kept, the image of Data left empty and dirty, and the failure posted to Wnd unless it
  // was since the last image made.
  void Refuse(TsCommonData& Data, win::HWND Wnd, int Width, int Height);
  // An image was made: the next failure is reported again.
  void Made() { FFailure.Succeeded(); }
  // Forgets the refused size; false when there was none.
  bool Retry();
  // The posted failure handed to the application's exception handling, once.
  void Report(gui::TObject* Sender) { FFailure.Report(Sender); }

private:
  win::SIZE FSize{};
  TPostedFailure FFailure;
};

}  // namespace skin
