#pragma once
// Files and folders by name, and the system's error texts.
#include <cstdint>
#include <string>

namespace gui {

// The system's text for an errno value.
std::string SysErrorMessage(int errorCode);
// EOSError "System Error.  Code: %d.\n%s" for errno (or the given code).
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(int errorCode);

// True for anything that exists and is not a folder (symbolic links are followed).
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& directory);
// Creates the folder and every missing folder above it; false when one cannot be made.
bool ForceDirectories(const std::string& directory);
bool CreateDir(const std::string& directory);
bool RemoveDir(const std::string& directory);
bool DeleteFile(const std::string& fileName);
// Last modification as Unix time (seconds); -1 for a missing file or a folder.
int64_t FileAge(const std::string& fileName);
// Last modification of an open file as Unix time; -1 when the descriptor is not valid.
int64_t FileGetDate(int handle);
std::string GetCurrentDir();

}  // namespace gui
