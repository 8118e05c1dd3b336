quorvex_fuzz_target(NAME png_fuzz SOURCES png_fuzz.cpp LIBS quorvex_graphics
                    SEEDS ../data/*.png ../../../imaging/tests/data/png/*.png)
