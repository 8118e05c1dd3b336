// libFuzzer target of form descriptions: the input is read as the text of a component tree
// into components of the streaming tests' classes, which publish a property of every kind
// (numbers, text, enumerations, sets, events, references, sub-objects, collections, string
// lists, binary and custom values), and frames placed inline.
#include <memory>
#include <string_view>

#include "platform/gui/forms/Frames.h"
#include "platform/gui/tests/TestComponents.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gui::testing::RegisterTestClasses();
  gui::RegisterClasses({gui::TFrame::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gui::testing::Log().clear();
  return gui::fuzzing::FuzzStream(data, size, [](gui::TStream& stream) {
    std::unique_ptr<gui::TComponent> root(stream.ReadComponent(nullptr));
  });
}
