#pragma once
// vt_probe's paste command.
//
//   vt_probe paste BLOCK
//     The file's bytes as the global block a data object of no tree here offers as "Virtual
//     Tree Data" (a 32-bit length, then node records); ProcessDroppedData into an empty
//     TVirtualStringTree at the root with amAddChildLast; the nodes printed as by load.
//
// Exit status: 0 done, 1 a file that cannot be read, 2 the tree refused the data (its message
// alone on stderr, nothing on stdout).
#include <string>

namespace vt::probe {

int PasteBlock(const std::string& BlockPath);

}  // namespace vt::probe
