quorvex_fuzz_target(NAME win_item_list_fuzz SOURCES item_list_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.pidl)
