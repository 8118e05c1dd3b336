#pragma once
// What the command-line probes take in and how they answer it. A probe reads only a regular
// file, whole, up to the size it states: a folder, a FIFO, a device or a file above the size
// is refused before a byte is read, so no probe blocks on a pipe or reads a device without
// end. Every probe ends with one of three statuses and says why in one line on stderr:
// ProbeUsage for a command line of the wrong shape (the usage and a pointer to --help),
// ProbeRefused for input it cannot take (the file, path or value named first) and for output
// it cannot write. `--help` or `-h` alone prints the commands and their input formats on stdout.
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace display {

class EInputRefused : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Status a probe ends with: done, wrong usage, input refused.
inline constexpr int ProbeDone = 0, ProbeUsage = 1, ProbeRefused = 2;

// One command of a probe: its name (empty for a probe without commands) and its arguments.
struct ProbeCommand {
  std::string_view Name, Arguments;
};

// What a probe says about itself: its program name, its commands, and what --help adds
// below them (the inputs' formats and what is printed).
struct ProbeTool {
  std::string_view Name;
  std::span<const ProbeCommand> Commands;
  std::string_view Details;
};

// When the arguments are just --help or -h: the usage, the details and the exit statuses on
// stdout, and true; the probe then ends with FinishOutput(Name, ProbeDone), as its commands do.
bool AnswersHelp(const ProbeTool& Tool, int argc, const char* const* argv);

// Bad usage: "NAME: WHY; usage: ...; try NAME --help" on stderr, the usage of Command alone
// when it names one of the tool's commands; returns ProbeUsage.
int ReportUsage(const ProbeTool& Tool, std::string_view Why, std::string_view Command = {});
// Bad usage as ReportUsage reports it, for a command line that names no command, an unknown
// one, or one of the tool's with the wrong arguments.
int ReportBadCommand(const ProbeTool& Tool, int argc, const char* const* argv);

// Input refused: "NAME: PATH: WHY" on one line on stderr ("" for an empty PATH); returns
// ProbeRefused.
int ReportRefused(std::string_view Name, const std::string& Path, const std::string& Why);
// A refusal whose message names its input already (as EInputRefused's do): "NAME: MESSAGE".
int ReportRefused(std::string_view Name, const std::string& Message);

// EInputRefused "PATH: WHY", on one line.
[[noreturn]] void RefuseInput(const std::string& Path, const std::string& Why);

// The whole of the regular file at Path, at most MaxBytes long; EInputRefused "PATH: why"
// otherwise.
std::string ReadProbeInput(const std::string& Path, size_t MaxBytes);

// The probe's status once what it printed reached standard output: when that cannot be
// written (a full disk), "NAME: standard output: cannot write" on stderr and ProbeRefused
// instead of ProbeDone; another Status stands, its reason said already.
int FinishOutput(std::string_view Name, int Status);

// Text as a probe prints it, so that a record keeps its line and its fields: a backslash
// doubled, and bytes below 0x20 (tab, newline) and 0x7F as \xHH; other bytes as they are.
std::string Escaped(std::string_view Text);

// The one line a probe prints for a refusal: the message with line breaks made spaces.
std::string OneLine(std::string Message);

}  // namespace display
