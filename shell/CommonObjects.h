#pragma once
// Start-up and finalisation of the common objects: the shell's PIDL comparison functions,
// the stream helper, the shared symbol font, the check-box bounds cache, the unit's PIDL
// manager and the system image list singletons.
namespace shell {

void InitCommonObjectsUnit();
void FinalizeCommonObjectsUnit();

}  // namespace shell
