quorvex_fuzz_target(NAME pidl_fuzz SOURCES pidl_fuzz.cpp LIBS quorvex_shell SEEDS ../data/*.pidls)
