/*
 * Builds the editor's fixed-size record as a byte string, with well-formed, resized and
 * unterminated variants. The first and last share one builder and differ in the filler behind each
 * text, zero or 'X'.
 */
#include "skin/engine/tests/kit/EditorRecord.h"

#include <stdexcept>

namespace skin::kit {

namespace {

// Both replacements swap equal lengths, so the record never changes size and later offsets stay
// valid. A text that fills its field leaves an empty tail, and no terminator.
void Put(std::string& record, size_t at, size_t size, std::string_view text, char filler) {
  if (text.size() > size) throw std::invalid_argument("editor record: a text is longer than its field");
  record.replace(at, text.size(), text);
  record.replace(at + text.size(), size - text.size(), std::string(size - text.size(), filler));
}

std::string Record(std::string_view name, std::string_view folder, std::string_view options, uint32_t marker,
                   char filler) {
  std::string record(EditorRecordSize, '\0');
  // Shifting writes the low byte first on any host: 0xA400 becomes 00 A4 00 00.
  for (int i = 0; i < 4; ++i) record[size_t(i)] = char(marker >> (8 * i));
  Put(record, EditorNameAt, EditorNameSize, name, filler);
  Put(record, EditorFolderAt, EditorFolderSize, folder, filler);
  Put(record, EditorOptionsAt, EditorOptionsSize, options, filler);
  return record;
}

}  // namespace

std::string EditorRecord(std::string_view name, std::string_view folder, std::string_view options, uint32_t marker) {
  return Record(name, folder, options, marker, '\0');
}

std::string ShortEditorRecord(const std::string& record, size_t size) { return record.substr(0, size); }

std::string LongEditorRecord(const std::string& record, size_t extra) { return record + std::string(extra, 'X'); }

std::string UnterminatedEditorRecord(std::string_view name, std::string_view folder, std::string_view options) {
  return Record(name, folder, options, EditorMarker, 'X');
}

}  // namespace skin::kit
