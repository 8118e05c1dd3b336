/*
 * Lays out the kit's skins once, in the constructor, under one temporary root; Load then only
 * points the manager at a place and names the skin.
 */
#include "skin/forms/tests/e2e/SkinSources.h"

#include <unistd.h>

#include "skin/engine/SkinManager.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin::e2e {

namespace fs = std::filesystem;

namespace {

fs::path Place(const fs::path& Root, TSource Source) {
  switch (Source) {
    case TSource::Folder: return Root / "folders";
    case TSource::Packed: return Root / "packed";
    case TSource::Stored: break;
  }
  return Root / "empty";
}

}  // namespace

const char* SourceName(TSource Source) {
  switch (Source) {
    case TSource::Folder: return "folder";
    case TSource::Packed: return "packed";
    case TSource::Stored: break;
  }
  return "stored";
}

TSkinSources::TSkinSources(TsSkinManager& Manager)
    : FManager(Manager), FRoot(fs::temp_directory_path() / ("skin-e2e-" + std::to_string(getpid()))) {
  // Clears what an earlier process with the same id may have left. Two objects alive in one
  // process would share this root, and the second would wipe the first's files.
  fs::remove_all(FRoot);
  for (TSource source : {TSource::Folder, TSource::Packed, TSource::Stored}) fs::create_directories(Place(FRoot, source));
  for (const kit::TSkin& skin : kit::KitSkins()) {
    kit::WriteFolder(skin, (Place(FRoot, TSource::Folder) / skin.Name).string());
    // The packed file and the stored skin get the same bytes.
    const std::string packed = kit::PackSkin(skin).Bytes;
    kit::WriteFile((Place(FRoot, TSource::Packed) / (skin.Name + ".asz")).string(), packed);
    TsStoredSkin* stored = FManager.InternalSkins()->Add();
    stored->SetName(skin.Name);
    stored->SetData(packed);
  }
}

TSkinSources::~TSkinSources() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(FRoot, ignored);
}

void TSkinSources::Load(TSource Source, const std::string& Name) {
  // The directory goes first, so the name is set with the new source in place.
  FManager.SetSkinDirectory(Place(FRoot, Source).string());
  FManager.SetSkinName(Name);
}

}  // namespace skin::e2e
