#pragma once
// JPEG files made in the test with the program's own encoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gui/graphics/JpegLibrary.h"

namespace gui::testing {

// A grey progressive JPEG of side x side pixels in `scans` scans: the encoder's usual six, its
// last one (a refinement of every AC band) then repeated. Each 8 x 8 block is of one shade, so
// that scan is a few bytes whatever the side, yet decoding it passes over every block. The
// decoder only warns about a repeated refinement: without a limit it decodes every one.
inline std::vector<uint8_t> JpegOfScans(int scans, JDIMENSION side = 16) {
  const JDIMENSION kSide = side;
  jpeg::EncodeSession session;
  const jpeg::EncodeSettings settings{kSide, kSide, 1, JCS_GRAYSCALE, 75, true, true};
  std::vector<uint8_t> file;
  if (jpeg::StartEncoding(&session, &settings)) {
    std::vector<JSAMPLE> row(kSide);
    bool written = true;
    for (JDIMENSION y = 0; y < kSide && written; ++y) {
      for (JDIMENSION x = 0; x < kSide; ++x) row[x] = JSAMPLE((x / 8 * 53 + y / 8 * 29) & 0xFF);
      JSAMPROW rows[] = {row.data()};
      written = jpeg::WriteRows(&session, rows, 1);
    }
    if (written && jpeg::FinishEncoding(&session)) file.assign(session.buffer, session.buffer + session.size);
  }
  jpeg::EndEncoding(&session);
  // Stuffing keeps FF DA out of the coded data, so every FF DA starts a scan.
  size_t last = 0;
  int count = 0;
  for (size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) last = i, ++count;
  EXPECT_EQ(count, 6);
  if (count != 6 || scans < count) return {};
  const std::vector<uint8_t> scan(file.begin() + std::ptrdiff_t(last), file.end() - 2);  // before FF D9
  for (; count < scans; ++count) file.insert(file.end() - 2, scan.begin(), scan.end());
  return file;
}

}  // namespace gui::testing
