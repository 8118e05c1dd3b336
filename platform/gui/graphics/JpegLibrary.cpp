/*
 * Runs libjpeg's decoder and encoder behind functions that answer false when the library gives up.
 * Each wrapper arms the session's jump before it calls the library, so ErrorExit lands in a
 * wrapper that is still running. Decoding goes from one of two start functions, through the output
 * size and StartOutput, to reading or skipping rows; encoding goes from its start through the rows
 * to its finish. The end functions release what a session holds, also after a failed start.
 */
#include "platform/gui/graphics/JpegLibrary.h"

#include <cstdlib>

#include <jerror.h>

#include "platform/gui/graphics/StretchSampling.h"

namespace gui::jpeg {

namespace {

constexpr boolean kTrue = 1;

extern "C" void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  // The code and text are kept in the session's record, so the caller can still report them after
  // the jump has abandoned the library's call.
  errors->code = cinfo->err->msg_code;
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

extern "C" void OutputMessage(j_common_ptr) {}

// The compressed data goes into one block that doubles when full.
constexpr size_t kFirstBlock = 64 * 1024;

EncodeSession* SessionOf(j_compress_ptr cinfo) { return static_cast<EncodeSession*>(cinfo->client_data); }

extern "C" void InitDestination(j_compress_ptr cinfo) {
  EncodeSession* s = SessionOf(cinfo);
  s->buffer = static_cast<unsigned char*>(std::malloc(kFirstBlock));
  if (!s->buffer) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  s->capacity = kFirstBlock;
  s->destination.next_output_byte = s->buffer;
  s->destination.free_in_buffer = kFirstBlock;
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  EncodeSession* s = SessionOf(cinfo);
  // A failed realloc leaves the old block in `buffer`, where EndEncoding still finds it to free.
  auto* grown = static_cast<unsigned char*>(std::realloc(s->buffer, 2 * s->capacity));
  if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  s->buffer = grown;
  // The library calls this with the whole block full, so writing goes on at the old capacity:
  // 65536 bytes become 131072, with the next byte at offset 65536 and 65536 free.
  s->destination.next_output_byte = grown + s->capacity;
  s->destination.free_in_buffer = s->capacity;
  s->capacity *= 2;
  return kTrue;
}

extern "C" void TermDestination(j_compress_ptr cinfo) {
  EncodeSession* s = SessionOf(cinfo);
  // With a capacity of 131072 and 31072 bytes free, the finished data is 100000 bytes.
  s->size = s->capacity - s->destination.free_in_buffer;
}

jpeg_error_mgr* InitErrors(ErrorManager* errors) {
  // Comes first because it fills in every handler, and would overwrite the two replaced below.
  jpeg_std_error(&errors->pub);
  errors->pub.error_exit = ErrorExit;
  errors->pub.output_message = OutputMessage;
  errors->code = 0;
  errors->message[0] = 0;
  return &errors->pub;
}

DecodeSession* SessionOf(j_decompress_ptr cinfo) { return static_cast<DecodeSession*>(cinfo->client_data); }

extern "C" void InitSource(j_decompress_ptr) {}
extern "C" void TermSource(j_decompress_ptr) {}

// At the end of the data the library is handed an end-of-image marker, with a warning, as
// its own memory source does.
extern "C" boolean FillInputBuffer(j_decompress_ptr cinfo) {
  DecodeSession* s = SessionOf(cinfo);
  size_t count = s->from.read(s->from.context, s->block, sizeof s->block);
  if (count == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s->block[0] = 0xFF;
    s->block[1] = JPEG_EOI;
    count = 2;
  }
  s->source.next_input_byte = s->block;
  s->source.bytes_in_buffer = count;
  return kTrue;
}

extern "C" void SkipInputData(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr& source = SessionOf(cinfo)->source;
  // Ends even when the skip runs past the data, as each refill gives at least the two marker
  // bytes. Skipping 20000 with 5000 buffered leaves 15000, taken from the next full block of
  // 16384.
  while (count > long(source.bytes_in_buffer)) {
    count -= long(source.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  if (count > 0) {
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
  }
}

// The add-on message code for too many scans.
constexpr int kTooManyScans = 1000;
constexpr const char* kAddOnMessages[] = {"JPEG has more than %d scans", nullptr};

// Called at least once an iMCU row and before each scan's data is consumed, so a scan past
// the limit is refused before any of its data is decoded.
extern "C" void CountScans(j_common_ptr common) {
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  // Scan 48 still passes; scan 49 ends the decode through ErrorExit.
  if (cinfo->input_scan_number > MostScans) ERREXIT1(cinfo, kTooManyScans, MostScans);
}

}  // namespace

void LimitScans(j_decompress_ptr cinfo) {
  // Memory from the permanent pool lasts until the decompressor is destroyed, so nothing here
  // frees it.
  auto* monitor = static_cast<jpeg_progress_mgr*>(
      (*cinfo->mem->alloc_small)(j_common_ptr(cinfo), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
  *monitor = {};
  monitor->progress_monitor = CountScans;
  cinfo->progress = monitor;
  cinfo->err->addon_message_table = kAddOnMessages;
  // The library finds an add-on text by its code less this first code, so 1000 picks entry 0.
  cinfo->err->first_addon_message = kTooManyScans;
  cinfo->err->last_addon_message = kTooManyScans;
}

int64_t WholeCoefficientBytes(const jpeg_decompress_struct& c) {
  // After the header, comps_in_scan describes the first scan.
  if (!c.progressive_mode && c.comps_in_scan >= c.num_components) return 0;
  // A component 13 blocks wide with sampling factor 2 counts as 14; if it is as high, it takes 14
  // * 14 * 128 = 25088 bytes.
  const auto roundUp = [](int64_t n, int64_t m) { return (n + m - 1) / m * m; };
  int64_t bytes = 0;
  for (int i = 0; i < c.num_components; ++i) {
    const jpeg_component_info& component = c.comp_info[i];
    bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
             roundUp(component.height_in_blocks, component.v_samp_factor) * int64_t(sizeof(JBLOCK));
  }
  return bytes;
}

long SampledMemoryLimit(const jpeg_decompress_struct& c) { return long(MaxSampledLibraryBytes + WholeCoefficientBytes(c)); }

bool SkipsRowsSafely(const jpeg_decompress_struct& c) {
  for (int i = 0; i < c.num_components; ++i)
    if (c.comp_info[i].h_samp_factor > 2 || c.comp_info[i].v_samp_factor > 2) return false;
  return true;
}

bool StartDecodingFrom(DecodeSession* s, DecodeSource from, size_t memoryLimit) {
  s->created = false;
  s->cinfo.err = InitErrors(&s->errors);
  if (setjmp(s->errors.jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  // Set after creation, which puts the library's own default here.
  s->cinfo.mem->max_memory_to_use = long(memoryLimit);
  LimitScans(&s->cinfo);
  // FillInputBuffer and SkipInputData reach the session through this, so it must be set before the
  // header is read.
  s->cinfo.client_data = s;
  s->from = from;
  // The buffer starts empty, which makes the library's first read call FillInputBuffer.
  s->source = {nullptr, 0, InitSource, FillInputBuffer, SkipInputData, jpeg_resync_to_restart, TermSource};
  s->cinfo.src = &s->source;
  jpeg_read_header(&s->cinfo, kTrue);
  return true;
}

bool StartDecoding(DecodeSession* s, const unsigned char* data, unsigned long size, size_t memoryLimit) {
  s->created = false;
  s->cinfo.err = InitErrors(&s->errors);
  if (setjmp(s->errors.jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  s->cinfo.mem->max_memory_to_use = long(memoryLimit);
  LimitScans(&s->cinfo);
  // The library reads the caller's bytes in place, so they must outlive the decoding.
  jpeg_mem_src(&s->cinfo, data, size);
  jpeg_read_header(&s->cinfo, kTrue);
  return true;
}

bool CalcOutputDimensions(DecodeSession* s) {
  if (setjmp(s->errors.jump)) return false;
  jpeg_calc_output_dimensions(&s->cinfo);
  return true;
}

bool StartOutput(DecodeSession* s) {
  if (setjmp(s->errors.jump)) return false;
  jpeg_start_decompress(&s->cinfo);
  return true;
}

bool ReadRows(DecodeSession* s, JSAMPARRAY rows, JDIMENSION count, JDIMENSION* read) {
  // Armed anew in each wrapper, because a jump buffer is dead once the function that filled it has
  // returned. The library may deliver fewer rows than asked, hence `read`.
  if (setjmp(s->errors.jump)) return false;
  *read = jpeg_read_scanlines(&s->cinfo, rows, count);
  return true;
}

bool SkipRows(DecodeSession* s, JDIMENSION count, JDIMENSION* skipped) {
  if (setjmp(s->errors.jump)) return false;
  *skipped = jpeg_skip_scanlines(&s->cinfo, count);
  return true;
}

bool FinishDecoding(DecodeSession* s) {
  if (setjmp(s->errors.jump)) return false;
  // The library treats finishing before the last row as an error; a caller that stops early goes
  // straight to EndDecoding.
  jpeg_finish_decompress(&s->cinfo);
  return true;
}

void EndDecoding(DecodeSession* s) {
  if (s->created) jpeg_destroy_decompress(&s->cinfo);
  s->created = false;
}

bool StartEncoding(EncodeSession* s, const EncodeSettings* settings) {
  s->created = false;
  // Cleared before anything can fail, so EndEncoding may follow a failed start.
  s->buffer = nullptr;
  s->capacity = s->size = 0;
  s->cinfo.err = InitErrors(&s->errors);
  if (setjmp(s->errors.jump)) return false;
  jpeg_create_compress(&s->cinfo);
  s->created = true;
  s->cinfo.client_data = s;
  s->destination.init_destination = InitDestination;
  s->destination.empty_output_buffer = EmptyOutputBuffer;
  s->destination.term_destination = TermDestination;
  s->cinfo.dest = &s->destination;
  s->cinfo.image_width = settings->width;
  s->cinfo.image_height = settings->height;
  s->cinfo.input_components = settings->components;
  s->cinfo.in_color_space = settings->inColorSpace;
  // Needs the input colour space set above, from which it picks the file's colour space; the
  // choices below then override its defaults.
  jpeg_set_defaults(&s->cinfo);
  if (settings->grayscale) jpeg_set_colorspace(&s->cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&s->cinfo, settings->quality, kTrue);
  // Comes after the colour space is settled, since the scan script depends on the components.
  if (settings->progressive) jpeg_simple_progression(&s->cinfo);
  jpeg_start_compress(&s->cinfo, kTrue);
  return true;
}

bool WriteRows(EncodeSession* s, JSAMPARRAY rows, JDIMENSION count) {
  if (setjmp(s->errors.jump)) return false;
  // EmptyOutputBuffer never asks the library to pause, so the count of rows written is not needed.
  jpeg_write_scanlines(&s->cinfo, rows, count);
  return true;
}

bool FinishEncoding(EncodeSession* s) {
  if (setjmp(s->errors.jump)) return false;
  // Writes out the last data and calls TermDestination, so `size` holds only after this succeeds.
  jpeg_finish_compress(&s->cinfo);
  return true;
}

void EndEncoding(EncodeSession* s) {
  if (s->created) jpeg_destroy_compress(&s->cinfo);
  s->created = false;
  // The compressed data goes with the session, so the caller must be done with it by now. A second
  // call finds null and does nothing.
  std::free(s->buffer);
  s->buffer = nullptr;
}

}  // namespace gui::jpeg
