/*
 * Hands out one shared theme object, built on first use.
 */
#include "platform/gui/graphics/Themes.h"

namespace gui {

TThemeServices* ThemeServices() {
  static TThemeServices services;
  return &services;
}

}  // namespace gui
