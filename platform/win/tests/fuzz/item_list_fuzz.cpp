// libFuzzer target of item identifier lists: the input is read by the bounded list reader,
// then handed to the namespace's folders as a list in memory (with a terminator after it,
// as every list in memory has) for comparison, attributes, names, binding and file
// information. None may read outside the bytes or fail other than by refusing.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/ItemLayout.h"

using namespace win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadItemList(data, ListBase::Desktop, size);
  ReadItemList(data, ListBase::FileSystem, size);

  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(size + 4));
  if (size) std::memcpy(bytes, data, size);
  std::memset(bytes + size, 0, 4);
  const auto pidl = reinterpret_cast<LPCITEMIDLIST>(bytes);

  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.GetAddressOf());
  desktop->CompareIDs(0, pidl, pidl);
  SFGAOF attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_VALIDATE;
  desktop->GetAttributesOf(1, &pidl, &attributes);
  STRRET name{};
  if (SUCCEEDED(desktop->GetDisplayNameOf(pidl, SHGDN_FORPARSING, &name))) CoTaskMemFree(name.pOleStr);
  ComPtr<IShellFolder> bound;
  desktop->BindToObject(pidl, nullptr, IID_IShellFolder, reinterpret_cast<void**>(bound.GetAddressOf()));
  ILIsEqual(pidl, pidl);
  ILIsParent(pidl, pidl, FALSE);
  SHFILEINFOW info{};
  SHGetFileInfoW(reinterpret_cast<const WCHAR*>(pidl), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_TYPENAME);
  CoTaskMemFree(bytes);
  return 0;
}
