#pragma once
// The skin manager's menu settings: the section of the strip behind the glyph column, and the
// optional vertical extra line at the left of pop-up menus with its width and font.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace skin {

// The section of the icon line a manager read from a form gets when it names none.
inline constexpr const char* DefaultIcoLineSkin = "ICOLINE";

class TacMenuSupport : public gui::TPersistent {
  QUORVEX_CLASS(TacMenuSupport, gui::TPersistent)

public:
  TacMenuSupport();
  ~TacMenuSupport() override;

  const std::string& IcoLineSkin() const { return FIcoLineSkin; }
  void SetIcoLineSkin(std::string_view Value) { FIcoLineSkin = Value; }
  bool UseExtraLine() const { return FUseExtraLine; }
  void SetUseExtraLine(bool Value) { FUseExtraLine = Value; }
  int ExtraLineWidth() const { return FExtraLineWidth; }
  void SetExtraLineWidth(int Value) { FExtraLineWidth = Value; }
  gui::TFont* ExtraLineFont() const { return FExtraLineFont.get(); }
  void SetExtraLineFont(gui::TFont* Value) { FExtraLineFont->Assign(Value); }
  // Written with a form only when not what a manager read from a form has anyway: the font
  // when it is not a new font's, the section when it is neither empty nor the default.
  bool IsExtraLineFontStored() const;
  bool IsIcoLineSkinStored() const { return !FIcoLineSkin.empty() && FIcoLineSkin != DefaultIcoLineSkin; }

  QUORVEX_PUBLISHED_DECL

private:
  std::string FIcoLineSkin;
  bool FUseExtraLine = false;
  int FExtraLineWidth = 32;
  std::unique_ptr<gui::TFont> FExtraLineFont;
};

}  // namespace skin
