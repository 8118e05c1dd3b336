// Clipboard formats, data objects, cut, copy and paste.
#include "platform/win/kernel/HResult.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

win::IDataObject* TBaseVirtualTree::DoCreateDataObject() { win::IDataObject* object = nullptr;
  OnCreateDataObject(this, object);
  return object; }
void TBaseVirtualTree::DoGetUserClipboardFormats(std::vector<win::FORMATETC>& Formats) { OnGetUserClipboardFormats(this, Formats); }
win::HRESULT TBaseVirtualTree::DoRenderOLEData(const win::FORMATETC&, win::STGMEDIUM&, bool) { return win::E_NOTIMPL; }
void TBaseVirtualTree::CollectNativeClipboardFormats(std::vector<win::FORMATETC>&) {}
TBaseVirtualTree* TBaseVirtualTree::TreeFromDataObject(win::IDataObject*) { return nullptr; }
void TBaseVirtualTree::MarkCutCopyNodes() {}
win::HRESULT TBaseVirtualTree::RenderOLEData(const win::FORMATETC&, win::STGMEDIUM&, bool) { return win::E_NOTIMPL; }
void TBaseVirtualTree::CopyToClipboard() {}
void TBaseVirtualTree::CutToClipboard() {}
bool TBaseVirtualTree::PasteFromClipboard() { return false; }

}  // namespace vt
