#include "skin/engine/SkinManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "graphics/MessageBoxes.h"
#include "platform/gui/Dialogs.h"
#include "graphics/StringRoutines.h"
#include "platform/gui/Conversions.h"
#include "platform/gui/Files.h"
#include "platform/gui/Format.h"
#include "skin/engine/OptionsReader.h"
#include "skin/engine/SkinConvertor.h"
#include "skin/engine/SkinLoad.h"
#include "skin/engine/SkinLookups.h"

namespace skin {

TsSkinManager* DefaultManager = nullptr;

namespace {

// Set for the rest of the process once the skin editor has sent a skin.
bool EditorDataReceived = false;

constexpr size_t EditorRecordSize = 30646;
constexpr uint32_t EditorMarker = 0xA400;

// The text of a fixed field: up to its first zero, or the whole field.
std::string FieldText(const char* Record, size_t At, size_t Size) {
  const char* field = Record + At;
  return std::string(field, strnlen(field, Size));
}

}  // namespace

TsSkinManager::TsSkinManager(gui::TComponent* AOwner)
    : gui::TComponent(AOwner),
      FEffects(std::make_unique<TacSkinEffects>(this)),
      FAnimEffects(std::make_unique<TacAnimEffects>(this)),
      FInternalSkins(std::make_unique<TsStoredSkins>(this)),
      FCommonSections(std::make_unique<gui::TStringList>()) {
  FCommonSections->SetCaseSensitive(true);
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

void TsSkinManager::Loaded() {
  inherited::Loaded();
  if (FSkinDirectory.empty()) FSkinDirectory = DefaultSkinDirectory;
}

std::string TsSkinManager::SkinInfo() const {
  if (!FSkin.Data.Active) return "N/A";
  std::string text = gui::FloatToStr(FSkin.Data.Version);
  std::replace(text.begin(), text.end(), gui::FormatSettings.DecimalSeparator, '.');
  return text;
}

void TsSkinManager::SetIsDefault(bool Value) {
  if (Value || !DefaultManager) DefaultManager = this;
}

bool TsSkinManager::LoadByName(std::string& Name, TsSkinArrays& Staging) {
  const std::string folder = graphics::NormalizeDirPath(ResolveSkinDirectory());
  Staging.CommonIndexes = FSkin.CommonIndexes;  // glyph indexes keep their value when missing
  std::unique_ptr<TacSkinConvertor> pack;
  std::unique_ptr<gui::TMemIniFile> options;
  std::unique_ptr<TsFolderImages> files;
  const TsSkinImageSource* images = nullptr;

  const bool folderFirst = EditorDataReceived && gui::DirectoryExists(folder + Name);
  if (FEditorOptions) {
    Staging.Data.SkinFolder = folder + Name + "/";
    options = MakeOptionsIni(*FEditorOptions, Staging.Data.SkinFolder + "Options.dat_");
    files = std::make_unique<TsFolderImages>(Staging.Data.SkinFolder);
    images = files.get();
  } else if (!folderFirst && gui::FileExists(folder + Name + ".asz")) {
    pack = TacSkinConvertor::ReadPackFile(folder + Name + ".asz");
    Staging.Data.SkinFolder = folder;
  } else if (gui::FileExists(folder + Name + "/Options.dat")) {
    Staging.Data.SkinFolder = folder + Name + "/";
    files = std::make_unique<TsFolderImages>(Staging.Data.SkinFolder);
    std::string text;
    if (!ReadWholeFile(Staging.Data.SkinFolder + "Options.dat", text)) throw gui::EFOpenError("Cannot open Options.dat");
    options = MakeOptionsIni(text, Staging.Data.SkinFolder + "Options.dat");
    images = files.get();
  } else {
    int index = FInternalSkins->IndexOfName(Name);
    if (index < 0 && FInternalSkins->Count() > 0) index = 0;
    if (index < 0) return false;
    const TsStoredSkin* stored = FInternalSkins->Items(index);
    Name = stored->Name();
    Staging.Data.SkinFolder.clear();
    if (!stored->Data().empty()) {
      pack = std::make_unique<TacSkinConvertor>();
      pack->ParsePack(stored->Data());
    }
  }
  if (pack) {
    options = MakeOptionsIni(pack->OptionsStream);
    images = pack.get();
  }
  std::unique_ptr<gui::TMemIniFile> common;
  if (FCommonSections->Count() > 0) common = MakeOptionsIni(FCommonSections->Text());
  LoadSkinArrays({options.get(), images, this, common.get()}, Staging);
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
  CheckSkinVersion(staging.Data, name);
  staging.Data.Active = true;
  FSkin = std::move(staging);
}

void TsSkinManager::SetCommonSections(gui::TStrings* Lines) {
  FCommonSections->Clear();
  for (int i = 0; Lines && i < Lines->Count(); ++i) {
    std::string line = Lines->Strings(i);
    if (line.empty() || line[0] != ';') std::erase(line, ' ');
    FCommonSections->Add(line);
  }
  SetSkinName(std::string(FSkinName));
}

win::LRESULT TsSkinManager::ApplyEditorData(const win::COPYDATASTRUCT* Data) {
  if (!Data || Data->cbData != EditorRecordSize || !Data->lpData) return 0;
  const char* record = static_cast<const char*>(Data->lpData);
  uint32_t marker;
  std::memcpy(&marker, record, sizeof marker);
  if (marker != EditorMarker) return 0;
  const std::string options = FieldText(record, 645, 30001);
  EditorDataReceived = true;
  FEditorOptions = &options;
  struct TRestore {
    const std::string*& Options;
    ~TRestore() { Options = nullptr; }
  } restore{FEditorOptions};
  SetSkinDirectory(FieldText(record, 132, 513));
  SetSkinName(FieldText(record, 4, 128));
  return 1;
}

void TsSkinManager::ListSkinNames(gui::TStrings* List, int Mode, std::string& FirstName) const {
  FirstName.clear();
  List->Clear();
  gui::TStringList names;
  for (int i = 0; i < FInternalSkins->Count(); ++i) {
    const std::string& name = FInternalSkins->Items(i)->Name();
    if (FirstName.empty()) FirstName = name;
    names.Add(name);
  }
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = ResolveSkinDirectory();
  if (fs::is_directory(folder, error)) {
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) entries.push_back(e);
    std::sort(entries.begin(), entries.end());  // the order found does not depend on the file system
    for (const fs::directory_entry& e : entries) {
      const std::string file = e.path().filename().string();
      if (file.empty() || file[0] == '.') continue;
      std::string name;
      if (e.is_directory(error)) {
        if (Mode != 1 && fs::is_regular_file(e.path() / "Options.dat", error)) name = file;
      } else if (Mode != 0 && e.path().extension() == ".asz") {
        name = e.path().stem().string();
      }
      if (name.empty()) continue;
      if (FirstName.empty()) FirstName = name;
      names.Add(name);
    }
  }
  names.Sort();
  List->AddStrings(&names);
}

void TsSkinManager::CheckSkinVersion(const TsSkinData& Data, std::string_view Name) const {
  if (ComponentState().Contains(gui::csDesigning) && Data.Version < 6) {
    gui::ShowMessage("You are using an old version of the \"" + std::string(Name) +
                     "\" skin. Please, update a skins to latest or link with the SheenControls support for "
                     "upgrading of existing skin.\r\n\r\nThis notification occurs in design-time only for your "
                     "information and will not occur in real-time.");
  } else if (Data.Version > 7.99) {
    gui::ShowMessage("This version of the skin have not complete support by used SheenControls package "
                     "release.\r\nComponents must be updated up to latest version for using this skin.");
  }
}

void TsSkinManager::RemoveSkin() {
  FSkin.Data.Active = false;
  FSkin.Clear();
  ResolveCommonIndexes(FSkin);
}

}  // namespace skin
