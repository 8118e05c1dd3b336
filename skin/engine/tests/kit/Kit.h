#pragma once
// The test-skin kit in one include: skins described in code (KitSkin.h, KitImage.h, KitMaskValues.h),
// the kit's own skins (KitSkins.h), the writers of folders, packed files and stored skins
// (Writers.h), broken and hostile variants (BrokenSkins.h) and the skin editor's record
// (EditorRecord.h).
#include "skin/engine/tests/kit/BrokenSkins.h"
#include "skin/engine/tests/kit/EditorRecord.h"
#include "skin/engine/tests/kit/KitImage.h"
#include "skin/engine/tests/kit/KitMaskValues.h"
#include "skin/engine/tests/kit/KitSkin.h"
#include "skin/engine/tests/kit/KitSkins.h"
#include "skin/engine/tests/kit/Writers.h"
