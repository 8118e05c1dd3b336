#pragma once
// libjpeg over the imaging library's I/O tables: the source, destination and error managers,
// and the one place where libjpeg's fatal errors land.
//
// libjpeg reports a fatal error through a callback that must not return. Ours long-jumps
// back into JpegProtected, which returns false; the C++ caller raises from there. So no C++
// exception ever unwinds libjpeg's frames, and a step run under JpegProtected must hold
// nothing with a destructor. An exception of an I/O procedure is caught in the manager that
// called it and becomes a libjpeg error carrying its text.
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include <jpeglib.h>
// The library's TRUE and FALSE macros would clash with the Windows-shaped constants.
#undef TRUE
#undef FALSE

#include "imaging/ImagingIO.h"

namespace imaging::jpeg {

// libjpeg-turbo decodes Huffman data on a fast path only while several kilobytes lie ahead
// in the source buffer, so the source reads in large blocks.
inline constexpr size_t SourceBufferSize = 256 * 1024;
inline constexpr size_t DestinationBufferSize = 16384;

struct TErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer to it is a pointer to this record
  std::jmp_buf jump;
  int code;
  char message[JMSG_LENGTH_MAX];
  char detail[160];  // the text of a failed I/O procedure, else empty
};

struct TSourceManager {
  jpeg_source_mgr pub;
  const TImagingIOTable* io;
  TImagingHandle handle;
  bool startOfFile;
  bool atEnd;  // the buffer holds the made-up end-of-image marker, not data
  JOCTET* buffer;  // SourceBufferSize bytes from the decompressor's permanent pool
};

struct TDestinationManager {
  jpeg_destination_mgr pub;
  const TImagingIOTable* io;
  TImagingHandle handle;
  JOCTET buffer[DestinationBufferSize];
};

// The standard error manager, with fatal errors long-jumping and warnings silent.
jpeg_error_mgr* InitErrorManager(TErrorManager& errors);
// Managers reading and writing through the table on the handle; they live as long as
// the (de)compressor they are given to, which must exist (UseSource allocates from it).
void UseSource(j_decompress_ptr cinfo, TSourceManager& source, const TImagingIOTable& io, TImagingHandle handle);
void UseDestination(j_compress_ptr cinfo, TDestinationManager& destination, const TImagingIOTable& io,
                    TImagingHandle handle);

// Runs step(context); false when libjpeg failed inside it.
bool CallProtected(TErrorManager& errors, void (*step)(void* context), void* context);

template <class TStep>
bool JpegProtected(TErrorManager& errors, TStep& step) {
  return CallProtected(errors, [](void* context) { (*static_cast<TStep*>(context))(); }, &step);
}

}  // namespace imaging::jpeg
