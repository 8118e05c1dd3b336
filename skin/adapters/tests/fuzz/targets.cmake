quorvex_fuzz_target(NAME scroll_adapter_fuzz SOURCES scroll_adapter_fuzz.cpp
                    LIBS quorvex_skin_adapters quorvex_skin_kit quorvex_display SEEDS seeds/*.sbm)
quorvex_fuzz_target(NAME edit_family_fuzz SOURCES edit_family_fuzz.cpp
                    LIBS quorvex_skin_adapters quorvex_skin_kit quorvex_display SEEDS seeds/*.efs)
quorvex_fuzz_target(NAME track_adapter_fuzz SOURCES track_adapter_fuzz.cpp
                    LIBS quorvex_skin_adapters quorvex_skin_kit quorvex_display SEEDS seeds/*.tbm)
quorvex_fuzz_target(NAME bar_adapter_fuzz SOURCES bar_adapter_fuzz.cpp
                    LIBS quorvex_skin_adapters quorvex_skin_kit quorvex_display SEEDS seeds/*.bar)
