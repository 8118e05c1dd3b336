quorvex_fuzz_target(NAME pidl_fuzz SOURCES pidl_fuzz.cpp LIBS quorvex_shell SEEDS seeds/*.pidls)
quorvex_fuzz_target(NAME streamable_fuzz SOURCES streamable_fuzz.cpp LIBS quorvex_shell SEEDS seeds/*.streamable)
quorvex_fuzz_target(NAME shell_event_fuzz SOURCES shell_event_fuzz.cpp LIBS quorvex_shell SEEDS seeds/*.event)
# The blocks other programs hand over are the platform's own transfer blocks.
quorvex_fuzz_target(NAME transfer_block_fuzz SOURCES transfer_block_fuzz.cpp LIBS quorvex_shell
                    SEEDS ../../../platform/win/tests/fuzz/seeds/*.cida ../../../platform/win/tests/fuzz/seeds/*.hdrop)
