#include "skin/engine/data/SkinLoad.h"

#include "platform/gui/rtl/Exceptions.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin {

namespace {

void CheckPartCount(size_t Count) {
  if (Count > MaxSkinParts) throw gui::Exception(sSkinTooManyParts);
}

}  // namespace

void LoadSkinArrays(const TsImageLoad& Load, TsSkinArrays& Skin) {
  // An options text of too many sections was refused as it was read, before a picture is
  // decoded or a section made.
  LoadImages(Load, Skin);
  Skin.PicturePixels = Load.Budget.Pixels();
  Skin.Sections.clear();
  if (Load.Options) {
    ReadGlobalInfo(*Load.Options, Skin.Data, Load.Budget);
    ReadSections(*Load.Options, Skin.Sections, Load.Budget);
  }
  if (Load.CommonSections) AddCommonSections(*Load.CommonSections, Load.Options, Skin.Sections, Load.Budget);
  CheckPartCount(Skin.Sections.size());
  // The name index of the sections and masks.
  Load.Budget.Charge(64 * int64_t(Skin.Sections.size() + Skin.Masks.size()));
  ResolveCommonIndexes(Skin);  // the border and corner indexes too
}

}  // namespace skin
