#include "platform/display/ProbeInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace display {

namespace {

[[noreturn]] void Refuse(const std::string& Path, const std::string& Why) {
  throw EInputRefused(OneLine((Path.empty() ? std::string("\"\"") : Path) + ": " + Why));
}

}  // namespace

std::string ReadProbeInput(const std::string& Path, size_t MaxBytes) {
  if (Path.empty()) Refuse(Path, "no file named");
  // Not blocking: a FIFO without a writer would hold the open for ever.
  const int file = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) Refuse(Path, std::string("cannot open (") + std::strerror(errno) + ")");
  struct stat st {};
  std::string bytes;
  std::string why;
  if (fstat(file, &st) != 0) {
    why = std::string("cannot read (") + std::strerror(errno) + ")";
  } else if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
  } else if (uint64_t(st.st_size) > MaxBytes) {
    why = "larger than " + std::to_string(MaxBytes) + " bytes";
  } else {
    // The size may have changed since: read no more than the limit and one byte beyond.
    bytes.resize(std::min<size_t>(size_t(st.st_size), MaxBytes) + 1);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(file, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot read (") + std::strerror(errno) + ")";
        break;
      }
      if (n == 0) break;
      got += size_t(n);
      if (got == bytes.size() && got <= MaxBytes) bytes.resize(std::min(bytes.size() * 2, MaxBytes + 1));
    }
    if (why.empty() && got > MaxBytes) why = "larger than " + std::to_string(MaxBytes) + " bytes";
    bytes.resize(got);
  }
  close(file);
  if (!why.empty()) Refuse(Path, why);
  return bytes;
}

std::string OneLine(std::string Message) {
  std::replace_if(Message.begin(), Message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  while (!Message.empty() && Message.back() == ' ') Message.pop_back();
  return Message;
}

}  // namespace display
