#pragma once
// The test-skin kit in one include: skins described in code (Skin.h, Image.h, MaskValues.h),
// the kit's own skins (KitSkins.h), the writers of folders, packed files and stored skins
// (Writers.h), broken and hostile variants (BrokenSkins.h) and the skin editor's record
// (EditorRecord.h).
#include "skin/tests/kit/BrokenSkins.h"
#include "skin/tests/kit/EditorRecord.h"
#include "skin/tests/kit/Image.h"
#include "skin/tests/kit/KitSkins.h"
#include "skin/tests/kit/MaskValues.h"
#include "skin/tests/kit/Skin.h"
#include "skin/tests/kit/Writers.h"
