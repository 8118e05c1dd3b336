#pragma once
// The start-up of the skinning library as a program runs it: the drawing foundation's
// modules it needs and the library's own, in the program's order, after the forms module.
// Finalised with the rest by gui::FinalizeModules.
namespace skin::probe {

void StartSkinning();

}  // namespace skin::probe
