quorvex_fuzz_target(NAME lv_items_fuzz SOURCES items_fuzz.cpp LIBS quorvex_listview SEEDS ../data/*.lvs DICT items.dict)
