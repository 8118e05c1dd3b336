quorvex_fuzz_target(NAME pack_walk_fuzz SOURCES pack_walk_fuzz.cpp ../kit/tests/PackWalk.cpp LIBS quorvex_skin_kit
                    SEEDS ../kit/tests/data/*.asz)
quorvex_fuzz_target(NAME packed_skin_fuzz SOURCES packed_skin_fuzz.cpp LIBS quorvex_skin_engine
                    SEEDS ../kit/tests/data/*.asz)
quorvex_fuzz_target(NAME stored_skins_fuzz SOURCES stored_skins_fuzz.cpp LIBS quorvex_skin_engine quorvex_display
                    SEEDS ../kit/tests/data/*.dfm)
quorvex_fuzz_target(NAME options_text_fuzz SOURCES options_text_fuzz.cpp LIBS quorvex_skin_engine SEEDS seeds/*.txt)
