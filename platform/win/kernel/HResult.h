/*
 * Packs, unpacks and tests 32-bit result codes, and names the ones the platform uses. The sign bit
 * alone separates failure from success, so a positive code such as S_FALSE still succeeds. The
 * constants are written out as full values, and their fields can be read back with HRESULT_CODE
 * and HRESULT_FACILITY.
 */
#pragma once
// Result codes of COM-style calls: negative means failure. Bit 31 is the severity, bits
// 16-26 the facility, the low word the code.
#include "platform/win/Types.h"

namespace win {

// The fields are not masked, so a code above 0xFFFF would spill into the facility. MAKE_HRESULT(1,
// 7, 5) gives 0x80000000 | 0x00070000 | 5 = 0x80070005, which is E_ACCESSDENIED.
constexpr HRESULT MAKE_HRESULT(DWORD severity, DWORD facility, DWORD code) {
  return HRESULT((severity << 31) | (facility << 16) | code);
}
constexpr DWORD HRESULT_CODE(HRESULT hr) { return DWORD(hr) & 0xFFFF; }
constexpr DWORD HRESULT_FACILITY(HRESULT hr) { return (DWORD(hr) >> 16) & 0x1FFF; }
// Tests the sign rather than equality with S_OK, so that S_FALSE and the other positive codes
// pass.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr DWORD FACILITY_ITF = 4, FACILITY_WIN32 = 7;
// A Win32 error code as a failure (0 stays success).
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
  // Read as signed, a value that is already a failure code is negative and passes through
  // unchanged, so converting twice does no harm. Error 87 (0x57) becomes 0x80070057, the same as
  // E_INVALIDARG.
  return HRESULT(error) <= 0 ? HRESULT(error) : MAKE_HRESULT(1, FACILITY_WIN32, error & 0xFFFF);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

// Generic failures.
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
inline constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = HRESULT(0x80070005u);
inline constexpr HRESULT E_HANDLE = HRESULT(0x80070006u);
// Carries Win32 code 14, not 8, so HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY) gives 0x80070008
// and does not compare equal to this.
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

// COM start-up and classes.
inline constexpr HRESULT RPC_E_CHANGED_MODE = HRESULT(0x80010106u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0u);
inline constexpr HRESULT CO_E_CLASSSTRING = HRESULT(0x800401F3u);
inline constexpr HRESULT CO_E_OBJNOTREG = HRESULT(0x800401FBu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);

// Data transfer.
inline constexpr HRESULT OLE_S_USEREG = HRESULT(0x00040000u);
// Bit 31 is clear, so SUCCEEDED accepts it; a caller that cares must compare the value itself.
inline constexpr HRESULT DATA_S_SAMEFORMATETC = HRESULT(0x00040130u);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HRESULT(0x80040003u);
inline constexpr HRESULT OLE_E_NOCONNECTION = HRESULT(0x80040004u);
inline constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
inline constexpr HRESULT DV_E_LINDEX = HRESULT(0x80040068u);
inline constexpr HRESULT DV_E_TYMED = HRESULT(0x80040069u);
inline constexpr HRESULT DV_E_DVASPECT = HRESULT(0x8004006Bu);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = HRESULT(0x80040201u);

// The OLE clipboard.
inline constexpr HRESULT CLIPBRD_E_CANT_OPEN = HRESULT(0x800401D0u);
inline constexpr HRESULT CLIPBRD_E_CANT_EMPTY = HRESULT(0x800401D1u);
inline constexpr HRESULT CLIPBRD_E_CANT_SET = HRESULT(0x800401D2u);
inline constexpr HRESULT CLIPBRD_E_BAD_DATA = HRESULT(0x800401D3u);
inline constexpr HRESULT CLIPBRD_E_CANT_CLOSE = HRESULT(0x800401D4u);

// Drag and drop.
inline constexpr HRESULT DRAGDROP_S_DROP = HRESULT(0x00040100u);
// A success code, as are its two neighbours: FAILED does not notice a cancelled drag.
inline constexpr HRESULT DRAGDROP_S_CANCEL = HRESULT(0x00040101u);
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = HRESULT(0x00040102u);
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = HRESULT(0x80040100u);
// Differs from DRAGDROP_S_CANCEL only in bit 31. HRESULT_CODE gives 0x101 for both, so compare
// whole values.
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = HRESULT(0x80040101u);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = HRESULT(0x80040102u);

// Streams and storage.
inline constexpr HRESULT STG_E_INVALIDFUNCTION = HRESULT(0x80030001u);
// Facility 3 with the same low word as E_ACCESSDENIED: the codes match, but the results are not
// equal.
inline constexpr HRESULT STG_E_ACCESSDENIED = HRESULT(0x80030005u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = HRESULT(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = HRESULT(0x80030009u);
inline constexpr HRESULT STG_E_SEEKERROR = HRESULT(0x80030019u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = HRESULT(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = HRESULT(0x80030070u);

}  // namespace win
