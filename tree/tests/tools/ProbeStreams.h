#pragma once
// vt_probe's node stream commands.
//
//   vt_probe load STREAM
//     LoadFromStream into an empty TVirtualStringTree (no multi-selection), then one line per
//     node in tree order, walked without initialising: LEVEL\tSTATE\tCHILDREN\tCAPTION with
//     the level (0 at the top), the check state's name, ChildCount and the caption chunk's
//     text as OnNewText got it ("Node" without one): UTF-8, backslash, tab, CR and LF escaped
//     as \\ \t \r \n, lone surrogates as U+FFFD.
//   vt_probe save TREE.txt STREAM
//     The listing's nodes added with AddChildNode, all initialised, those with children
//     expanded, no check types, captions saved, no user chunks: SaveToStream of all nodes.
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
