/*
 * Gives command-line probes common handling of help, usage errors, refused input and failed
 * output. The Report functions write one line to stderr and return the exit status for the caller
 * to pass on, while RefuseInput throws instead, which lets ReadProbeInput give up from the middle
 * of its work. FinishOutput belongs after the last write, because it decides whether a status of
 * done still holds.
 */
#include "platform/display/ProbeInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace display {

namespace {

// An empty path is shown as a pair of quotes, so the message still begins by naming something.
std::string Named(const std::string& Path, const std::string& Why) {
  return OneLine((Path.empty() ? std::string("\"\"") : Path) + ": " + Why);
}

// "NAME ARGUMENTS", or the arguments alone for a probe without commands.
std::string Words(const ProbeCommand& Command) {
  std::string text(Command.Name);
  if (!text.empty() && !Command.Arguments.empty()) text += ' ';
  return text += Command.Arguments;
}

}  // namespace

bool AnswersHelp(const ProbeTool& Tool, int argc, const char* const* argv) {
  if (argc != 2 || (std::string_view(argv[1]) != "--help" && std::string_view(argv[1]) != "-h")) return false;
  std::string text;
  // The first command follows "usage: " and later ones the same width of spaces, so they line up.
  for (const ProbeCommand& command : Tool.Commands)
    (text += text.empty() ? "usage: " : "       ") += std::string(Tool.Name) + " " + Words(command) + "\n";
  text += "\n";
  text += Tool.Details;
  text += "\nExit status: 0 done; 1 bad usage (the reason and the usage on stderr); 2 input refused or\n"
          "output that cannot be written (one line on stderr naming the file, path or value first).\n";
  std::cout << text << std::flush;
  return true;
}

int ReportUsage(const ProbeTool& Tool, std::string_view Why, std::string_view Command) {
  // A known command narrows the usage to its own entry; an unknown or empty one lists them all.
  // The test for empty keeps a nameless entry from matching when no command was given.
  const auto named = std::find_if(Tool.Commands.begin(), Tool.Commands.end(),
                                  [&](const ProbeCommand& c) { return !Command.empty() && c.Name == Command; });
  std::string usage;
  for (const ProbeCommand& command : Tool.Commands) {
    if (named != Tool.Commands.end() && &command != &*named) continue;
    (usage += usage.empty() ? std::string(Tool.Name) + " " : " | ") += Words(command);
  }
  const std::string name(Tool.Name);
  std::cerr << OneLine(name + ": " + std::string(Why) + "; usage: " + usage + "; try " + name + " --help") << "\n";
  return ProbeUsage;
}

int ReportBadCommand(const ProbeTool& Tool, int argc, const char* const* argv) {
  if (argc < 2) return ReportUsage(Tool, "no command");
  const std::string_view command = argv[1];
  // A name that is in the table got here because of its arguments, so the message blames those
  // instead.
  const bool known = std::ranges::any_of(Tool.Commands, [&](const ProbeCommand& c) { return c.Name == command; });
  return ReportUsage(Tool, (known ? "wrong arguments for " : "unknown command ") + std::string(command), command);
}

int ReportRefused(std::string_view Name, const std::string& Path, const std::string& Why) {
  std::cerr << Name << ": " << Named(Path, Why) << "\n";
  return ProbeRefused;
}

int ReportRefused(std::string_view Name, const std::string& Message) {
  std::cerr << Name << ": " << OneLine(Message) << "\n";
  return ProbeRefused;
}

// Does not return; ReadProbeInput relies on that to stop when there is no descriptor to read.
void RefuseInput(const std::string& Path, const std::string& Why) { throw EInputRefused(Named(Path, Why)); }

std::string ReadProbeInput(const std::string& Path, size_t MaxBytes) {
  if (Path.empty()) RefuseInput(Path, "no file named");
  // Not blocking: a FIFO without a writer would hold the open for ever.
  const int file = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) RefuseInput(Path, std::string("cannot open (") + std::strerror(errno) + ")");
  struct stat st {};
  std::string bytes;
  // Failures after the open are noted here rather than thrown at once, so that the descriptor is
  // closed first.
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
    // The spare byte lets a file of unchanged size end without growing the buffer: 10 bytes are
    // read into 11, and the next read returns 0.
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
      // A full buffer means the file outgrew its reported size. With a limit of 100 and 10 bytes
      // reported, the buffer goes 11, 22, 44, 88, 101; filling the last proves the file too large.
      if (got == bytes.size() && got <= MaxBytes) bytes.resize(std::min(bytes.size() * 2, MaxBytes + 1));
    }
    if (why.empty() && got > MaxBytes) why = "larger than " + std::to_string(MaxBytes) + " bytes";
    bytes.resize(got);
  }
  close(file);
  if (!why.empty()) RefuseInput(Path, why);
  return bytes;
}

int FinishOutput(std::string_view Name, int Status) {
  std::cout.flush();
  // Both the C++ stream and C's stdout are flushed, since buffered output may fail only when it is
  // really written.
  const bool written = std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
  // An earlier failure keeps its own status; a write error replaces only a status of done.
  if (written || Status != ProbeDone) return Status;
  return ReportRefused(Name, "standard output", "cannot write");
}

std::string Escaped(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and escape them as
    // control characters. As unsigned they pass through, so UTF-8 text stays readable.
    const auto byte = static_cast<unsigned char>(c);
    // Doubled so that a backslash in the text cannot be read as the start of an escape: a newline
    // becomes \x0A, while a typed \x0A becomes \\x0A.
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      out += c;
    }
  }
  return out;
}

// Line breaks become spaces and trailing spaces go, so "a\nb\n" gives "a b" and a report stays on
// one line.
std::string OneLine(std::string Message) {
  std::replace_if(Message.begin(), Message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  while (!Message.empty() && Message.back() == ' ') Message.pop_back();
  return Message;
}

}  // namespace display
