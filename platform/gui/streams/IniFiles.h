#pragma once
// INI files: [Section] headers followed by Name=Value lines. Names of sections and keys are
// matched without regard to case unless CaseSensitive is set; blanks around names and values
// are dropped. Comment lines (';') and other lines without '=' are kept and written back.
//
// TMemIniFile works on its copy in memory until UpdateFile writes it; TIniFile writes each
// change through to the file at once (EIniFileException "Unable to write to %s" on failure).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/NameIndex.h"
#include "platform/gui/rtl/Object.h"
#include "platform/gui/rtl/StringList.h"

namespace gui {

QUORVEX_EXCEPTION(EIniFileException, Exception);

class TCustomIniFile : public TObject {
  QUORVEX_CLASS(TCustomIniFile, TObject)

public:
  explicit TCustomIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

  const std::string& FileName() const noexcept { return FFileName; }

  // Default when the key is not there.
  virtual std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const = 0;
  virtual void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) = 0;
  // Decimal or hex ($1F, 0x1F); Default when missing or not a number.
  int32_t ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const;
  void WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value);
  // Written as 1 or 0; any number but 0 reads as true.
  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default) const;
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value);
  double ReadFloat(std::string_view Section, std::string_view Ident, double Default) const;
  void WriteFloat(std::string_view Section, std::string_view Ident, double Value);

  // The keys of a section, the sections, and a section's Name=Value lines.
  virtual void ReadSection(std::string_view Section, TStrings* Strings) const = 0;
  virtual void ReadSections(TStrings* Strings) const = 0;
  virtual void ReadSectionValues(std::string_view Section, TStrings* Strings) const = 0;
  virtual void EraseSection(std::string_view Section) = 0;
  virtual void DeleteKey(std::string_view Section, std::string_view Ident) = 0;
  virtual void UpdateFile() = 0;
  // True for a section that is there, even without keys.
  virtual bool SectionExists(std::string_view Section) const = 0;
  virtual bool ValueExists(std::string_view Section, std::string_view Ident) const = 0;

private:
  std::string FFileName;
};

class TMemIniFile : public TCustomIniFile {
  QUORVEX_CLASS(TMemIniFile, TCustomIniFile)

public:
  // Reads the file when there is one.
  explicit TMemIniFile(std::string FileName);

  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const override;
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  void ReadSection(std::string_view Section, TStrings* Strings) const override;
  void ReadSections(TStrings* Strings) const override;
  void ReadSectionValues(std::string_view Section, TStrings* Strings) const override;
  void EraseSection(std::string_view Section) override;
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  bool SectionExists(std::string_view Section) const override;
  bool ValueExists(std::string_view Section, std::string_view Ident) const override;
  // Writes the whole file (EFCreateError when it cannot be created).
  void UpdateFile() override;

  void Clear();
  // The file's lines, and replacing the content by such lines. A section whose name comes
  // again takes the later lines too; a key that comes again in a section takes the later value.
  void GetStrings(TStrings* List) const;
  void SetStrings(const TStrings* List);
  // SetStrings with the lines of a text (ending in CR LF, LF or CR).
  void SetText(std::string_view Text);
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // Adds the section when it is not there.
  void AddSection(std::string_view Section);

  // The parsed lines, read in place by callers that read many keys: FindSection and FindValue
  // answer nil when the section or key is not there; what they give stays valid until the
  // object changes.
  struct TEntry {
    std::string Name;
    std::string Value;
    bool IsKey;  // else a line kept as it was (Value)
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
    TNameIndex Keys;  // of the key entries
  };
  const TSection* FindSection(std::string_view Name) const;
  const std::string* FindValue(const TSection& Section, std::string_view Ident) const;
  // Every section in file order (names are distinct as the case rule compares them).
  const std::vector<TSection>& Sections() const noexcept { return FSections; }

private:
  // A name as it is compared: as it stands, or without regard to case in lower case (two
  // names are the same text exactly when these forms are equal).
  std::string Fold(std::string_view Name) const;
  // The position of the item of Items (sections or entries) named Name in Index, -1 for none;
  // Hash gets the hash of the name's compared form, for adding it.
  template <class TItems>
  int64_t Lookup(const TNameIndex& Index, const TItems& Items, std::string_view Name, uint32_t& Hash) const;
  TSection* SectionToChange(std::string_view Name);
  const TEntry* FindKey(const TSection& Section, std::string_view Ident) const;
  // The index of the section, added when it is not there.
  size_t SectionFor(std::string_view Name);
  void AddKey(TSection& Section, std::string_view Name, std::string_view Value);
  // One line of the file; Current is the index of the section it falls in (npos before any).
  void AddLine(std::string_view Line, size_t& Current);
  void IndexKeys(TSection& Section) const;
  void IndexAll();

  // Lines before the first section come first.
  std::vector<TEntry> FLeading;
  std::vector<TSection> FSections;
  TNameIndex FSectionIndex;
  bool FCaseSensitive = false;
};

class TIniFile : public TMemIniFile {
  QUORVEX_CLASS(TIniFile, TMemIniFile)

public:
  using TMemIniFile::TMemIniFile;

  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) override;
  void EraseSection(std::string_view Section) override;
  void DeleteKey(std::string_view Section, std::string_view Ident) override;
  void UpdateFile() override;
};

}  // namespace gui
