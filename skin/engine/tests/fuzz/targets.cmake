quorvex_fuzz_target(NAME packed_skin_fuzz SOURCES packed_skin_fuzz.cpp LIBS quorvex_skin_engine
                    SEEDS ../../../tests/data/*.asz)
