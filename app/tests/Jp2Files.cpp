/*
 * Encodes a made-up picture as JP2 through OpenJPEG, computing each tile's samples just before
 * handing them to the encoder, so one buffer of a single tile's raw samples serves the whole
 * picture. Positions are taken on the reference grid and divided by the subsampling, rounding up,
 * to give component samples.
 */
#include "app/tests/Jp2Files.h"

#include <openjpeg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace app::testing {

void WriteJp2(const std::string& path, const TJp2Layout& l) {
  const auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  const int x1 = l.offset + l.width, y1 = l.offset + l.height;
  const int tileWidth = l.tile ? l.tile : x1 - l.tileOrigin, tileHeight = l.tile ? l.tile : y1 - l.tileOrigin;
  std::vector<opj_image_cmptparm_t> parameters(size_t(l.components));
  for (opj_image_cmptparm_t& p : parameters) {
    p = {};
    p.dx = p.dy = OPJ_UINT32(l.sub);
    // Both edges are rounded up before subtracting: offset 1, width 5 and sub 2 give edges 1 and
    // 3, so 2 samples.
    p.x0 = p.y0 = OPJ_UINT32(ceilDiv(l.offset, l.sub));
    p.w = OPJ_UINT32(ceilDiv(x1, l.sub)) - p.x0;
    p.h = OPJ_UINT32(ceilDiv(y1, l.sub)) - p.y0;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_tile_create(OPJ_UINT32(l.components), parameters.data(),
                                             l.components >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
  ASSERT_NE(image, nullptr);
  image->x0 = image->y0 = OPJ_UINT32(l.offset);
  image->x1 = OPJ_UINT32(x1);
  image->y1 = OPJ_UINT32(y1);
  if (l.components == 2 || l.components == 4) image->comps[l.components - 1].alpha = 1;
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_numlayers = 1;
  // OpenJPEG takes rate 0 as lossless; 20 asks for about a twentieth of the raw size.
  settings.tcp_rates[0] = l.lossless ? 0.0f : 20.0f;
  settings.cp_disto_alloc = 1;
  settings.tile_size_on = OPJ_TRUE;
  settings.cp_tdx = tileWidth;
  settings.cp_tdy = tileHeight;
  settings.cp_tx0 = settings.cp_ty0 = l.tileOrigin;
  settings.image_offset_x0 = settings.image_offset_y0 = l.offset;
  settings.tcp_mct = l.components >= 3 && l.sub == 1 ? 1 : 0;
  settings.numresolution = l.resolutions;
  if (l.partPerResolution) {
    settings.tp_on = 1;
    settings.tp_flag = 'R';
  }
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  ASSERT_TRUE(opj_setup_encoder(codec, &settings, image));
  ASSERT_TRUE(opj_start_compress(codec, image, stream));
  const int tilesX = ceilDiv(x1 - l.tileOrigin, tileWidth), tilesY = ceilDiv(y1 - l.tileOrigin, tileHeight);
  std::vector<uint8_t> data;
  for (int ty = 0, index = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx, ++index) {
      // Edge tiles are clipped to the picture. With width 1800, offset 200, tile 512 and
      // tileOrigin 100, there are 4 columns: the first covers 200 to 612, the last 1636 to 2000.
      const int gx0 = std::max(l.tileOrigin + tx * tileWidth, l.offset);
      const int gx1 = std::min(l.tileOrigin + (tx + 1) * tileWidth, x1);
      const int gy0 = std::max(l.tileOrigin + ty * tileHeight, l.offset);
      const int gy1 = std::min(l.tileOrigin + (ty + 1) * tileHeight, y1);
      const int cx0 = ceilDiv(gx0, l.sub), cx1 = ceilDiv(gx1, l.sub), cy0 = ceilDiv(gy0, l.sub), cy1 = ceilDiv(gy1, l.sub);
      data.clear();
      // The encoder expects planar data, one whole component after another, and rejects a tile
      // whose byte count differs from its own.
      for (int c = 0; c < l.components; ++c)
        for (int y = cy0; y < cy1; ++y)
          for (int x = cx0; x < cx1; ++x) {
            // Picture-wide coordinates let a shaded square continue unbroken across a tile border.
            const uint32_t cx = uint32_t(x / l.cell), cy = uint32_t(y / l.cell);
            data.push_back(uint8_t((cx * 2654435761u ^ cy * 40503u) >> (8 + 3 * c)));
          }
      ASSERT_TRUE(opj_write_tile(codec, OPJ_UINT32(index), data.data(), OPJ_UINT32(data.size()), stream));
    }
  ASSERT_TRUE(opj_end_compress(codec, stream));
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
}

}  // namespace app::testing
