#pragma once
// The names of the clipboard formats trees render, as a program puts them in a tree's
// ClipboardFormats to choose what the tree offers to the clipboard and to drag and drop (the
// list is empty at first, so a tree offers none of them until named). Names compare ignoring
// case. A name not registered for the tree's class or an ancestor is not taken: Add answers -1
// and assigning a list leaves it out, without an error, so check Add's answer.
#include <string_view>

namespace vt {

// Every tree: its nodes as a node stream.
inline constexpr std::string_view CFNameVirtualTreeData = "Virtual Tree Data";
// String trees (TCustomVirtualStringTree and descendants): the exports.
inline constexpr std::string_view CFNameHTML = "HTML Format";
inline constexpr std::string_view CFNameRTFWithoutObjects = "Rich Text Format Without Objects";
inline constexpr std::string_view CFNameRTF = "Rich Text Format";
inline constexpr std::string_view CFNameCSV = "CSV";
inline constexpr std::string_view CFNameUnicodeText = "Unicode text";  // CF_UNICODETEXT
inline constexpr std::string_view CFNamePlainText = "Plain text";      // CF_TEXT
// Registered with the system only: every tree's data object answers it so that trees of one
// process find each other, but no tree lists it, and ClipboardFormats never takes it.
inline constexpr std::string_view CFNameVirtualTreeReference = "Virtual Tree Reference";

}  // namespace vt
