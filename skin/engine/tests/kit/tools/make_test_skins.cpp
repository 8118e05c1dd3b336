// make_test_skins OUT: writes every kit skin as a folder OUT/<name>/, a packed file
// OUT/<name>.asz and a stored-skin description OUT/<name>.dfm; the hostile packed files made
// from Flat as OUT/broken/<variant>.asz; the broken skins in the same three forms under
// OUT/broken/; and the skin editor's records of Flat under OUT/editor/.
#include <cstdio>
#include <exception>
#include <string>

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

  const std::string editor = out + "/editor";
  const std::string record = EditorRecord("Flat", out, OptionsText(FlatSkin()));
  WriteFiles({{"Flat.rec", record},
              {"FlatShort.rec", ShortEditorRecord(record, EditorRecordSize - 1)},
              {"FlatLong.rec", LongEditorRecord(record, 1)},
              {"FlatUnterminated.rec", UnterminatedEditorRecord("Flat", out, OptionsText(FlatSkin()))}},
             editor);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_skins OUT\n");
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
