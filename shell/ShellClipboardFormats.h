#pragma once
// The shell clipboard formats, one class each: the file list (CF_HDROP's DROPFILES block),
// the item list ("Shell IDList Array", a CIDA block) and the "InShellDragLoop" flag; each
// reads itself from and writes itself to the clipboard or a data object. FillDataObject
// turns shell items into a data object carrying all of them.
//
// Blocks read from outside are held to their size: a CIDA whose count, offsets or item
// lists, or a DROPFILES whose names, do not fit inside the block is refused whole.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/com/DataObject.h"
#include "shell/PIDLManager.h"

namespace gui {
class TList;
}

namespace shell {

class TCommonPIDLList;

// The bytes a CIDA block of Size bytes really uses (its offset table and every item list it
// names, each with its terminator); nothing when anything lies outside the block.
std::optional<size_t> CIDABlockSize(const void* Block, size_t Size);
// The bytes a DROPFILES block of Size bytes uses up to the empty name that ends its list
// (8-bit or 16-bit names as its wide flag says); nothing when the list does not end inside.
std::optional<size_t> DropFilesBlockSize(const void* Block, size_t Size);

class TCommonClipboardFormat {
public:
  virtual ~TCommonClipboardFormat() = default;
  // The format's FORMATETC: its format, no device, DVASPECT_CONTENT, lindex -1, TYMED_HGLOBAL.
  virtual void GetFormatEtc(win::FORMATETC& FormatEtc) { FormatEtc = {0, nullptr, 0, 0, 0}; }
  virtual bool LoadFromClipboard() { return false; }
  virtual bool LoadFromDataObject(win::IDataObject* DataObject) = 0;
  virtual bool SaveToClipboard() { return false; }
  virtual bool SaveToDataObject(win::IDataObject* DataObject) = 0;

protected:
  // The global block of this format in DataObject, handed to Read (bytes, size); false when
  // the object does not offer it.
  template <class Read>
  bool ReadFromDataObject(win::IDataObject* DataObject, Read read);
  // Stores Bytes in DataObject in a new global block of Flags; false (block freed) when it
  // refuses.
  bool WriteToDataObject(win::IDataObject* DataObject, const void* Bytes, size_t Size, unsigned Flags);
  // Opens the clipboard, hands Format's block to Read, closes it.
  template <class Read>
  static bool ReadFromClipboard(unsigned Format, Read read);
};

class TCommonHDrop : public TCommonClipboardFormat {
public:
  const std::vector<uint8_t>& DropFiles() const { return FDropFiles; }
  size_t StructureSize() const { return FDropFiles.size(); }

  // An 8-bit block of the names (UTF-8, the wide flag 0).
  void AssignFiles(const std::vector<std::string>& Names);
  // A copy of a block of at most Size bytes; false (and nothing held) when it does not hold
  // together.
  bool LoadFromStructure(const void* Block, size_t Size);
  // The names held, whatever the block's width; empty without a block.
  std::vector<std::u16string> FileNames() const;

  void GetFormatEtc(win::FORMATETC& FormatEtc) override;
  bool LoadFromClipboard() override;
  bool LoadFromDataObject(win::IDataObject* DataObject) override;
  bool SaveToClipboard() override;
  bool SaveToDataObject(win::IDataObject* DataObject) override;

private:
  std::vector<uint8_t> FDropFiles;
};

class TCommonShellIDList : public TCommonClipboardFormat {
public:
  // The parent is the list's first entry, the children are the rest.
  void AssignPIDLs(TCommonPIDLList* List);
  // A copy of a block of at most Size bytes; false (and nothing held) when it does not hold
  // together.
  bool LoadFromCIDA(const void* Block, size_t Size);
  const std::vector<uint8_t>& CIDA() const { return FCIDA; }

  int ChildCount() const;
  // Into the held block; nil without a block or outside 0 .. ChildCount - 1.
  PItemIDList ParentPIDL() const;
  PItemIDList ChildPIDL(int Index) const;
  // A new PIDL, the parent followed by the child (the caller frees it); nil without a block.
  PItemIDList AbsolutePIDL(int Index) const;

  void GetFormatEtc(win::FORMATETC& FormatEtc) override;
  bool LoadFromClipboard() override;
  bool LoadFromDataObject(win::IDataObject* DataObject) override;
  bool SaveToClipboard() override;
  bool SaveToDataObject(win::IDataObject* DataObject) override;

private:
  PItemIDList At(size_t Slot) const;
  std::vector<uint8_t> FCIDA;
};

class TCommonInShellDragLoop : public TCommonClipboardFormat {
public:
  uint32_t Data = 0;

  void GetFormatEtc(win::FORMATETC& FormatEtc) override;
  bool LoadFromDataObject(win::IDataObject* DataObject) override;
  bool SaveToDataObject(win::IDataObject* DataObject) override;
};

// Puts the items of Namespaces (a list of TNamespace, deepest first and without the desktop
// or duplicates afterwards) into DataObject, made when nil: their CIDA from the desktop, the
// file-system paths among them as CF_HDROP, and "InShellDragLoop" set to 1 when asked.
void FillDataObject(gui::TList* Namespaces, bool InShellDragLoop, win::ComPtr<win::IDataObject>& DataObject);

}  // namespace shell
