quorvex_fuzz_target(NAME node_storage_fuzz SOURCES node_storage_fuzz.cpp LIBS quorvex_explorer SEEDS ../data/*.nodestorage)
