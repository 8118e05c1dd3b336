#pragma once
// Inside the exports: the columns an export walks and the deepest level of its nodes.
#include <vector>

#include "tree/StringTree.h"

namespace vt::exporting {

// The visible columns in display order; empty without columns, when the one pseudo column
// (NoColumn, the main column then) stands for them.
std::vector<TVirtualTreeColumn*> ExportColumns(TCustomVirtualStringTree* Tree);
// The deepest level among the source's nodes (0 for top nodes), counting only nodes that pass
// the export mode when ExportableOnly is set.
int MaxLevel(TCustomVirtualStringTree* Tree, const TTextSource& Nodes, bool ExportableOnly);
// Whether the node is written: the export mode, then OnBeforeNodeExport when assigned.
bool NodeWanted(TCustomVirtualStringTree* Tree, TVTExportType Type, PVirtualNode Node);
// OnAfterNodeExport, when assigned.
void NodeWritten(TCustomVirtualStringTree* Tree, TVTExportType Type, PVirtualNode Node);

}  // namespace vt::exporting
