#pragma once
// Bases of the objects the explorer controls store: each writes an optional 4-byte version
// header (a signed 32-bit little-endian integer) before its derived class's own data, and
// reads it back. Derived classes override the stream operations, call these first, then read
// or write their own data in the same stream.
#include <cstdint>
#include <string>

#include "platform/gui/rtl/Lists.h"
#include "platform/gui/rtl/Persistent.h"

namespace gui {
class TStream;
}

namespace shell {

class TStreamableClass : public gui::TPersistent {
  QUORVEX_CLASS(TStreamableClass, gui::TPersistent)

public:
  TStreamableClass() = default;

  int32_t StreamVersion() const { return FStreamVersion; }

  // The file is opened for reading with exclusive sharing, or created (an existing one
  // replaced); the file stream's errors reach the caller, the stream is closed either way.
  virtual void ReadFromFile(const std::u16string& FileName, int32_t Version, bool ReadVerFromStream);
  // With ReadVerFromStream the version is the next 4 bytes (EReadError when they are not
  // there), else Version.
  virtual void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream);
  virtual void WriteToFile(const std::u16string& FileName, int32_t Version, bool WriteVerToStream);
  // Writes Version as 4 bytes when asked; StreamVersion becomes Version either way.
  virtual void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream);

private:
  int32_t FStreamVersion = -1;
};

// A list that does not own its items; derived lists own theirs through their Clear. Its file
// operations store no version: they pass 0 and false on whatever they are given.
class TStreamableList : public gui::TList {
  QUORVEX_CLASS(TStreamableList, gui::TList)

public:
  TStreamableList() = default;

  int32_t StreamVersion() const { return FStreamVersion; }
  virtual void Clear() { TList::Clear(); }

  virtual void ReadFromFile(const std::u16string& FileName, int32_t Version, bool ReadVerFromStream);
  // Empties the list first, even when the stream holds nothing for it.
  virtual void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream);
  virtual void WriteToFile(const std::u16string& FileName, int32_t Version, bool WriteVerToStream);
  virtual void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream);

private:
  int32_t FStreamVersion = -1;
};

}  // namespace shell
