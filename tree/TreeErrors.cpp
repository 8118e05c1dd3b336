/*
 * Maps the tree's help contexts to fixed texts and throws the exceptions that carry them. Raising
 * by number looks the text up in the table and passes it, with the same number, to the overload
 * that throws, so text and context stay paired. Failed assertions throw the gui assertion
 * exception instead.
 */
#include "tree/TreeErrors.h"

#include <utility>

namespace vt {
namespace {

constexpr std::pair<int, std::string_view> kMessages[] = {
    {hcTFEditLinkIsNil, "Edit link must not be nil."},
    {hcTFWrongMoveError, "Target node cannot be a child node of the node to be moved."},
    {hcTFWrongStreamFormat, "Unable to load tree structure, the format is wrong."},
    {hcTFWrongStreamVersion, "Unable to load tree structure, the version is unknown."},
    {hcTFStreamTooSmall, "Unable to load tree structure, not enough data available."},
    {hcTFCorruptStream1, "Stream data corrupt. A node's anchor chunk is missing."},
    {hcTFCorruptStream2, "Stream data corrupt. Unexpected data after node's end position."},
    {hcTFClipboardFailed, "Clipboard operation failed."},
    {hcTFCannotSetUserData, "Cannot set initial user data because there is not enough user data space allocated."},
};

}  // namespace

std::string_view TreeErrorMessage(int HelpContext) {
  for (const auto& [context, message] : kMessages)
    if (context == HelpContext) return message;
  // An unlisted number gives an empty view, so raising it still throws, just without text.
  return {};
}

void RaiseTreeError(std::string_view Message, int HelpContext) {
  // The view is copied into a string, so the exception owns its text and the caller's buffer may
  // go away during unwinding.
  throw EVirtualTreeError(std::string(Message), HelpContext);
}

void TreeAssertFailed(std::string_view Message, std::source_location Where) {
  throw gui::EAssertionFailed("%s (TreeControl, line %d)", {Message, int(Where.line())});
}

void RaiseTreeError(int HelpContext) { RaiseTreeError(TreeErrorMessage(HelpContext), HelpContext); }

}  // namespace vt
