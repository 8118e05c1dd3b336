// The exports as clipboard blocks: plain and Unicode text, CSV with the locale's list
// separator, RTF, and HTML in the clipboard's HTML envelope.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/com/DataObject.h"
#include "platform/win/kernel/Locale.h"
#include "platform/win/user/Clipboard.h"
#include "tree/ClipboardFormatNames.h"
#include "tree/StringTree.h"

namespace vt {
using namespace gui;

namespace {

// The start marker must stay last here and the end marker first in the epilogue, because
// HtmlEnvelope takes the fragment to lie directly between the two strings.
constexpr std::string_view HtmlPrologue =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
    "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body><!--StartFragment-->";
constexpr std::string_view HtmlEpilogue = "<!--EndFragment--></body></html>";

// Pads with zeros, so "EndHTML:" with 401 becomes "EndHTML:00000401" and a line break. The width
// stays at eight digits for values below 100,000,000.
std::string Offset(std::string_view Name, size_t Value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.8zu", Value);
  return std::string(Name) + digits + "\r\n";
}

// The description lines' length does not depend on the offsets: eight digits each.
std::string HtmlEnvelope(const std::string& Fragment) {
  // Measures the description with zeros in place of the offsets, which gives 97 bytes. The
  // prologue adds 172, so a fragment of 100 bytes runs from 269 to 369, and the 32 bytes of the
  // epilogue put the end at 401.
  const size_t startHtml = Offset("Version:1.0\r\nStartHTML:", 0).size() + Offset("EndHTML:", 0).size() +
                           Offset("StartFragment:", 0).size() + Offset("EndFragment:", 0).size();
  const size_t startFragment = startHtml + HtmlPrologue.size(), endFragment = startFragment + Fragment.size();
  const size_t endHtml = endFragment + HtmlEpilogue.size();
  return Offset("Version:1.0\r\nStartHTML:", startHtml) + Offset("EndHTML:", endHtml) +
         Offset("StartFragment:", startFragment) + Offset("EndFragment:", endFragment) + std::string(HtmlPrologue) +
         Fragment + std::string(HtmlEpilogue);
}

std::string ListSeparator() {
  char text[8] = {};
  // The returned count includes the terminating zero: ";" gives 2, an empty separator 1 and a
  // failure 0. The last two fall back to a comma.
  return win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, win::LOCALE_SLIST, text, sizeof text) > 1 ? text : ",";
}

// A moveable block with the bytes and a terminating zero character of Unit bytes.
win::HGLOBAL Block(const void* Bytes, size_t Size, size_t Unit) {
  if (Size == 0) return nullptr;
  // GMEM_ZEROINIT supplies the terminator, since just Size bytes are copied. Five UTF-16
  // characters take 10 bytes plus 2.
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT | win::GMEM_DDESHARE, Size + Unit);
  if (!block) throw EOutOfMemory("Out of memory");
  std::memcpy(win::GlobalLock(block), Bytes, Size);
  win::GlobalUnlock(block);
  return block;
}

win::HGLOBAL Block(const std::string& Text) { return Block(Text.data(), Text.size(), 1); }

bool IsFormat(win::UINT Format, std::string_view Name) {
  // Registering a name that already exists returns its existing number, so this works as a lookup.
  // The copy guarantees the terminating zero, which a string_view does not.
  return Format == win::RegisterClipboardFormatA(std::string(Name).c_str());
}

}  // namespace

win::HGLOBAL TCustomVirtualStringTree::ExportToClipboardFormat(win::UINT Format, TVTTextSourceKind Source) {
  if (Format == win::CF_TEXT) return Block(ExportToText(Source, "\t"));
  if (Format == win::CF_UNICODETEXT) {
    const std::u16string text = ExportToUnicode(Source, u"\t");
    return Block(text.data(), text.size() * 2, 2);
  }
  if (IsFormat(Format, CFNameCSV)) return Block(ExportToText(Source, ListSeparator()));
  if (IsFormat(Format, CFNameRTF) || IsFormat(Format, CFNameRTFWithoutObjects))
    return Block(ExportToRTF(Source));
  if (IsFormat(Format, CFNameHTML)) {
    const std::string html = ExportToHTML(Source);
    // The envelope has text of its own even around nothing, so Block's check for size 0 could not
    // catch an empty export.
    return html.empty() ? nullptr : Block(HtmlEnvelope(html));
  }
  return nullptr;
}

// The base renders what every tree offers; the text formats are rendered here when it cannot.
win::HRESULT TCustomVirtualStringTree::RenderOLEData(const win::FORMATETC& FormatEtcIn, win::STGMEDIUM& Medium,
                                                     bool ForClipboard) {
  const win::HRESULT base = inherited::RenderOLEData(FormatEtcIn, Medium, ForClipboard);
  if (base == win::S_OK) return base;
  win::HGLOBAL block;
  try {
    // The clipboard gets the nodes marked for cut or copy, a drag the selected ones.
    block = ExportToClipboardFormat(FormatEtcIn.cfFormat, ForClipboard ? tsrCutCopyMarked : tsrSelected);
  } catch (const std::exception&) {
    return win::E_FAIL;
  }
  // With nothing to export, the base's own result stands.
  if (!block) return base;
  // Clearing the medium also leaves pUnkForRelease null, which hands the block to the receiver to
  // free.
  Medium = win::STGMEDIUM();
  Medium.tymed = win::TYMED_HGLOBAL;
  Medium.hGlobal = block;
  return win::S_OK;
}

}  // namespace vt
