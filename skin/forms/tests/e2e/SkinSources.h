#pragma once
// Every kit skin in each of the three places a skin manager loads from: a folder of skin
// folders, a folder of packed files, and the manager's own stored skins (found while the skin
// folder is empty). The folders are removed with this object.
#include <filesystem>
#include <string>

namespace skin {
class TsSkinManager;
}

namespace skin::e2e {

enum class TSource { Folder, Packed, Stored };
const char* SourceName(TSource Source);

class TSkinSources {
public:
  // Writes the kit's skins and stores them in Manager.
  explicit TSkinSources(TsSkinManager& Manager);
  ~TSkinSources();
  TSkinSources(const TSkinSources&) = delete;
  TSkinSources& operator=(const TSkinSources&) = delete;

  // Loads the skin Name from Source into the manager.
  void Load(TSource Source, const std::string& Name);

private:
  TsSkinManager& FManager;
  std::filesystem::path FRoot;
};

}  // namespace skin::e2e
