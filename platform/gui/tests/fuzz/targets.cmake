set(graphics
  "TBitmap:bitmap:../data/bmp/*.bmp ../../../../imaging/tests/data/bmp/*.bmp"
  "TJPEGImage:jpeg:../data/jpeg/*.jpg"
  "TIcon:icon:../data/ico/*.ico seeds/*.ico"
  "TMetafile:metafile:seeds/*.wmf seeds/*.emf")

foreach(entry IN LISTS graphics)
  string(REPLACE ":" ";" fields "${entry}")
  list(GET fields 0 class)
  list(GET fields 1 name)
  list(GET fields 2 globs)
  separate_arguments(globs)
  quorvex_fuzz_target(NAME gui_${name}_fuzz SOURCES graphic_fuzz.cpp LIBS quorvex_gui
                      DEFINES QUORVEX_FUZZ_GRAPHIC=${class} SEEDS ${globs})
endforeach()

quorvex_fuzz_target(NAME gui_form_fuzz SOURCES form_fuzz.cpp LIBS quorvex_gui
                    SEEDS ../data/resources/*.dfm ../../../../resources/*.dfm
                          ../../../../explorer/resources/*.dfm DICT form.dict)

quorvex_fuzz_target(NAME gui_cursor_fuzz SOURCES cursor_fuzz.cpp LIBS quorvex_gui SEEDS ../../../../resources/*.cur)

quorvex_fuzz_target(NAME gui_ini_fuzz SOURCES ini_fuzz.cpp LIBS quorvex_gui SEEDS seeds/*.ini)
