quorvex_fuzz_target(NAME link_markup_fuzz SOURCES link_markup_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.txt DICT link.dict)
