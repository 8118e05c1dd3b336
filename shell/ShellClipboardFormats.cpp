/*
 * Carries file names, item ID lists and the in-shell drag flag between memory, the clipboard and
 * data objects. The file and ID list classes keep their data as the very block that is
 * transferred. Loading locks a global block and hands its bytes to a reader, which measures them
 * with DropFilesBlockSize or CIDABlockSize and copies only what is valid; the accessors later
 * follow the stored offsets without checking again. Saving copies the data into a new global block
 * that changes owner only on success. FillDataObject uses the three classes together to describe a
 * list of namespaces.
 */
#include "shell/ShellClipboardFormats.h"

#include <cstring>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Lists.h"
#include "platform/win/com/OleClipboard.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/TransferBlocks.h"
#include "platform/win/user/Clipboard.h"
#include "shell/CommonDataObject.h"
#include "shell/Namespace.h"
#include "shell/PIDLList.h"
#include "shell/StandardFolders.h"

namespace shell {
using namespace win;

namespace {

constexpr size_t kDropFilesHeader = sizeof(DROPFILES);  // 20 bytes

// Copies the bytes because a value inside a block need not be aligned. The caller makes sure that
// four bytes are there.
uint32_t ReadU32(const uint8_t* At) {
  uint32_t value;
  std::memcpy(&value, At, 4);
  return value;
}

// The bytes of the item list at Offset, terminator included; nothing when its chain or its
// terminator does not end inside Size bytes.
std::optional<size_t> ItemListSize(const uint8_t* Block, size_t Size, size_t Offset) {
  size_t at = Offset;
  while (true) {
    // The first test keeps the unsigned Size - at from wrapping when an offset read from the block
    // lies beyond its end.
    if (at > Size || Size - at < 2) return std::nullopt;
    uint16_t cb;
    std::memcpy(&cb, Block + at, 2);
    if (cb == 0) return at + 2 - Offset;
    // A size counts its own two bytes, so 1 is malformed. As each step is at least 2, the loop
    // must end. Items of 4 and 6 bytes move at by 4 and then 10, and the terminator makes the
    // result 12.
    if (cb < 2 || cb > Size - at) return std::nullopt;
    at += cb;
  }
}

// The format's FORMATETC: no device, DVASPECT_CONTENT, lindex -1, TYMED_HGLOBAL.
void Describe(FORMATETC& FormatEtc, const uint16_t& Format) {
  // Format is a reference so that its value is read after this call; a copy made by the caller
  // could date from before the registration.
  DataObjectPIDLManager();  // the registered formats are known from then on
  FormatEtc = {CLIPFORMAT(Format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

HWND ClipboardOwner() { return gui::Application ? gui::Application->Handle() : nullptr; }

// A new global block of Flags with Size bytes of Bytes; nil when out of memory.
HGLOBAL NewBlock(const void* Bytes, size_t Size, unsigned Flags) {
  HGLOBAL block = GlobalAlloc(Flags | GMEM_ZEROINIT, Size);
  if (!block) return nullptr;
  if (void* to = GlobalLock(block)) {
    // An empty vector may give a null pointer, which memcpy must not receive even for 0 bytes.
    if (Size) std::memcpy(to, Bytes, Size);
    GlobalUnlock(block);
  }
  return block;
}

}  // namespace

// Measures a block made of a child count, one offset for the parent and one for each child, and
// then the item lists. The result is the end of the furthest list, since the lists may lie in any
// order or share bytes.
std::optional<size_t> CIDABlockSize(const void* Block, size_t Size) {
  const auto* bytes = static_cast<const uint8_t*>(Block);
  if (!Block || Size < 4) return std::nullopt;
  // Computed in 64 bits, so a count of 0xFFFFFFFF cannot wrap to 0. Two children give count 3 and
  // a header of 4 * (3 + 1) = 16 bytes.
  const uint64_t count = uint64_t(ReadU32(bytes)) + 1;  // the parent, then the children
  const uint64_t header = 4 * (count + 1);
  // This also keeps the offset reads in the loop below inside the block.
  if (header > Size) return std::nullopt;
  size_t end = size_t(header);
  for (uint64_t i = 0; i < count; ++i) {
    const size_t offset = ReadU32(bytes + 4 + 4 * i);
    // A list starting inside the header would overlap the count or the offsets.
    if (offset < header) return std::nullopt;
    const std::optional<size_t> list = ItemListSize(bytes, Size, offset);
    if (!list) return std::nullopt;
    // With a 16-byte header and lists of 2, 12 and 12 bytes at 16, 18 and 30, end finishes at 42.
    end = std::max(end, offset + *list);
  }
  return end;
}

std::optional<size_t> DropFilesBlockSize(const void* Block, size_t Size) {
  const auto* bytes = static_cast<const uint8_t*>(Block);
  if (!Block || Size < kDropFilesHeader) return std::nullopt;
  // The header starts with the offset of the first name, and the field at byte 16 tells whether
  // characters take two bytes or one.
  const size_t first = ReadU32(bytes);
  const size_t unit = ReadU32(bytes + 16) ? 2 : 1;
  if (first < kDropFilesHeader || first > Size) return std::nullopt;
  // Names end with a zero character; an empty name ends the list.
  bool nameStarted = false;
  // Stepping only while a whole character remains keeps Size - at from wrapping. For 8-bit names
  // /a and /b after the 20-byte header, the zeros at 22 and 25 end the names and the one at 26
  // ends the list, so the result is 27.
  for (size_t at = first; Size - at >= unit; at += unit) {
    const bool zero = unit == 1 ? bytes[at] == 0 : bytes[at] == 0 && bytes[at + 1] == 0;
    if (zero && !nameStarted) return at + unit;
    nameStarted = !zero;
  }
  return std::nullopt;
}

// --- TCommonClipboardFormat ------------------------------------------------------------

template <class Read>
bool TCommonClipboardFormat::ReadFromDataObject(IDataObject* DataObject, Read read) {
  if (!DataObject) return false;
  FORMATETC format;
  GetFormatEtc(format);
  STGMEDIUM medium;
  // After success the medium belongs to this method, so it is released below whatever its type and
  // whatever read returns.
  if (FAILED(DataObject->GetData(&format, &medium))) return false;
  bool done = false;
  if (medium.tymed == TYMED_HGLOBAL) {
    const size_t size = GlobalSize(medium.hGlobal);
    if (const void* bytes = GlobalLock(medium.hGlobal)) {
      // The bytes are valid only while the block is locked, so read has to copy what it keeps.
      done = read(bytes, size);
      GlobalUnlock(medium.hGlobal);
    }
  }
  ReleaseStgMedium(&medium);
  return done;
}

bool TCommonClipboardFormat::WriteToDataObject(IDataObject* DataObject, const void* Bytes, size_t Size,
                                               unsigned Flags) {
  if (!DataObject) return false;
  HGLOBAL block = NewBlock(Bytes, Size, Flags);
  if (!block) return false;
  FORMATETC format;
  GetFormatEtc(format);
  STGMEDIUM medium;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  // TRUE hands the block to the data object on success. On failure it is still ours and has to be
  // freed.
  if (SUCCEEDED(DataObject->SetData(&format, &medium, TRUE))) return true;
  GlobalFree(block);
  return false;
}

template <class Read>
bool TCommonClipboardFormat::ReadFromClipboard(unsigned Format, Read read) {
  if (!OpenClipboard(ClipboardOwner())) return false;
  bool done = false;
  // The handle stays the clipboard's property: it is unlocked but not freed, and must not be used
  // after CloseClipboard.
  if (HANDLE block = GetClipboardData(Format)) {
    const size_t size = GlobalSize(block);
    if (const void* bytes = GlobalLock(block)) {
      done = read(bytes, size);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return done;
}

// --- TCommonHDrop -----------------------------------------------------------------------

void TCommonHDrop::AssignFiles(const std::vector<std::string>& Names) {
  // The zeroed header marks the names as 8-bit. The single name /a gives 20 + 3 + 1 = 24 bytes. A
  // name must not be empty, because its lone zero would end the list early.
  FDropFiles.assign(kDropFilesHeader, 0);
  const uint32_t first = kDropFilesHeader;
  std::memcpy(FDropFiles.data(), &first, 4);
  for (const std::string& name : Names) {
    FDropFiles.insert(FDropFiles.end(), name.begin(), name.end());
    FDropFiles.push_back(0);
  }
  FDropFiles.push_back(0);
}

bool TCommonHDrop::LoadFromStructure(const void* Block, size_t Size) {
  // Cleared before the check, so a rejected block leaves no names from an earlier load. Block must
  // therefore not point into FDropFiles.
  FDropFiles.clear();
  const std::optional<size_t> used = DropFilesBlockSize(Block, Size);
  if (!used) return false;
  const auto* bytes = static_cast<const uint8_t*>(Block);
  // GlobalSize may report more than was asked for at allocation, so only the measured part is
  // kept.
  FDropFiles.assign(bytes, bytes + *used);
  return true;
}

std::vector<std::u16string> TCommonHDrop::FileNames() const {
  std::vector<std::u16string> names;
  if (FDropFiles.empty()) return names;
  if (const auto paths = ReadDropFiles(FDropFiles.data(), FDropFiles.size()))
    for (const std::string& path : *paths) names.push_back(PosixPathToWide(path));
  return names;
}

void TCommonHDrop::GetFormatEtc(FORMATETC& FormatEtc) { Describe(FormatEtc, uint16_t(CF_HDROP)); }

bool TCommonHDrop::LoadFromClipboard() {
  return ReadFromClipboard(CF_HDROP, [&](const void* bytes, size_t size) { return LoadFromStructure(bytes, size); });
}

bool TCommonHDrop::LoadFromDataObject(IDataObject* DataObject) {
  ReadFromDataObject(DataObject, [&](const void* bytes, size_t size) { return LoadFromStructure(bytes, size); });
  return !FDropFiles.empty();
}

bool TCommonHDrop::SaveToClipboard() {
  if (!OpenClipboard(ClipboardOwner())) return false;
  HGLOBAL block = NewBlock(FDropFiles.data(), FDropFiles.size(), GMEM_MOVEABLE);
  const bool set = block && SetClipboardData(CF_HDROP, block);
  // The system owns the block once SetClipboardData succeeds, so it is freed only when that fails.
  if (block && !set) GlobalFree(block);
  CloseClipboard();
  return set;
}

bool TCommonHDrop::SaveToDataObject(IDataObject* DataObject) {
  return WriteToDataObject(DataObject, FDropFiles.data(), FDropFiles.size(), GMEM_MOVEABLE);
}

// --- TCommonShellIDList -----------------------------------------------------------------

void TCommonShellIDList::AssignPIDLs(TCommonPIDLList* List) {
  FCIDA.clear();
  // An empty FCIDA means no data, and the accessors test for it before they read an offset.
  if (!List || List->Count() == 0) return;
  TCommonPIDLManager& pidls = DataObjectPIDLManager();
  const uint32_t count = uint32_t(List->Count());
  FCIDA.resize(4 * (size_t(count) + 1));
  // Entry 0 of the list is the parent, so the stored count leaves it out.
  const uint32_t cidl = count - 1;
  std::memcpy(FCIDA.data(), &cidl, 4);
  for (uint32_t i = 0; i < count; ++i) {
    // The offset table already has its full size, so the current end is where the next list goes.
    // Two entries make a 12-byte header: a 2-byte parent gets offset 12 and the child 14.
    const uint32_t offset = uint32_t(FCIDA.size());
    // data() is fetched again in each round because the insert below may move the buffer.
    std::memcpy(FCIDA.data() + 4 + 4 * i, &offset, 4);
    const auto* pidl = reinterpret_cast<const uint8_t*>(List->Items(int(i)));
    const int size = pidls.PIDLSize(List->Items(int(i)));
    if (size > 0)
      FCIDA.insert(FCIDA.end(), pidl, pidl + size);
    else
      FCIDA.insert(FCIDA.end(), {0, 0});  // a nil entry stands for the desktop
  }
}

bool TCommonShellIDList::LoadFromCIDA(const void* Block, size_t Size) {
  FCIDA.clear();
  const std::optional<size_t> used = CIDABlockSize(Block, Size);
  if (!used) return false;
  const auto* bytes = static_cast<const uint8_t*>(Block);
  FCIDA.assign(bytes, bytes + *used);
  return true;
}

int TCommonShellIDList::ChildCount() const { return FCIDA.empty() ? 0 : int(ReadU32(FCIDA.data())); }

PItemIDList TCommonShellIDList::At(size_t Slot) const {
  // Slot 0 is the parent and slot i + 1 is child i. The result points into FCIDA, so it must not
  // be freed and goes stale at the next assignment or load.
  return reinterpret_cast<PItemIDList>(const_cast<uint8_t*>(FCIDA.data()) + ReadU32(FCIDA.data() + 4 + 4 * Slot));
}

PItemIDList TCommonShellIDList::ParentPIDL() const { return FCIDA.empty() ? nullptr : At(0); }

PItemIDList TCommonShellIDList::ChildPIDL(int Index) const {
  if (FCIDA.empty() || Index < 0 || Index >= ChildCount()) return nullptr;
  return At(size_t(Index) + 1);
}

PItemIDList TCommonShellIDList::AbsolutePIDL(int Index) const {
  if (FCIDA.empty()) return nullptr;
  return DataObjectPIDLManager().AppendPIDL(ParentPIDL(), ChildPIDL(Index));
}

void TCommonShellIDList::GetFormatEtc(FORMATETC& FormatEtc) { Describe(FormatEtc, CF_SHELLIDLIST); }

bool TCommonShellIDList::LoadFromClipboard() {
  // CF_SHELLIDLIST is passed by value below, so the formats must be registered before that call is
  // made.
  DataObjectPIDLManager();
  return ReadFromClipboard(CF_SHELLIDLIST, [&](const void* bytes, size_t size) { return LoadFromCIDA(bytes, size); });
}

bool TCommonShellIDList::LoadFromDataObject(IDataObject* DataObject) {
  return ReadFromDataObject(DataObject, [&](const void* bytes, size_t size) { return LoadFromCIDA(bytes, size); });
}

bool TCommonShellIDList::SaveToClipboard() {
  // OleSetClipboard takes its own reference, so the object outlives this pointer. The thread must
  // have initialized OLE.
  ComPtr<IDataObject> data(new TCommonDataObject(true));
  return SaveToDataObject(data.Get()) && SUCCEEDED(OleSetClipboard(data.Get()));
}

bool TCommonShellIDList::SaveToDataObject(IDataObject* DataObject) {
  return WriteToDataObject(DataObject, FCIDA.data(), FCIDA.size(), GMEM_FIXED);
}

// --- TCommonInShellDragLoop -------------------------------------------------------------

void TCommonInShellDragLoop::GetFormatEtc(FORMATETC& FormatEtc) { Describe(FormatEtc, CF_INSHELLDRAGLOOP); }

bool TCommonInShellDragLoop::LoadFromDataObject(IDataObject* DataObject) {
  return ReadFromDataObject(DataObject, [&](const void* bytes, size_t size) {
    // A larger block is accepted, as the reported size may be rounded up. A smaller one leaves
    // Data as it was.
    if (size < sizeof Data) return false;
    std::memcpy(&Data, bytes, sizeof Data);
    return true;
  });
}

bool TCommonInShellDragLoop::SaveToDataObject(IDataObject* DataObject) {
  return WriteToDataObject(DataObject, &Data, sizeof Data, GMEM_FIXED);
}

// --- FillDataObject ---------------------------------------------------------------------

void FillDataObject(gui::TList* Namespaces, bool InShellDragLoop, ComPtr<IDataObject>& DataObject) {
  if (!DataObject) DataObject = new TCommonDataObject(true);
  // A data object of another kind fails this query and just skips the two settings.
  if (ComPtr<ICommonDataObject> own; SUCCEEDED(DataObject.As(&own)) && own) {
    own->SetCheckDuplicates(true);
    own->SetDuplicatesChecked(true);
  }
  // Done before the loop, so the ID list and the file names are built from the same entries.
  if (Namespaces) StripDuplicateNamespaces(Namespaces);
  TCommonPIDLList pidls;
  // The item lists belong to their namespaces, so this list must not free them when it goes out of
  // scope.
  pidls.SetBorrowedPIDLs(true);
  // The desktop takes the parent slot because the children are absolute lists, which lets items
  // from different folders share one block.
  pidls.Add(SpecialFolderDesktop ? SpecialFolderDesktop->AbsolutePIDL() : nullptr);
  std::vector<std::string> paths;
  for (int i = 0; Namespaces && i < Namespaces->Count(); ++i) {
    auto* ns = static_cast<TNamespace*>(Namespaces->Items(i));
    pidls.Add(ns->AbsolutePIDL());
    // Other items have no path and appear only in the ID list: three namespaces of which one is
    // virtual give three children but two names.
    if (ns->IsFileSystem()) paths.push_back(WidePathToPosix(ns->DisplayNameForParsing()));
  }
  TCommonShellIDList idList;
  idList.AssignPIDLs(&pidls);
  idList.SaveToDataObject(DataObject.Get());
  TCommonHDrop drop;
  drop.AssignFiles(paths);
  drop.SaveToDataObject(DataObject.Get());
  if (InShellDragLoop) {
    // The flag says the drag runs inside the shell: it is set, not left at 0.
    TCommonInShellDragLoop loop;
    loop.Data = 1;
    loop.SaveToDataObject(DataObject.Get());
  }
}

}  // namespace shell
