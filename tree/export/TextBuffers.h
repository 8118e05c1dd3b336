#pragma once
// Growable text buffers for the exports: one heap block that grows in steps of 4096 units,
// so that big exports do not reallocate per string.
#include <string>
#include <string_view>

namespace vt {

template <class Char>
class TTextBuffer {
public:
  void AppendText(std::basic_string_view<Char> Text) {
    if (Text.size() >= FCapacity - FText.size()) Grow(RoundUp(Text.size()));
    FText.append(Text);
  }
  // CR LF.
  void AppendLineBreak() {
    if (FCapacity - FText.size() <= LineBreakReserve) Grow(Step);
    FText.push_back(Char('\r'));
    FText.push_back(Char('\n'));
  }
  std::basic_string<Char> GetText() const { return FText; }
  size_t Capacity() const { return FCapacity; }

private:
  static constexpr size_t Step = 4096;
  // 2 bytes of an 8-bit buffer, 4 characters of a wide one.
  static constexpr size_t LineBreakReserve = sizeof(Char) == 1 ? 2 : 4;
  static size_t RoundUp(size_t n) { return (n + Step - 1) / Step * Step; }
  void Grow(size_t By) {
    FCapacity += By;
    FText.reserve(FCapacity);
  }

  std::basic_string<Char> FText;
  size_t FCapacity = 0;
};

using TBufferedAnsiString = TTextBuffer<char>;
using TWideBufferedString = TTextBuffer<char16_t>;

}  // namespace vt
