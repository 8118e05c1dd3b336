/*
 * Splits, edits and expands '/'-separated file names by scanning their characters. LastDelim and
 * ExtensionDot find the cut points for the Extract functions and ChangeFileExt, with npos meaning
 * that the name has no such part. ExpandFileName puts the current directory in front of a relative
 * name, then rebuilds the path from its parts.
 */
#include "platform/gui/rtl/FileNames.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

namespace {

// Index of the last delimiter, or npos.
size_t LastDelim(std::string_view name) { return name.rfind(PathDelim); }

// Index of the extension's dot, or npos when the last name has no dot.
size_t ExtensionDot(std::string_view name) {
  // The search stops at whichever of the two comes last, so the dot in "a.b/c" is not taken for an
  // extension. A name whose only dot is its first character, such as ".profile", is all extension.
  const size_t at = name.find_last_of("./");
  return at != std::string_view::npos && name[at] == '.' ? at : std::string_view::npos;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    // ERANGE means only that the buffer is too small, so it is doubled and tried again; a larger
    // buffer would not cure other errors.
    if (errno != ERANGE) throw EOSError("Cannot read the current directory: %s", {std::strerror(errno)});
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string ExtractFileExt(std::string_view fileName) {
  const size_t dot = ExtensionDot(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ExtractFileName(std::string_view fileName) {
  const size_t at = LastDelim(fileName);
  return std::string(at == std::string_view::npos ? fileName : fileName.substr(at + 1));
}

std::string ExtractFilePath(std::string_view fileName) {
  const size_t at = LastDelim(fileName);
  return at == std::string_view::npos ? std::string() : std::string(fileName.substr(0, at + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
  size_t at = LastDelim(fileName);
  if (at == std::string_view::npos) return std::string();
  // Keep the delimiter when it is the root or one of a run of delimiters ("a//b" -> "a//").
  if (at > 0 && fileName[at - 1] != PathDelim) return std::string(fileName.substr(0, at));
  return std::string(fileName.substr(0, at + 1));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  const size_t dot = ExtensionDot(fileName);
  // With no dot, substr(0, npos) takes the whole name and the extension is appended.
  return std::string(fileName.substr(0, dot)).append(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  // An empty path becomes "/".
  if (out.empty() || out.back() != PathDelim) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  if (path.size() > 1 && path.back() == PathDelim) path.remove_suffix(1);
  return std::string(path);
}

std::string ExpandFileName(std::string_view fileName) {
  if (fileName.empty()) return std::string();
  const std::string full =
      fileName.front() == PathDelim ? std::string(fileName) : IncludeTrailingPathDelimiter(CurrentDirectory()) + std::string(fileName);

  // The parts are views into full, which must stay unchanged until out is built.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find(PathDelim), rest.size());
    const std::string_view part = rest.substr(0, end);
    // The last part may have no delimiter after it; without the min, end + 1 would then run past
    // the end.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }

  std::string out;
  for (std::string_view part : parts) out.append(1, PathDelim).append(part);
  // No parts left, as for "/a/..", means the root.
  if (out.empty()) return std::string(1, PathDelim);
  if (full.back() == PathDelim) out += PathDelim;
  return out;
}

}  // namespace gui
