#include "imaging/jpeg/ImagingJpegLib.h"

#include <cstdio>
#include <exception>

#include <jerror.h>

namespace imaging::jpeg {

namespace {

constexpr boolean Yes = 1;

TErrorManager& ErrorsOf(j_common_ptr cinfo) { return *reinterpret_cast<TErrorManager*>(cinfo->err); }

void ErrorExit(j_common_ptr cinfo) {
  TErrorManager& errors = ErrorsOf(cinfo);
  errors.code = cinfo->err->msg_code;
  (*cinfo->err->format_message)(cinfo, errors.message);
  std::longjmp(errors.jump, 1);
}

void OutputMessage(j_common_ptr) {}

// The I/O procedure's result, or -1 with the text of its exception kept for the error that
// the caller raises next, outside of this handler.
template <class TCall>
int64_t Guarded(j_common_ptr cinfo, TCall call) noexcept {
  TErrorManager& errors = ErrorsOf(cinfo);
  try {
    return call();
  } catch (const std::exception& e) {
    std::snprintf(errors.detail, sizeof errors.detail, "%s", e.what());
  } catch (...) {
    std::snprintf(errors.detail, sizeof errors.detail, "%s", "unknown failure");
  }
  return -1;
}

// ---- Source ------------------------------------------------------------------------------

TSourceManager& SourceOf(j_decompress_ptr cinfo) { return *reinterpret_cast<TSourceManager*>(cinfo->src); }

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo).startOfFile = true; }

// Never suspends: past the end of the data, a made-up end-of-image marker lets libjpeg
// finish with what it has.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  TSourceManager& s = SourceOf(cinfo);
  const int64_t n = Guarded(j_common_ptr(cinfo), [&] { return s.io->ReadBytes(s.handle, s.buffer, SourceBufferSize); });
  if (n < 0) ERREXIT(cinfo, JERR_FILE_READ);
  s.atEnd = n == 0;
  if (s.atEnd) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s.buffer[0] = 0xFF;
    s.buffer[1] = JPEG_EOI;
  }
  s.pub.next_input_byte = s.buffer;
  s.pub.bytes_in_buffer = s.atEnd ? 2 : size_t(n);
  s.startOfFile = false;
  return Yes;
}

// A skip that runs past the end of the data stops there, before the made-up marker, so
// that libjpeg still finds it.
void SkipInputData(j_decompress_ptr cinfo, long count) {
  TSourceManager& s = SourceOf(cinfo);
  if (count <= 0) return;
  size_t remaining = size_t(count);
  while (remaining > s.pub.bytes_in_buffer) {
    if (s.atEnd) {
      s.pub.next_input_byte = s.buffer;
      s.pub.bytes_in_buffer = 2;
      return;
    }
    remaining -= s.pub.bytes_in_buffer;
    FillInputBuffer(cinfo);
  }
  s.pub.next_input_byte += remaining;
  s.pub.bytes_in_buffer -= remaining;
}

// The handle goes back by the bytes read ahead, so it ends right after the JPEG data. The
// made-up marker was never in the data and is not given back.
void TermSource(j_decompress_ptr cinfo) {
  TSourceManager& s = SourceOf(cinfo);
  if (s.atEnd || s.pub.bytes_in_buffer == 0) return;
  const int64_t unread = int64_t(s.pub.bytes_in_buffer);
  if (Guarded(j_common_ptr(cinfo), [&] { return s.io->SeekTo(s.handle, -unread, SeekFromCurrent); }) < 0)
    ERREXIT(cinfo, JERR_FILE_READ);
  s.pub.bytes_in_buffer = 0;
}

// ---- Destination -------------------------------------------------------------------------

TDestinationManager& DestinationOf(j_compress_ptr cinfo) {
  return *reinterpret_cast<TDestinationManager*>(cinfo->dest);
}

// A short write is a failure, not a smaller file.
void WriteBuffer(j_compress_ptr cinfo, size_t count) {
  TDestinationManager& d = DestinationOf(cinfo);
  if (Guarded(j_common_ptr(cinfo), [&] { return d.io->WriteBytes(d.handle, d.buffer, int64_t(count)); }) != int64_t(count))
    ERREXIT(cinfo, JERR_FILE_WRITE);
}

void InitDestination(j_compress_ptr cinfo) {
  TDestinationManager& d = DestinationOf(cinfo);
  d.pub.next_output_byte = d.buffer;
  d.pub.free_in_buffer = DestinationBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  WriteBuffer(cinfo, DestinationBufferSize);
  InitDestination(cinfo);
  return Yes;
}

void TermDestination(j_compress_ptr cinfo) {
  const size_t pending = DestinationBufferSize - DestinationOf(cinfo).pub.free_in_buffer;
  if (pending > 0) WriteBuffer(cinfo, pending);
}

}  // namespace

jpeg_error_mgr* InitErrorManager(TErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = OutputMessage;
  errors.code = 0;
  errors.message[0] = 0;
  errors.detail[0] = 0;
  return &errors.pub;
}

void UseSource(j_decompress_ptr cinfo, TSourceManager& source, const TImagingIOTable& io, TImagingHandle handle) {
  source.pub.init_source = InitSource;
  source.pub.fill_input_buffer = FillInputBuffer;
  source.pub.skip_input_data = SkipInputData;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = TermSource;
  source.pub.next_input_byte = nullptr;
  source.pub.bytes_in_buffer = 0;
  source.buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_large)(j_common_ptr(cinfo), JPOOL_PERMANENT, SourceBufferSize));
  source.io = &io;
  source.handle = handle;
  source.startOfFile = true;
  source.atEnd = false;
  cinfo->src = &source.pub;
}

void UseDestination(j_compress_ptr cinfo, TDestinationManager& destination, const TImagingIOTable& io,
                    TImagingHandle handle) {
  destination.pub.init_destination = InitDestination;
  destination.pub.empty_output_buffer = EmptyOutputBuffer;
  destination.pub.term_destination = TermDestination;
  destination.io = &io;
  destination.handle = handle;
  cinfo->dest = &destination.pub;
}

bool CallProtected(TErrorManager& errors, void (*step)(void* context), void* context) {
  if (setjmp(errors.jump)) return false;
  step(context);
  return true;
}

}  // namespace imaging::jpeg
