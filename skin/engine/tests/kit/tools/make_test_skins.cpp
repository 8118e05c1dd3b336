// make_test_skins OUT: writes every kit skin as a folder OUT/<name>/, a packed file
// OUT/<name>.asz and a stored-skin description OUT/<name>.dfm; the hostile packed files made
// from Flat as OUT/broken/<variant>.asz; the broken skins, and the costly ones (a picture named
// by 40 keys, chains of 10,000 parents), in the same three forms under OUT/broken/; and the
// skin editor's records of Flat under OUT/editor/.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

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

constexpr const char* kUsage = "usage: make_test_skins OUT\n";
constexpr const char* kHelp =
    "Writes the test kit's skins below the folder OUT (made when missing): each kit skin as a\n"
    "folder OUT/<name>/, a packed file OUT/<name>.asz and a stored-skin description\n"
    "OUT/<name>.dfm; the hostile packed files made from Flat and the broken and costly skins in\n"
    "the same forms under OUT/broken/; the skin editor's records of Flat under OUT/editor/.\n"
    "Exit status: 0 done; 1 a file could not be written; 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  // An option is never taken for the folder's name.
  if (argc != 2 || first.empty() || first.starts_with('-')) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  try {
    MakeAll(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_test_skins: %s\n", e.what());
    return 1;
  }
  return 0;
}
