#pragma once
// How the finder starts: the program, its probe and its benchmarks all start it here, so that
// what they measure is what the user runs.

namespace app {

// Sets the heap as the program keeps it (KeepHeapBlocks), initialises every module and creates
// the main window and the about box, not yet shown. The display must be initialised first;
// gui::FinalizeModules undoes it. Raises what a module's start-up or a form's creation raises.
void StartProgram();

}  // namespace app
