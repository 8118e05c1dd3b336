quorvex_fuzz_target(NAME tree_listing_fuzz SOURCES tree_listing_fuzz.cpp ../tools/TreeListing.cpp LIBS quorvex_tree
                    SEEDS ../data/listings/*.txt)
