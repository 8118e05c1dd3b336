#pragma once
// vt_probe's paste command: the block is handed to ProcessDroppedData at the root with
// amAddChildLast; `vt_probe --help` gives what it reads and prints.
//
// Answers 0 when done and raises display::EInputRefused, naming the file, for a file that
// cannot be read and for data the tree refused (nothing on stdout).
#include <string>

namespace vt::probe {

int PasteBlock(const std::string& BlockPath);

}  // namespace vt::probe
