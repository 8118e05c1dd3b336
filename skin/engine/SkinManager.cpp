#include "skin/engine/SkinManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "graphics/MessageBoxes.h"
#include "graphics/PNGDraw.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/forms/Dialogs.h"
#include "graphics/StringRoutines.h"
#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/rtl/Format.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/data/SkinLoad.h"
#include "skin/engine/messages/SkinChange.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/paint/SkinRecolor.h"
#include "skin/engine/menus/SkinnableMenus.h"

namespace skin {

TsSkinManager* DefaultManager = nullptr;
bool EditorDataReceived = false;

namespace {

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
      FMenuSupport(std::make_unique<TacMenuSupport>()),
      FMenus(std::make_unique<TsSkinableMenus>(this)),
      FInternalSkins(std::make_unique<TsStoredSkins>(this)),
      FCommonSections(std::make_unique<gui::TStringList>()),
      FThirdParty(std::make_unique<ThirdPartyList>()) {
  FCommonSections->SetCaseSensitive(true);
  for (gui::TStringList& list : FClassLists) list.SetCaseSensitive(true);
  FillClassLists(false);
  if (!DefaultManager) {
    DefaultManager = this;
    if (IsNTPlatform && !ComponentState().Contains(gui::csDesigning)) InstallMainWindowHook(true);
  }
}

TsSkinManager::~TsSkinManager() {
  // Marked first: the removal below then tells every control that this manager goes, and the
  // controls forget it instead of keeping its address. Those watching it are told before its
  // members go, so none of them can meet it half destroyed.
  Destroying();
  NotifyFreed();
  SetActive(false);
  InstallMainWindowHook(false);
  if (DefaultManager == this) DefaultManager = nullptr;
}

void TsSkinManager::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (FActive) {
    SetSkinName(std::string(FSkinName));
    // A skin that failed to load leaves the manager inactive, so that activating tries again.
    if (!FSkin.Data.Active) FActive = false;
    return;
  }
  if (!ComponentState().Contains(gui::csLoading)) BroadcastSkinRemoved();
  ResolveCommonIndexes(FSkin);
}

void TsSkinManager::SetSkinnedPopups(bool Value) {
  if (Value == FSkinnedPopups) return;
  FSkinnedPopups = Value;
  if (ComponentState().Contains(gui::csDesigning) || !IsDefault()) return;
  // Menus hooked already follow the switch at once, both ways.
  if (FMenus->Active())
    FMenus->SetActive(true);
  else if (Value)
    FMenus->SyncActive();
}

void TsSkinManager::SetIsDefault(bool Value) {
  if (!Value && DefaultManager) return;
  DefaultManager = this;
  if (FActive)
    BroadcastSkinLoaded(false);
  else
    BroadcastSkinRemoved();
}

bool TsSkinManager::GetExtendedBorders() const { return FExtendedBorders && graphics::LayeredApiAvailable(); }

void TsSkinManager::SetExtendedBorders(bool Value) {
  if (Value == FExtendedBorders) return;
  FExtendedBorders = Value;
  if (!FSkin.Data.Active) return;
  // A skin whose templates cannot be made keeps the borders it had.
  if (Reload() == TReload::Failed) {
    FExtendedBorders = !Value;
    return;
  }
  if (!Streaming() && !ComponentState().Contains(gui::csDesigning)) RepaintAllForms(true);
}

void TsSkinManager::SetHueOffset(int Value) { Recolor(FHueOffset, Value); }

void TsSkinManager::SetSaturation(int Value) { Recolor(FSaturation, Value); }

void TsSkinManager::Recolor(int& Setting, int Value) {
  if (Value == Setting) return;
  const int old = std::exchange(Setting, Value);
  if (!FSkin.Data.Active) return;
  // The setting reads what the screen shows: a skin not loaded again keeps its colours.
  if (Reload() != TReload::Loaded) {
    Setting = old;
    return;
  }
  if (!Streaming() && !FEditorOptions) RepaintAllForms(true);
}

TsSkinManager::TReload TsSkinManager::Reload() {
  TsLoadBudget budget;
  TsSkinArrays staging;
  TShadowTemplates shadows;
  std::string name = FSkinName;
  bool found = false;
  try {
    // The skin stays until the one loaded again is whole: its pictures and templates count
    // against the same budget, so a change of colours or borders holds no more than one skin may.
    budget.Charge(HeldBytes());
    found = LoadByName(name, staging, budget);
    // Without a source the current skin stays, with templates for the borders asked now.
    shadows = found ? MakeShadowTemplates(staging, budget) : CurrentSkinShadowTemplates();
  } catch (const gui::Exception& e) {
    if (e.what() != FReloadRefusal) {
      FReloadRefusal = e.what();
      graphics::ShowErrorBox(FReloadRefusal);
    }
    return TReload::Failed;
  }
  FReloadRefusal.clear();
  FShadows = std::move(shadows);
  if (!found) return TReload::Kept;
  staging.Data.Active = true;
  FSkin = std::move(staging);
  if (name != FSkinName) {
    // The skin fell back to a stored one: it is named, and the controls drop their indexes
    // into the skin that went.
    FSkinName = name;
    FIndexesResolved = true;  // by the load
    BroadcastSkinLoaded(false);
  }
  return TReload::Loaded;
}

void TsSkinManager::BuildShadowTemplates() { FShadows = CurrentSkinShadowTemplates(); }

TsSkinManager::TShadowTemplates TsSkinManager::CurrentSkinShadowTemplates() const {
  TsLoadBudget budget;
  budget.ChargePixels(FSkin.PicturePixels);
  budget.Charge(FShadows.Bytes());
  return MakeShadowTemplates(FSkin, budget);
}

int64_t TsSkinManager::TShadowTemplates::Bytes() const {
  int64_t bytes = 0;
  for (const gui::TBitmap* b : {Active.get(), Inactive.get()})
    if (b) bytes += 4 * int64_t(b->Width()) * b->Height();
  return bytes;
}

int64_t TsSkinManager::HeldBytes() const { return 4 * FSkin.PicturePixels + FShadows.Bytes(); }

TsSkinManager::TShadowTemplates TsSkinManager::MakeShadowTemplates(const TsSkinArrays& Skin,
                                                                   TsLoadBudget& Budget) const {
  TShadowTemplates t;
  if (!FActive || !GetExtendedBorders()) return t;
  const int index = Skin.CommonIndexes.ExtBorderMask;
  const TsSkinData& d = Skin.Data;
  auto make = [] {
    auto b = std::make_unique<gui::TBitmap>();
    b->SetPixelFormat(gui::pf32bit);
    return b;
  };
  if (index >= 0 && size_t(index) < Skin.Masks.size()) {
    const TsMaskData& m = Skin.Masks[size_t(index)];
    gui::TBitmap* source = m.Bitmap ? m.Bitmap : Skin.MasterBitmap.get();
    if (!source || source->PixelFormat() != gui::pf32bit) return t;
    const int offset = d.ExtFormOffset;
    t.Margins = d.ExtBorderMode != 0 ? gui::Rect(offset, offset, offset, offset)
                                     : gui::Rect(m.BorderLeft - offset, m.BorderTop - offset,
                                                 m.BorderRight - offset, m.BorderBottom - offset);
    const int w = MaskImageWidth(m), h = MaskImageHeight(m);
    if (w < 0 || h < 0) throw gui::Exception(sExtBorderNegative, {w, h});
    // The two templates count against what the skin's pictures left of their bound: a
    // rectangle of a few bytes may ask for gigabytes.
    Budget.ChargePixels(2 * int64_t(w) * h);
    // A state frame of the image: the inactive shadow is the first, the active one the second.
    // The key colour marks the image's holes: they are left transparent.
    auto frame = [&](int state) {
      auto b = make();
      b->SetSize(w, h);
      for (int y = 0; y < h; ++y) {
        const int sy = m.SourceRect.top + y;
        if (sy < 0 || sy >= source->Height()) continue;
        const auto* from = static_cast<const uint32_t*>(source->ScanLine(sy));
        auto* to = static_cast<uint32_t*>(b->ScanLine(y));
        for (int x = 0; x < w; ++x) {
          const int sx = m.SourceRect.left + state * w + x;
          const uint32_t pixel = sx >= 0 && sx < source->Width() ? from[sx] : 0;
          to[x] = (pixel & 0xFFFFFF) == 0xFF00FF ? 0 : pixel;
        }
      }
      return b;
    };
    t.Inactive = frame(0);
    t.Active = frame(m.StateCount > 1 ? 1 : 0);
  } else if (BuiltInShadowActive() && BuiltInShadowInactive()) {
    const int more = graphics::DwmCompositionOn() ? 1 : 0;
    t.Margins = gui::Rect(11 + more, 7 + more, 11 + more, 11 + more);
    t.Active = make();
    t.Active->Assign(BuiltInShadowActive());
    t.Inactive = make();
    t.Inactive->Assign(BuiltInShadowInactive());
  } else {
    return t;
  }
  graphics::ZeroTransparentWhite(t.Active.get());
  graphics::ZeroTransparentWhite(t.Inactive.get());
  return t;
}

void TsSkinManager::SetSkinDirectory(std::string_view Value) {
  FSkinDirectory = std::string(Value);
  FSkin.Data.SkinFolder = ResolveSkinDirectory();
}

std::string TsSkinManager::ResolveSkinDirectory() const {
  const std::string& dir = FSkinDirectory;
  auto startsWith = [&](std::string_view p) { return dir.compare(0, p.size(), p) == 0; };
  // The program's folder is asked for only by the relative forms (a file system call).
  if (startsWith("/")) return dir;
  const std::string exe = graphics::ExeFolder();
  if (startsWith("..")) {
    std::string parent = exe.substr(0, exe.empty() ? 0 : exe.size() - 1);
    while (!parent.empty() && parent.back() != '/' && parent.back() != '\\') parent.pop_back();
    return parent + (dir.size() > 3 ? dir.substr(3) : std::string());
  }
  if (startsWith("./") || startsWith(".\\")) return exe + dir.substr(2);
  if (dir.find(':') == std::string::npos && dir.find("\\\\") == std::string::npos) return exe + dir;
  return dir;
}

void TsSkinManager::Loaded() {
  inherited::Loaded();
  if (FSkinDirectory.empty()) FSkinDirectory = DefaultSkinDirectory;
  if (FMenuSupport->IcoLineSkin().empty()) FMenuSupport->SetIcoLineSkin(DefaultIcoLineSkin);
  FillClassLists(false);
}

void TsSkinManager::FillClassLists(bool AllDefaults) {
  for (int kind = 0; kind < ThirdPartyKindCount; ++kind) {
    if (AllDefaults || FThirdParty->GetKindText(kind).empty()) FThirdParty->SetKindText(kind, DefaultKindText(kind));
    FClassLists[size_t(kind)].SetText(FThirdParty->GetKindText(kind));
  }
}

void TsSkinManager::StoreClassLists() {
  for (int kind = 0; kind < ThirdPartyKindCount; ++kind) {
    const gui::TStringList& list = FClassLists[size_t(kind)];
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "\n" : "") + list.Strings(i);
    FThirdParty->SetKindText(kind, text);
  }
}

int TsSkinManager::ThirdPartyKind(std::string_view ClassName) const {
  for (int kind = 0; kind < ThirdPartyKindCount; ++kind)
    if (FClassLists[size_t(kind)].IndexOf(ClassName) >= 0) return kind;
  return -1;
}

std::string TsSkinManager::SkinInfo() const {
  if (!FSkin.Data.Active) return "N/A";
  std::string text = gui::FloatToStr(FSkin.Data.Version);
  std::replace(text.begin(), text.end(), gui::FormatSettings.DecimalSeparator, '.');
  return text;
}

// A skin too large for the memory left fails to load as any other.
bool TsSkinManager::LoadByName(std::string& Name, TsSkinArrays& Staging, TsLoadBudget& Budget) try {
  const std::string folder = graphics::NormalizeDirPath(ResolveSkinDirectory());
  Staging.CommonIndexes = FSkin.CommonIndexes;  // glyph indexes keep their value when missing
  std::unique_ptr<TacSkinConvertor> pack;
  std::unique_ptr<TsOptionsText> options;
  std::unique_ptr<TsFolderImages> files;
  const TsSkinImageSource* images = nullptr;

  const bool folderFirst = EditorDataReceived && gui::DirectoryExists(folder + Name);
  // The packed file is read without asking first whether it is there (a call to the system
  // less); only a file that could not be read is looked at.
  const std::string packFile = folder + Name + ".asz";
  if (!FEditorOptions && !folderFirst) {
    pack = TacSkinConvertor::ReadPackFile(packFile, Budget);
    // It exists but cannot be read: a failed load, not an empty skin.
    if (!pack && gui::FileExists(packFile)) throw gui::EFOpenError("Cannot open file \"%s\"", {packFile});
  }
  if (FEditorOptions) {
    Staging.Data.SkinFolder = folder + Name + "/";
    options = MakeOptionsIni(*FEditorOptions, Budget);
    files = std::make_unique<TsFolderImages>(Staging.Data.SkinFolder);
    images = files.get();
  } else if (pack) {
    Staging.Data.SkinFolder = folder;
  } else if (gui::FileExists(folder + Name + "/Options.dat")) {
    Staging.Data.SkinFolder = folder + Name + "/";
    files = std::make_unique<TsFolderImages>(Staging.Data.SkinFolder);
    TsLoadBuffer text{TsLoadAllocator<char>(Budget)};
    if (!ReadWholeFile(Staging.Data.SkinFolder + "Options.dat", text)) throw gui::EFOpenError("Cannot open Options.dat");
    options = MakeOptionsIni(text, Budget);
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
      pack->ParsePack(stored->Data(), Budget);
    }
  }
  if (pack) {
    options = MakeOptionsIni(pack->OptionsStream, Budget);
    images = pack.get();
  }
  std::unique_ptr<TsOptionsText> common;
  if (FCommonSections->Count() > 0) common = MakeOptionsIni(FCommonSections->Text(), Budget);
  LoadSkinArrays({Budget, options.get(), images, this, common.get()}, Staging);
  ShiftSkinHue(Staging, FHueOffset, Budget);
  ChangeSkinSaturation(Staging, FSaturation, Budget);
  return true;
} catch (const std::bad_alloc&) {
  throw gui::EOutOfMemory("Out of memory");
}

void TsSkinManager::SetSkinName(std::string_view Value) {
  const std::string oldName = FSkinName;
  FSkinName = std::string(Value);
  if (!FActive) return;
  if (OnBeforeChange) OnBeforeChange(this);
  // Forms captured before the change are unlocked on every way out of it.
  TacSkinChangeScope change(this);
  if (GetExtendedBorders() && !FEditorOptions && FAnimEffects->SkinChanging()->Active())
    CaptureFormsBeforeSkinChange(this);
  // The new skin is made whole, its shadow templates too, before it takes the old one's place.
  TsLoadBudget budget;
  TsSkinArrays staging;
  TShadowTemplates shadows;
  std::string name = FSkinName;
  bool found = false, failed = false;
  try {
    budget.Charge(HeldBytes());  // the skin replaced stays until the new one is whole
    const bool loaded = LoadByName(name, staging, budget);
    if (loaded) shadows = MakeShadowTemplates(staging, budget);
    found = loaded;  // only once the skin is whole
  } catch (const gui::Exception& e) {
    // The skin and its name stay as they were and nothing is broadcast.
    FSkinName = oldName;
    failed = true;
    graphics::ShowErrorBox(e.what());
  } catch (...) {
    FSkinName = oldName;
    throw;
  }
  if (!failed && !found) {
    // No source has the skin and no skin is stored: the manager goes inactive.
    FActive = false;
    BroadcastSkinRemoved();
  } else if (found) {
    FSkinName = name;
    CheckSkinVersion(staging.Data, name);
    staging.Data.Active = true;
    FReloadRefusal.clear();
    FSkin = std::move(staging);
    FShadows = std::move(shadows);
    if (!FEditorOptions) {
      FIndexesResolved = true;  // by the load
      BroadcastSkinLoaded(true);
      change.Release();
    }
  }
  if (OnAfterChange) OnAfterChange(this);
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
  FEditorOptions = nullptr;
  if (FActive) {
    // The editor's skin fades in without the skin-change animation.
    TacSkinChanging* changing = FAnimEffects->SkinChanging();
    const bool animated = changing->Active();
    changing->SetActive(false);
    struct TRestoreAnimation {
      TacSkinChanging* Changing;
      bool Active;
      ~TRestoreAnimation() { Changing->SetActive(Active); }
    } restoreAnimation{changing, animated};
    BroadcastSkinLoaded(true);
  }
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

QUORVEX_PUBLISHED_DEF(TsSkinManager,
    QUORVEX_READONLY(Effects), QUORVEX_PROPERTY(ExtendedBorders).Default(false),
    QUORVEX_PROPERTY(SkinnedPopups).Default(true), QUORVEX_READONLY(MenuSupport),
    QUORVEX_READONLY(AnimEffects),
    QUORVEX_PROPERTY(IsDefault).Default(true), QUORVEX_PROPERTY(Active).Default(true),
    QUORVEX_PROPERTY(CommonSections), QUORVEX_PROPERTY(Saturation).Default(0),
    QUORVEX_PROPERTY(HueOffset).Default(0), QUORVEX_READONLY(InternalSkins),
    QUORVEX_PROPERTY(SkinDirectory).Default(DefaultSkinDirectory), QUORVEX_PROPERTY(SkinName),
    QUORVEX_PROPERTY(SkinInfo).Stored(false),
    QUORVEX_PROPERTY(SkinningRules).Default(TacSkinningRules{srStdForms, srStdDialogs, srThirdParty}),
    QUORVEX_READONLY(ThirdParty), QUORVEX_PROPERTY(Version).Stored(false), QUORVEX_EVENT(OnAfterChange),
    QUORVEX_EVENT(OnBeforeChange), QUORVEX_EVENT(OnGetMenuExtraLineData))

}  // namespace skin
