/*
 * Google Test fixture for driving the probe: Write stores an input file and returns its path for
 * the command line, then Run hands that line to the shell and loads both redirected streams
 * through Read.
 */
#pragma once
// Runs vt_probe as a separate process on files written into a temporary folder the fixture
// removes again, and collects its exit status and output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gui/tests/BuildPaths.h"

namespace vt::testing {

struct ProbeRun {
  // The exit code, or -1 when std::system reports no normal exit.
  int Status;
  std::string Out, Err;
};

class Probe : public ::testing::Test {
protected:
  // The process id gives test programs running at the same time separate folders.
  Probe() : dir(std::filesystem::temp_directory_path() / ("vt_probe_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~Probe() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& Name, const std::string& Text) {
    const std::filesystem::path path = dir / Name;
    std::ofstream(path, std::ios::binary) << Text;
    return path.string();
  }
  ProbeRun Run(const std::string& Arguments) {
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    // The shell parses Arguments, so paths in it must be free of spaces and shell characters.
    const int raw = std::system((std::string(gui::testing::paths::VtProbe) + " " + Arguments + " >" + out + " 2>" +
        err).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
  }
  static std::string Read(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path dir;
};

}  // namespace vt::testing
