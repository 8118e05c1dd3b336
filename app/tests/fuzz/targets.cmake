# The finder's picture road, seeded with the fixtures of every format a picture class reads.
set(imaging_data ../../../imaging/tests/data)
set(gui_data ../../../platform/gui/tests/data)
quorvex_fuzz_target(NAME finder_picture_fuzz SOURCES picture_fuzz.cpp LIBS quorvex_app
                    SEEDS ${imaging_data}/*/*.bmp ${imaging_data}/*/*.jpg ${imaging_data}/*/*.png ${imaging_data}/*/*.mng
                          ${imaging_data}/*/*.jng ${imaging_data}/*/*.gif ${imaging_data}/*/*.dds ${imaging_data}/*/*.tga
                          ${imaging_data}/*/*.p?m ${imaging_data}/*/*.jp2 ${imaging_data}/*/*.j2k ${imaging_data}/*/*.tif
                          ${imaging_data}/*/*.psd ${imaging_data}/*/*.pcx ${imaging_data}/*/*.xpm
                          ${imaging_data}/../fuzz/seeds/*
                          ../../../graphics/tests/data/*.png ${gui_data}/bmp/*.bmp ${gui_data}/jpeg/*.jpg
                          ${gui_data}/ico/*.ico ../../../platform/gui/tests/fuzz/seeds/*.?mf)

quorvex_fuzz_target(NAME form_picture_data_fuzz SOURCES form_data_fuzz.cpp LIBS quorvex_app
                    DEFINES QUORVEX_FUZZ_HOLDER="TImage" QUORVEX_FUZZ_PROPERTY="Picture.Data"
                    SEEDS seeds/*.picture)
quorvex_fuzz_target(NAME form_imagelist_data_fuzz SOURCES form_data_fuzz.cpp LIBS quorvex_app
                    DEFINES QUORVEX_FUZZ_HOLDER="TImageList" QUORVEX_FUZZ_PROPERTY="Bitmap"
                    SEEDS seeds/*.imagelist)
quorvex_fuzz_target(NAME ini_fuzz SOURCES settings_ini_fuzz.cpp LIBS quorvex_app SEEDS seeds/*.ini)
