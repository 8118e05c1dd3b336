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
// Both answer the exit status: 0 done, 1 a file that cannot be read or written, 2 the tree
// refused the stream (its message alone on stderr, nothing on stdout).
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
// display; then the tree's nodes are printed as load prints them. 0 done, 2 when Fill raised
// (the message alone on stderr, nothing on stdout).
int PrintFilledTree(const std::function<void(TVirtualStringTree*)>& Fill);
int LoadStream(const std::string& StreamPath);
int SaveStream(const std::vector<TListedNode>& Nodes, const std::string& StreamPath);

}  // namespace vt::probe
