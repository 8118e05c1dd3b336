#include "platform/win/shell/SharedClipboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/win/com/DragDrop.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/TransferBlocks.h"
#include "platform/win/user/Clipboard.h"

namespace win {
namespace {

bool Holds(const std::vector<UINT>& formats, UINT format) { return std::ranges::find(formats, format) != formats.end(); }

std::optional<std::string> Text() {
  if (const std::optional<std::string> wide = ClipboardBytes(CF_UNICODETEXT)) {
    std::u16string text(wide->size() / 2, u'\0');
    std::memcpy(text.data(), wide->data(), text.size() * 2);
    return Utf16ToUtf8(std::u16string_view(text.c_str()));  // up to the terminator
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> Files() {
  const std::optional<std::string> block = ClipboardBytes(CF_HDROP);
  if (!block) return std::nullopt;
  return ReadDropFiles(block->data(), block->size());
}

// A move the pasting program is to make of the files: the drop effect offers it alone.
bool Cut() {
  const std::optional<std::string> effect = ClipboardBytes(RegisterClipboardFormatA(CFSTR_PREFERREDDROPEFFECT));
  if (!effect || effect->size() < sizeof(DWORD)) return false;
  DWORD value;
  std::memcpy(&value, effect->data(), sizeof value);
  return (value & DROPEFFECT_MOVE) && !(value & DROPEFFECT_COPY);
}

std::string Joined(const std::vector<std::string>& paths, std::string_view separator) {
  std::string out;
  for (const std::string& path : paths) {
    if (!out.empty()) out += separator;
    out += FileUri(path);
  }
  return out;
}

// A path a line of UTF-8 text tells as it stands.
bool StandsAsLine(const std::string& path) {
  return path.find_first_of("\r\n") == std::string::npos && Utf16ToUtf8(Utf8ToUtf16(path)) == path;
}

// The paths as they stand, one a line, or their URIs when a path cannot stand as a line.
std::string Lines(const std::vector<std::string>& paths) {
  if (!std::ranges::all_of(paths, StandsAsLine)) return Joined(paths, "\n");
  std::string out;
  for (const std::string& path : paths) out += (out.empty() ? "" : "\n") + path;
  return out;
}

}  // namespace

std::string FileUri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char ch : path) {
    const auto byte = static_cast<unsigned char>(ch);
    if (std::isalnum(byte) || std::strchr("-._~/", ch)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  for (char16_t unit : Utf8ToUtf16(utf8)) {
    if (unit > 0xFF) return std::nullopt;
    out += char(unit);
  }
  return out;
}

std::vector<std::string> SharedClipboardTypes() {
  const std::vector<UINT> formats = ClipboardFormatsHeld();
  std::vector<std::string> types;
  // Files without text of their own are text too, their paths, so pasting them into a
  // terminal or an editor gives those.
  const bool text = Holds(formats, CF_UNICODETEXT) || Holds(formats, CF_TEXT);
  if (text || Holds(formats, CF_HDROP)) types.insert(types.end(), {kMimeUtf8Text, kMimePlainText});
  if (text) types.push_back(kMimeLatin1Text);
  if (Holds(formats, CF_HDROP)) types.insert(types.end(), {kMimeUriList, kMimeCopiedFiles});
  return types;
}

std::optional<std::string> SharedClipboardData(std::string_view type) {
  const bool text = type == kMimeUtf8Text || type == kMimePlainText;
  const std::vector<UINT> formats = ClipboardFormatsHeld();
  const bool heldText = Holds(formats, CF_UNICODETEXT) || Holds(formats, CF_TEXT);
  if (type == kMimeLatin1Text) {
    const std::optional<std::string> utf8 = heldText ? Text() : std::nullopt;
    return utf8 ? Utf8ToLatin1(*utf8) : std::nullopt;
  }
  if (text && heldText) return Text();
  if (!text && type != kMimeUriList && type != kMimeCopiedFiles) return std::nullopt;
  const std::optional<std::vector<std::string>> files = Files();
  if (!files || files->empty()) return std::nullopt;
  if (text) return Lines(*files);
  if (type == kMimeUriList) return Joined(*files, "\r\n") + "\r\n";
  return std::string(Cut() ? "cut\n" : "copy\n") + Joined(*files, "\n");
}

}  // namespace win
