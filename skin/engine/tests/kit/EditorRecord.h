#pragma once
// The skin editor's data record: marker 0xA400 (32-bit little-endian), then the skin name,
// the skin folder and the whole options text, each in a fixed field, zero-terminated within
// it or filling it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skin::kit {

inline constexpr size_t EditorRecordSize = 30646;
inline constexpr uint32_t EditorMarker = 0xA400;
inline constexpr size_t EditorNameAt = 4, EditorNameSize = 128;
inline constexpr size_t EditorFolderAt = 132, EditorFolderSize = 513;
inline constexpr size_t EditorOptionsAt = 645, EditorOptionsSize = 30001;

// A text longer than its field raises std::invalid_argument; one exactly as long fills it.
std::string EditorRecord(std::string_view name, std::string_view folder, std::string_view options,
                         uint32_t marker = EditorMarker);
// The record cut to `size` bytes, or followed by `extra` bytes of 'X'.
std::string ShortEditorRecord(const std::string& record, size_t size);
std::string LongEditorRecord(const std::string& record, size_t extra);
// Every text field filled to its end with its text followed by 'X's: no terminator anywhere.
std::string UnterminatedEditorRecord(std::string_view name, std::string_view folder, std::string_view options);

}  // namespace skin::kit
