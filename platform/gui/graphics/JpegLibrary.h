#pragma once
// The calls into libjpeg. The library reports a fatal error by calling back, and that callback
// must not return: it long-jumps back to the wrapper below that made the failing call, which
// then returns false. These wrappers hold only plain C data, so nothing is skipped by the
// jump; the C++ caller turns the false into an exception outside of them. Warnings (corrupt
// but decodable data) are counted by the library and otherwise ignored; nothing is printed.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include <jpeglib.h>
// The library's TRUE and FALSE macros would clash with the Windows-shaped constants.
#undef TRUE
#undef FALSE

namespace gui::jpeg {

// The most pixels `bytes` of Huffman-coded data decode to: every 8 x 8 block of the fullest
// component takes at least one bit of its first scan. (Arithmetic coding has no such bound.)
constexpr int64_t MostHuffmanPixels(int64_t bytes) { return bytes * 8 * 64; }

// The bytes of the whole-picture coefficients through which the library decodes a picture in
// several scans (progressive, or its components scanned apart: the first scan does not hold
// them all): every component's blocks, rounded up to its sampling factors, 64 samples of 2
// bytes each. 0 for a picture in one scan. Valid once the header is read.
int64_t WholeCoefficientBytes(const jpeg_decompress_struct& c);
// What the library may hold in a sampled load, once the header is read: the working buffers
// that the rows need, and the whole-picture coefficients without which a picture in several
// scans cannot be decoded at all (2 bytes a sample, the least that layout allows).
long SampledMemoryLimit(const jpeg_decompress_struct& c);
// Whether the library's row skip may pass over rows: it can loop for ever on a picture with a
// component sampled more than twice in one direction (a damaged progressive one with a 1 x 4
// component did); such rows are read and dropped instead, which gives the same rows.
bool SkipsRowsSafely(const jpeg_decompress_struct& c);

// The most scans a decode reads. Encoders write about ten (a colour progressive file of the
// usual script has ten; one refining every bit of every band of three components would have
// a few dozen); every scan beyond is a pass over all the picture's coefficients, which lets a
// few bytes a scan cost seconds. One limit for every JPEG decoder in the program.
constexpr int MostScans = 48;
// Ends the decode through the error manager, with "JPEG has more than MostScans scans", once
// a scan past the limit begins. For a created decompressor; it takes the progress monitor and
// the message table's add-on codes.
void LimitScans(j_decompress_ptr cinfo);

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer to it is a pointer to this record
  std::jmp_buf jump;
  int code;
  char message[JMSG_LENGTH_MAX];
};

// Where a session reads its data from a block at a time: `read` puts up to `size` bytes at
// `buffer` and answers how many, 0 at the end of the data. It must not throw.
struct DecodeSource {
  size_t (*read)(void* context, unsigned char* buffer, size_t size);
  void* context;
};

struct DecodeSession {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  bool created;
  // For StartDecodingFrom.
  jpeg_source_mgr source;
  DecodeSource from;
  unsigned char block[16384];
};

// Creates the decompressor over `size` bytes at `data` and reads the header.
bool StartDecoding(DecodeSession* s, const unsigned char* data, unsigned long size, size_t memoryLimit);
// The same over data read a block at a time as the library asks for them; data that end
// early end as a file cut there does.
bool StartDecodingFrom(DecodeSession* s, DecodeSource from, size_t memoryLimit);
bool CalcOutputDimensions(DecodeSession* s);
bool StartOutput(DecodeSession* s);
bool ReadRows(DecodeSession* s, JSAMPARRAY rows, JDIMENSION count, JDIMENSION* read);
// Passes over rows without converting them to the output colours (the library still decodes
// what the rows after them need).
bool SkipRows(DecodeSession* s, JDIMENSION count, JDIMENSION* skipped);
bool FinishDecoding(DecodeSession* s);
void EndDecoding(DecodeSession* s);

struct EncodeSession {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  jpeg_destination_mgr destination;
  bool created;
  unsigned char* buffer;  // the compressed data: `size` bytes once finished
  size_t capacity, size;
};

struct EncodeSettings {
  JDIMENSION width, height;
  int components;
  J_COLOR_SPACE inColorSpace;
  int quality;
  bool grayscale, progressive;
};

bool StartEncoding(EncodeSession* s, const EncodeSettings* settings);
bool WriteRows(EncodeSession* s, JSAMPARRAY rows, JDIMENSION count);
bool FinishEncoding(EncodeSession* s);
void EndEncoding(EncodeSession* s);

}  // namespace gui::jpeg
