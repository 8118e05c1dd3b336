#include "skin/engine/data/SkinLoad.h"

#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin {

void LoadSkinArrays(const TsImageLoad& Load, TsSkinArrays& Skin) {
  LoadImages(Load, Skin);
  Skin.Sections.clear();
  if (Load.Options) {
    ReadGlobalInfo(*Load.Options, Skin.Data);
    ReadSections(*Load.Options, Skin.Sections);
  }
  if (Load.CommonSections) AddCommonSections(*Load.CommonSections, Load.Options, Skin.Sections);
  ResolveCommonIndexes(Skin);  // the border and corner indexes too
}

}  // namespace skin
