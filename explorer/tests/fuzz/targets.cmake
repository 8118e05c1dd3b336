quorvex_fuzz_target(NAME node_storage_fuzz SOURCES node_storage_fuzz.cpp LIBS quorvex_explorer SEEDS ../data/*.nodestorage)
quorvex_fuzz_target(NAME pidl_walk_fuzz SOURCES pidl_walk_fuzz.cpp LIBS quorvex_explorer quorvex_display SEEDS ../data/*.pidl)
quorvex_fuzz_target(NAME tree_state_fuzz SOURCES tree_state_fuzz.cpp LIBS quorvex_explorer SEEDS ../data/*.treestate)
