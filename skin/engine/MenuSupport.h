#pragma once
// The skin manager's menu settings: the section of the strip behind the glyph column, and the
// optional vertical extra line at the left of pop-up menus with its width and font.
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/GraphicsObjects.h"
#include "platform/gui/Persistent.h"
#include "platform/gui/Published.h"

namespace skin {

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

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(IcoLineSkin), QUORVEX_PROPERTY(UseExtraLine).Default(false),
                    QUORVEX_PROPERTY(ExtraLineWidth).Default(32), QUORVEX_PROPERTY(ExtraLineFont))

private:
  std::string FIcoLineSkin;
  bool FUseExtraLine = false;
  int FExtraLineWidth = 32;
  std::unique_ptr<gui::TFont> FExtraLineFont;
};

}  // namespace skin
