quorvex_fuzz_target(NAME packed_skin_fuzz SOURCES packed_skin_fuzz.cpp LIBS quorvex_skin_engine
                    SEEDS ../../../tests/data/*.asz)
quorvex_fuzz_target(NAME stored_skins_fuzz SOURCES stored_skins_fuzz.cpp LIBS quorvex_skin_engine quorvex_display
                    SEEDS ../../../tests/data/*.dfm)
quorvex_fuzz_target(NAME options_text_fuzz SOURCES options_text_fuzz.cpp LIBS quorvex_skin_engine SEEDS seeds/*.txt)
