#!/usr/bin/env bash
# A folder tree for searching the finder from end to end: one 200 x 200 picture, and copies
# of it that other programs wrote in every format the finder reads (some lossy, some
# altered, one blown up, some damaged), at three depths.
#
#   make-tree.sh OUT             writes OUT/reference.png and the tree OUT/tree
#   make-tree.sh --expected OUT  prints, for every file of OUT/tree that the finder compares,
#                                its path below OUT/tree and the number of colour bytes in
#                                which it differs from the reference, both decoded by
#                                ImageMagick (Targa: netpbm) at 200 x 200 on white ("-":
#                                not decodable)
#   make-tree.sh --check         makes the tree twice and answers whether both are the same
#                                bytes and their counts those in expected.txt beside this script
#
# Exits 77 when a tool is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
C=/usr/bin/convert
tools=("$C" cmp python3 cjpeg opj_compress tiffcp pnmtopng pnmtojpeg pnmtoplainpnm ppmtobmp ppmtopcx ppmtoxpm
  ppmtopgm pgmtopbm tgatoppm pamtotga pamtotiff pamtopfm pamtogif pamtopam pamtowinicon)
missing=()
for t in "${tools[@]}"; do command -v "$t" >/dev/null || missing+=("$t"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "make-tree: missing ${missing[*]}" >&2
  exit 77
fi

# ImageMagick writes no dates, comments or profiles, so that every run makes the same bytes.
undated=(-strip -define 'png:exclude-chunks=date,time')

# Writes the picture to OUT (ImageMagick's FORMAT:file allowed) with the options given.
im() {
  local out=$1
  shift
  "$C" "$work/ref.png" "$@" "${undated[@]}" "$out"
}

# The picture: a gradient band above blocks, discs and a polygon in several colours; 207
# colours, so palette formats hold it exactly.
draw_picture() {
  "$C" -size 200x200 xc:'#2060c0' \( -size 60x200 gradient:'#e01818-#f8e030' -rotate 90 \) -geometry +0+0 -composite \
    +antialias -fill '#20a040' -draw 'rectangle 10,75 89,154' -fill '#f0f0f0' -draw 'circle 140,115 140,80' \
    -fill '#101010' -draw 'rectangle 0,170 199,199' -fill '#c040c0' -draw 'polygon 100,165 130,185 160,165 190,195 100,195' \
    -fill '#ff9000' -draw 'rectangle 30,100 60,130' -fill '#80ffff' -draw 'ellipse 60,185 40,10 0,360' \
    "${undated[@]}" "PNG24:$1"
}

# A copy with a block of W x H pixels from (X, Y) painted over.
altered() {
  local out=$1 x=$2 y=$3 w=$4 h=$5
  im "$out" +antialias -fill '#05fa7b' -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))"
}

make_tree() {
  local out=$1 t=$1/tree
  mkdir -p "$t/sub/deeper"
  draw_picture "$out/reference.png"
  cp "$out/reference.png" "$work/ref.png"
  "$C" "$work/ref.png" "$work/ref.ppm"

  # The root folder.
  cp "$work/ref.png" "$t/copy.png"
  pnmtopng <"$work/ref.ppm" >"$t/pnmtopng.PNG"
  im BMP3:"$t/convert-24bit.bmp" -type truecolor
  im BMP3:"$t/convert-rle8.bmp" -type palette -compress RLE
  ppmtobmp -quiet -bpp 24 <"$work/ref.ppm" >"$t/ppmtobmp-24bit.bmp"
  ppmtobmp -quiet <"$work/ref.ppm" >"$t/ppmtobmp-palette.bmp"
  cjpeg -quality 90 <"$work/ref.ppm" >"$t/cjpeg-q90.jpg"
  cjpeg -quality 75 -progressive <"$work/ref.ppm" >"$t/cjpeg-progressive.jpeg"
  im "$t/convert.gif"
  im "$t/convert-16colours.gif" -colors 16
  pamtogif -quiet <"$work/ref.ppm" >"$t/pamtogif.gif"
  altered "$t/altered-1200.png" 10 10 20 20
  altered "$t/altered-30000.png" 50 50 100 100
  altered "$t/altered-84000.png" 30 0 140 200
  im "PNG24:$t/blown-up-3x2.png" -sample 300%x200%
  head -c 120 "$work/ref.png" >"$t/damaged-truncated.png"
  printf 'not a picture at all\n%.0s' {1..20} >"$t/damaged-garbage.jpg"
  altered "PNG24:$work/frame2.png" 0 0 200 100
  python3 "$here/apng.py" "$work/ref.png" "$work/frame2.png" "$t/two-frames.apng"
  # Extensions the finder does not read.
  cp "$t/convert-24bit.bmp" "$t/not-scanned.dib"
  im "$t/not-scanned.tiff"

  # One folder down.
  local s=$t/sub
  im "$s/convert.tif"
  for c in lzw lzw:2 zip packbits jpeg; do tiffcp -c "$c" "$s/convert.tif" "$s/tiffcp-${c/:/-}.tif"; done
  tiffcp -t "$s/convert.tif" "$s/tiffcp-tiled.tif"
  pamtotiff -quiet <"$work/ref.ppm" >"$s/pamtotiff-palette.tif"
  opj_compress -i "$work/ref.ppm" -o "$s/opj-lossless.jp2" >/dev/null
  opj_compress -i "$work/ref.ppm" -o "$s/opj-lossy.jp2" -r 20 >/dev/null
  im "$s/convert-none.dds" -define dds:compression=none -define dds:mipmaps=0
  im "$s/convert-dxt1.dds" -define dds:compression=dxt1 -define dds:mipmaps=0
  # An opaque picture is written as DXT1 unless it has an alpha channel.
  im "$s/convert-dxt5.dds" -alpha on -define dds:compression=dxt5 -define dds:mipmaps=0
  im "$s/convert.tga"
  im "$s/convert-rle.tga" -compress RLE
  pamtotga -quiet <"$work/ref.ppm" >"$s/pamtotga.tga"
  pamtotga -quiet -norle <"$work/ref.ppm" >"$s/pamtotga-norle.tga"
  im "$s/convert.pcx"
  ppmtopcx -quiet <"$work/ref.ppm" >"$s/ppmtopcx-palette.pcx"
  ppmtopcx -quiet -24bit <"$work/ref.ppm" >"$s/ppmtopcx-24bit.pcx"
  im "$s/convert.ico"
  pamtowinicon -quiet <"$work/ref.ppm" >"$s/pamtowinicon.ico"
  altered "$s/altered-7500.png" 120 20 50 50
  altered "$s/altered-54000.bmp" 0 10 100 180

  # Two folders down.
  local d=$t/sub/deeper
  im "$d/convert.psd"
  im "$d/convert-uncompressed.psd" -compress none
  im "$d/convert.mng"
  im "$d/convert.jng"
  im "$d/convert.pam"
  pamtopam <"$work/ref.ppm" >"$d/pamtopam.pam"
  im "$d/convert.pfm"
  pamtopfm <"$work/ref.ppm" >"$d/pamtopfm.pfm"
  im "$d/convert.ppm"
  pnmtoplainpnm <"$work/ref.ppm" >"$d/plain.ppm"
  im "$d/convert-16bit.ppm" -depth 16
  ppmtopgm <"$work/ref.ppm" >"$d/ppmtopgm.pgm"
  im "$d/convert.pgm"
  ppmtopgm <"$work/ref.ppm" | pgmtopbm -threshold >"$d/pgmtopbm.pbm"
  im "$d/convert.pbm"
  im "$d/convert.xpm"
  ppmtoxpm -quiet <"$work/ref.ppm" >"$d/ppmtoxpm.xpm"
  pnmtopng -interlace <"$work/ref.ppm" >"$d/pnmtopng-interlaced.png"
  im PNG8:"$d/convert-palette.png"
  im PNG48:"$d/convert-16bit.png"
  im PNG32:"$d/convert-opaque-alpha.png"
  im "$d/convert.jpg"
  pnmtojpeg -quiet <"$work/ref.ppm" >"$d/pnmtojpeg.jpg"
  cjpeg -grayscale <"$work/ref.ppm" >"$d/cjpeg-grey.jpg"
  altered "$d/altered-12600.png" 10 10 60 70
  altered "$d/altered-42000.pcx" 50 20 100 140
  altered "$d/altered-70200.png" 0 0 130 180
  im "PNG24:$d/negated.png" -negate
}

# The extensions the finder compares (upper case read as lower case).
scanned() {
  case "${1,,}" in
    *.jpg | *.jpeg | *.jng | *.jp2 | *.bmp | *.png | *.apng | *.gif | *.tga | *.dds | *.mng | *.tif | *.pgm | *.ppm | \
      *.pfm | *.pam | *.xpm | *.pcx | *.pbm | *.wmf | *.emf | *.ico | *.psd) return 0 ;;
  esac
  return 1
}

# Decodes the first image of a file, on white, sampled to 200 x 200, as raw RGB bytes.
# ImageMagick 6 stores and reads Targa rows top first while the header says bottom first, so
# netpbm reads those.
raw() {
  local flat=(-background white -alpha remove -alpha off -sample '200x200!' -depth 8 "rgb:$2")
  case "${1,,}" in
    *.tga) tgatoppm "$1" 2>/dev/null | "$C" ppm:- "${flat[@]}" ;;
    *) "$C" "$1[0]" "${flat[@]}" 2>/dev/null ;;
  esac
}

expected() {
  local out=$1 rel n
  echo "# make-tree.sh --expected: each file of the tree that the finder compares, and the number of"
  echo "# colour bytes in which it differs from the reference (\"-\": it cannot be decoded)."
  raw "$out/reference.png" "$work/ref.rgb"
  (cd "$out/tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while read -r rel; do
    scanned "$rel" || continue
    rm -f "$work/file.rgb"
    if raw "$out/tree/$rel" "$work/file.rgb" && [ "$(stat -c %s "$work/file.rgb")" -eq 120000 ]; then
      n=$(cmp -l "$work/ref.rgb" "$work/file.rgb" | wc -l) || true
      echo "$rel $n"
    else
      echo "$rel -"
    fi
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "${1:-}" in
  --expected)
    [ $# -eq 2 ] || { echo "usage: make-tree.sh --expected OUT" >&2; exit 2; }
    expected "$2"
    ;;
  --check)
    mkdir "$work/a" "$work/b"
    make_tree "$work/a"
    make_tree "$work/b"
    diff -r "$work/a" "$work/b" >&2 || { echo "make-tree: two runs made different files" >&2; exit 1; }
    expected "$work/a" >"$work/counts"
    diff "$here/expected.txt" "$work/counts" >&2 ||
      { echo "make-tree: the counts differ from expected.txt (other tool versions?)" >&2; exit 1; }
    ;;
  -* | "")
    echo "usage: make-tree.sh OUT | --expected OUT | --check" >&2
    exit 2
    ;;
  *)
    make_tree "$1"
    ;;
esac
