quorvex_fuzz_target(NAME pack_walk_fuzz SOURCES pack_walk_fuzz.cpp ../PackWalk.cpp LIBS quorvex_skin_kit
                    SEEDS ../data/*.asz)
