// libFuzzer target of binary values in form descriptions, built once per holder
// (QUORVEX_FUZZ_HOLDER and QUORVEX_FUZZ_PROPERTY: a TImage's "Picture.Data", a TImageList's
// "Bitmap"): the input becomes the value of that property in a description written as the
// designer writes it, the description is read with the program's classes registered, and
// what was read is drawn.
#include <memory>
#include <string>

#include "app/tests/fuzz/FuzzFinder.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/tests/fuzz/FuzzDraw.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

namespace {

std::string Description(const uint8_t* data, size_t size) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string text = "object Holder: " QUORVEX_FUZZ_HOLDER "\n  " QUORVEX_FUZZ_PROPERTY " = {";
  for (size_t i = 0; i < size; ++i) {
    if (i % 32 == 0) text += "\n    ";
    text += {Hex[data[i] >> 4], Hex[data[i] & 15]};
  }
  return text + "}\nend\n";
}

void Draw(gui::TComponent* component) {
  if (auto* image = dynamic_cast<gui::TImage*>(component)) {
    if (gui::TGraphic* graphic = image->Picture()->Graphic()) gui::fuzzing::DrawOnBitmap(*graphic);
  } else if (auto* list = dynamic_cast<gui::TCustomImageList*>(component)) {
    gui::TBitmap target;
    target.SetSize(24, 24);
    for (int i = 0; i < list->Count(); ++i) list->Draw(target.Canvas(), -2, -2, i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app::fuzzing::StartProgram();
  gui::RegisterClasses({gui::TImage::StaticClass(), gui::TImageList::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = Description(data, size);
  return gui::fuzzing::FuzzStream(reinterpret_cast<const uint8_t*>(text.data()), text.size(), [](gui::TStream& stream) {
    std::unique_ptr<gui::TComponent> holder(stream.ReadComponent(nullptr));
    Draw(holder.get());
  });
}
