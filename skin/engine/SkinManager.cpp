#include "skin/engine/SkinManager.h"

#include "graphics/MessageBoxes.h"
#include "graphics/StringRoutines.h"
#include "platform/gui/Files.h"
#include "skin/engine/OptionsReader.h"
#include "skin/engine/SkinConvertor.h"
#include "skin/engine/SkinLoad.h"
#include "skin/engine/SkinLookups.h"

namespace skin {

TsSkinManager* DefaultManager = nullptr;

TsSkinManager::TsSkinManager(gui::TComponent* AOwner)
    : gui::TComponent(AOwner),
      FEffects(std::make_unique<TacSkinEffects>(this)),
      FAnimEffects(std::make_unique<TacAnimEffects>(this)) {
  if (!DefaultManager) DefaultManager = this;
}

TsSkinManager::~TsSkinManager() {
  if (DefaultManager == this) DefaultManager = nullptr;
}

void TsSkinManager::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (FActive) {
    SetSkinName(std::string(FSkinName));
  } else {
    RemoveSkin();
  }
}

void TsSkinManager::SetSkinDirectory(std::string_view Value) {
  FSkinDirectory = std::string(Value);
  FSkin.Data.SkinFolder = ResolveSkinDirectory();
}

std::string TsSkinManager::ResolveSkinDirectory() const {
  const std::string& dir = FSkinDirectory;
  const std::string exe = graphics::ExeFolder();
  auto startsWith = [&](std::string_view p) { return dir.compare(0, p.size(), p) == 0; };
  if (startsWith("..")) {
    std::string parent = exe.substr(0, exe.empty() ? 0 : exe.size() - 1);
    while (!parent.empty() && parent.back() != '/' && parent.back() != '\\') parent.pop_back();
    return parent + (dir.size() > 3 ? dir.substr(3) : std::string());
  }
  if (startsWith("./") || startsWith(".\\")) return exe + dir.substr(2);
  if (startsWith("/")) return dir;
  if (dir.find(':') == std::string::npos && dir.find("\\\\") == std::string::npos) return exe + dir;
  return dir;
}

int TsSkinManager::IndexOfStoredSkin(std::string_view Name) const {
  for (size_t i = 0; i < FInternalSkins.size(); ++i)
    if (FInternalSkins[i].Name == Name) return int(i);
  return -1;
}

bool TsSkinManager::LoadByName(std::string& Name, TsSkinArrays& Staging) {
  const std::string folder = graphics::NormalizeDirPath(ResolveSkinDirectory());
  Staging.CommonIndexes = FSkin.CommonIndexes;  // glyph indexes keep their value when missing
  std::unique_ptr<TacSkinConvertor> pack;
  std::unique_ptr<gui::TMemIniFile> options;
  std::unique_ptr<TsFolderImages> files;
  const TsSkinImageSource* images = nullptr;

  if (gui::FileExists(folder + Name + ".asz")) {
    pack = TacSkinConvertor::ReadPackFile(folder + Name + ".asz");
    Staging.Data.SkinFolder = folder;
  } else if (gui::FileExists(folder + Name + "/Options.dat")) {
    Staging.Data.SkinFolder = folder + Name + "/";
    files = std::make_unique<TsFolderImages>(Staging.Data.SkinFolder);
    std::string text;
    if (!files->ReadImage("Options.dat", false, text)) throw gui::EFOpenError("Cannot open Options.dat");
    options = MakeOptionsIni(text, Staging.Data.SkinFolder + "Options.dat");
    images = files.get();
  } else {
    int index = IndexOfStoredSkin(Name);
    if (index < 0 && !FInternalSkins.empty()) index = 0;
    if (index < 0) return false;
    Name = FInternalSkins[size_t(index)].Name;
    Staging.Data.SkinFolder.clear();
    if (!FInternalSkins[size_t(index)].Data.empty()) {
      pack = std::make_unique<TacSkinConvertor>();
      pack->ParsePack(FInternalSkins[size_t(index)].Data);
    }
  }
  if (pack) {
    options = MakeOptionsIni(pack->OptionsStream);
    images = pack.get();
  }
  LoadSkinArrays({options.get(), images, this}, Staging);
  return true;
}

void TsSkinManager::SetSkinName(std::string_view Value) {
  const std::string oldName = FSkinName;
  FSkinName = std::string(Value);
  if (!FActive) return;
  TsSkinArrays staging;
  std::string name = FSkinName;
  bool found;
  try {
    found = LoadByName(name, staging);
  } catch (const gui::Exception& e) {
    FSkinName = oldName;
    graphics::ShowErrorBox(e.what());
    return;
  }
  if (!found) {
    RemoveSkin();
    return;
  }
  FSkinName = name;
  staging.Data.Active = true;
  FSkin = std::move(staging);
}

void TsSkinManager::RemoveSkin() {
  FSkin.Data.Active = false;
  FSkin.Clear();
  ResolveCommonIndexes(FSkin);
}

}  // namespace skin
