quorvex_fuzz_target(NAME form_proc_fuzz SOURCES form_proc_fuzz.cpp
                    LIBS quorvex_skin_forms quorvex_skin_kit quorvex_display SEEDS seeds/*.fpm)
quorvex_fuzz_target(NAME editor_record_fuzz SOURCES editor_record_fuzz.cpp
                    LIBS quorvex_skin_forms quorvex_skin_kit quorvex_display SEEDS seeds/*.rec)
