/*
 * Loads the library's texts and a few system settings into process-wide variables, and answers
 * texts by identifier. Three TModule objects at the end each pair a function that fills some of
 * these variables with one that clears its strings. SkinText only reads what InitializeTexts has
 * stored, so it answers empty strings until that has run.
 */
#include "skin/engine/data/SkinTexts.h"

#include <algorithm>
#include <array>

#include "graphics/SkinShared.h"
#include "platform/gui/rtl/Format.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/gdi/GdiTypes.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/gdi/SystemMetrics.h"

namespace skin {

std::string RootText;
int DefaultArrowLength = 16;
bool FourDigitYear = false;
std::string User32Text905, User32Text900, ComCtl32Text4163;

namespace {

// The position here is also the position in Texts: 58992 is entry 0 and its text is Texts[0]. The
// search is linear, so the order carries no other meaning.
constexpr std::array kTextIds = {
    58992, 58991, 58990, 58981, 58980, 58979, 58978, 58977, 58976, 58970, 58964, 58963, 58962, 58961,
    58960, 58959, 58958, 58957, 58956, 58955, 58954, 58953, 58952, 58951, 58950, 58949, 58948, 58947,
    58946, 58945, 58944, 58943, 58942, 58941, 58940, 58939, 58938, 58937, 58936, 58935, 58934, 58933,
    58932, 58931, 58930, 58929, 58928, 58927, 58926, 58925, 58924, 58911, 58910};
// The array's size is deduced from the list, so without this check an identifier dropped by
// accident would still compile.
static_assert(kTextIds.size() == 53);

std::array<std::string, kTextIds.size()> Texts;

// A string of a system library's table, read through a load of its own.
std::string LibraryText(const char* Library, uint32_t Id) {
  const win::HMODULE module = win::LoadLibraryA(Library);
  if (!module) return {};
  char buffer[1024];
  const int length = gui::LoadString(module, Id, buffer, sizeof buffer);
  win::FreeLibrary(module);
  // The characters were copied to the buffer before the library was freed. A negative length is
  // raised to 0, since as a size_t it would become enormous.
  return std::string(buffer, size_t(std::max(length, 0)));
}

void InitializeTexts() {
  graphics::EmptyCacheInfo = graphics::TCacheInfo{nullptr, -99, -99, 0, false};
  DefaultArrowLength = win::GetSystemMetrics(win::SM_CXHSCROLL);
  for (size_t i = 0; i < kTextIds.size(); ++i) Texts[i] = gui::LoadStr(kTextIds[i]);
  RootText = "Root :";
}

void FinalizeTexts() {
  for (std::string& text : Texts) text.clear();
  RootText.clear();
}

void InitializeUserTexts() {
  // Upper-casing lets either case match: "dd/mm/yyyy" gives true, "dd/mm/yy" false. The format is
  // read once, so a later change to it does not reach the flag.
  FourDigitYear = gui::UpperCase(gui::FormatSettings.ShortDateFormat).find("YYYY") != std::string::npos;
  User32Text905 = LibraryText("User32", 905);
  User32Text900 = LibraryText("User32", 900);
}

void FinalizeUserTexts() {
  User32Text905.clear();
  User32Text900.clear();
}

void InitializeComCtlText() { ComCtl32Text4163 = LibraryText("comctl32.dll", 4163); }
void FinalizeComCtlText() { ComCtl32Text4163.clear(); }

}  // namespace

std::span<const int> SkinTextIds() { return kTextIds; }

// The reference points into Texts, or to one shared empty string for an unknown identifier.
// FinalizeTexts clears the strings in place, so a kept reference turns empty; copy a text that
// must outlast it.
const std::string& SkinText(int Id) {
  static const std::string none;
  const auto it = std::find(kTextIds.begin(), kTextIds.end(), Id);
  return it == kTextIds.end() ? none : Texts[size_t(it - kTextIds.begin())];
}

const gui::TModule SkinTextsModule{"SkinTexts", InitializeTexts, FinalizeTexts};
const gui::TModule SkinUserTextsModule{"SkinUserTexts", InitializeUserTexts, FinalizeUserTexts};
const gui::TModule SkinComCtlTextModule{"SkinComCtlText", InitializeComCtlText, FinalizeComCtlText};

}  // namespace skin
