quorvex_fuzz_target(NAME tree_listing_fuzz SOURCES tree_listing_fuzz.cpp ../tools/TreeListing.cpp LIBS quorvex_tree
                    SEEDS ../data/listings/*.txt)
quorvex_fuzz_target(NAME tree_keys_fuzz SOURCES tree_keys_fuzz.cpp LIBS quorvex_tree quorvex_display SEEDS seeds/*.keys)
quorvex_fuzz_target(NAME tree_queries_fuzz SOURCES tree_queries_fuzz.cpp LIBS quorvex_tree quorvex_display SEEDS seeds/*.tvq)
quorvex_fuzz_target(NAME tree_stream_fuzz SOURCES tree_stream_fuzz.cpp LIBS quorvex_tree quorvex_display SEEDS seeds/*.vtd)
quorvex_fuzz_target(NAME tree_header_stream_fuzz
                    SOURCES tree_header_stream_fuzz.cpp ../tools/HeaderListing.cpp ../tools/ProbeText.cpp
                    LIBS quorvex_tree quorvex_display SEEDS ../data/headers/*.bin)
quorvex_fuzz_target(NAME tree_paste_fuzz SOURCES tree_paste_fuzz.cpp LIBS quorvex_tree quorvex_display SEEDS seeds/*.vtb)
