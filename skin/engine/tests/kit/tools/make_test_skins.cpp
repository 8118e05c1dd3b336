// make_test_skins OUT: writes every kit skin as a folder OUT/<name>/, a packed file
// OUT/<name>.asz and a stored-skin description OUT/<name>.dfm; the hostile packed files made
// from Flat as OUT/broken/<variant>.asz; the broken skins, and the costly ones (a picture named
// by 40 keys, chains of 10,000 parents), in the same three forms under OUT/broken/; and the
// skin editor's records of Flat under OUT/editor/.
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/display/ProbeInput.h"
#include "skin/engine/tests/kit/Kit.h"

namespace {

using namespace skin::kit;

void MakeAll(const std::string& out) {
  for (const TSkin& skin : KitSkins()) WriteSkinForms(skin, out);
  const std::string broken = out + "/broken";
  WriteFolder(FlatSkin(), broken + "/Flat");  // creates the folder beside its variants
  for (const TPackVariant& variant : PackVariants(PackSkin(FlatSkin()))) {
    WriteFile(broken + "/" + variant.Name + ".asz", variant.Bytes);
  }
  for (const TSkinVariant& variant : SkinVariants()) WriteSkinForms(variant.Skin, broken, variant.Name);
  for (const TSkinVariant& variant : {AmplifiedImageKeys(40), ParentChain(10'000), ParentChain(10'000, true)})
    WriteSkinForms(variant.Skin, broken, variant.Name);

  const std::string editor = out + "/editor";
  const std::string record = EditorRecord("Flat", out, OptionsText(FlatSkin()));
  WriteFiles({{"Flat.rec", record},
              {"FlatShort.rec", ShortEditorRecord(record, EditorRecordSize - 1)},
              {"FlatLong.rec", LongEditorRecord(record, 1)},
              {"FlatUnterminated.rec", UnterminatedEditorRecord("Flat", out, OptionsText(FlatSkin()))}},
             editor);
}

constexpr display::ProbeCommand kCommands[] = {{"", "OUT"}};
constexpr display::ProbeTool Tool{
    "make_test_skins", kCommands,
    "Writes the test kit's skins below the folder OUT (made when missing): each kit skin as a\n"
    "folder OUT/<name>/, a packed file OUT/<name>.asz and a stored-skin description\n"
    "OUT/<name>.dfm; the hostile packed files made from Flat and the broken and costly skins in\n"
    "the same forms under OUT/broken/; the skin editor's records of Flat under OUT/editor/.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (display::AnswersHelp(Tool, argc, argv)) return display::FinishOutput(Tool.Name, display::ProbeDone);
  if (argc != 2) return display::ReportUsage(Tool, argc < 2 ? "no folder named" : "one folder only");
  // An option is never taken for the folder's name.
  const std::string_view out = argv[1];
  if (out.empty()) return display::ReportUsage(Tool, "an empty folder name");
  if (out.starts_with('-')) return display::ReportUsage(Tool, "unknown option " + std::string(out));
  try {
    MakeAll(argv[1]);
  } catch (const std::filesystem::filesystem_error& e) {
    return display::ReportRefused(Tool.Name, e.path1().string(), "cannot make the folder (" + e.code().message() + ")");
  } catch (const std::exception& e) {
    return display::ReportRefused(Tool.Name, e.what());
  }
  return display::FinishOutput(Tool.Name, display::ProbeDone);
}
