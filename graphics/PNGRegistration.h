#pragma once
// Start-up and shut-down of the PNG picture class. The start-up registers TPNGGraphic with
// the picture object for "png"; it runs after every other registration of "png", and since
// the picture object searches from the newest registration back, .png files load here.
namespace graphics {

inline constexpr const char* PNGDescription = "Portable network graphics (SheenControls)";

void InitializePNGGraphic();
void FinalizePNGGraphic();

}  // namespace graphics
