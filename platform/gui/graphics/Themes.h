#pragma once
// Theme services: the platform reports no visual styles, so every control takes its classic
// drawing path. The themed paths stay built for systems that have styles.
namespace gui {

class TThemeServices {
public:
  // Whether visual styles are on (never, here).
  bool ThemesEnabled() const { return false; }
  bool ThemesAvailable() const { return false; }
};

TThemeServices* ThemeServices();

}  // namespace gui
