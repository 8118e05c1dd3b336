#pragma once
// vt_probe's node stream commands, load and save; `vt_probe --help` gives what they read and
// print.
//
// Both answer 0 when done and raise display::EInputRefused, naming the file, for a file that
// cannot be read or written and for a stream or listing the tree refused.
#include <functional>
#include <string>
#include <vector>

#include "tree/tests/tools/TreeListing.h"

namespace vt {
class TVirtualStringTree;
}

namespace vt::probe {

// Adds the listing's nodes to the tree with AddChildNode; the caption index rides in the
// node's user data, and OnGetText answers the caption. Nodes must outlive the tree.
void AddListedNodes(TVirtualStringTree* Tree, const std::vector<TListedNode>& Nodes);

// Fill acts on an empty TVirtualStringTree (no multi-selection) alone on a form of the headless
// display; then the tree's nodes are printed as load prints them. 0 done; when Fill raised,
// EInputRefused with the message and InputPath (nothing on stdout).
int PrintFilledTree(const std::string& InputPath, const std::function<void(TVirtualStringTree*)>& Fill);
int LoadStream(const std::string& StreamPath);
int SaveStream(const std::vector<TListedNode>& Nodes, const std::string& ListingPath, const std::string& StreamPath);

}  // namespace vt::probe
