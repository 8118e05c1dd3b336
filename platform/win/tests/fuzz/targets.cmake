quorvex_fuzz_target(NAME win_item_list_fuzz SOURCES item_list_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.pidl)
quorvex_fuzz_target(NAME win_link_markup_fuzz SOURCES link_markup_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.txt
                    DICT link.dict)
quorvex_fuzz_target(NAME win_change_records_fuzz SOURCES change_records_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.inotify)
quorvex_fuzz_target(NAME win_transfer_blocks_fuzz SOURCES transfer_blocks_fuzz.cpp LIBS quorvex_win
                    SEEDS seeds/*.cida seeds/*.hdrop)
quorvex_fuzz_target(NAME win_drag_image_fuzz SOURCES drag_image_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.dragimage)
quorvex_fuzz_target(NAME win_text_layout_fuzz SOURCES text_layout_fuzz.cpp LIBS quorvex_win SEEDS seeds/*.line)
