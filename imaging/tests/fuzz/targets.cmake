# One target per codec, forced by extension, seeded with that codec's fixtures (and the
# files of seeds/ that declare more than they hold); "detect" finds the format by content
# and is seeded with every fixture.
set(codecs
  "bmp:bmp/*.bmp"
  "jpg:jpeg/*.jpg"
  "png:png/*.png apng/*.png ../fuzz/seeds/*.png"
  "mng:mng/*.mng"
  "jng:mng/*.jng"
  "gif:gif/*.gif ../fuzz/seeds/*.gif"
  "dds:dds/*.dds"
  "tga:tga/*.tga"
  "pbm:pnm/*.pbm"
  "pgm:pnm/*.pgm"
  "ppm:pnm/*.ppm"
  "pam:pnm/*.pam"
  "pfm:pnm/*.pfm"
  "jp2:jp2/*.jp2 jp2/*.j2k"
  "tif:tiff/*.tif ../fuzz/seeds/*.tif"
  "psd:psd/*.psd"
  "pcx:pcx/*.pcx"
  "xpm:xpm/*.xpm"
  ":*/*.bmp */*.jpg */*.png */*.mng */*.jng */*.gif */*.dds */*.tga */*.p?m */*.jp2 */*.j2k */*.tif */*.psd */*.pcx */*.xpm ../fuzz/seeds/*")

foreach(entry IN LISTS codecs)
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} extension)
  math(EXPR start "${colon} + 1")
  string(SUBSTRING "${entry}" ${start} -1 globs)
  separate_arguments(globs)
  list(TRANSFORM globs PREPEND ../data/)
  set(name imaging_${extension}_fuzz)
  set(dict "")
  if(extension STREQUAL "")
    set(name imaging_detect_fuzz)
  elseif(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${extension}.dict)
    set(dict DICT ${extension}.dict)
  endif()
  quorvex_fuzz_target(NAME ${name} SOURCES codec_fuzz.cpp LIBS quorvex_imaging
                      DEFINES QUORVEX_FUZZ_EXTENSION="${extension}" SEEDS ${globs} ${dict})
endforeach()
