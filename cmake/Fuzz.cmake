# libFuzzer targets (clang only). Configure with QUORVEX_FUZZ=ON: every library is then built
# with coverage instrumentation and AddressSanitizer + UndefinedBehaviorSanitizer, so the
# fuzzers see into the decoders they drive. scripts/fuzz builds and runs the targets.
#
#   quorvex_fuzz_target(NAME <target> SOURCES <files...> LIBS <targets...>
#                       [DEFINES <definitions...>] [SEEDS <globs...>] [DICT <file>])
#
# The targets are declared in the tests/fuzz/targets.cmake of each folder (paths relative to
# that folder), read once every library exists. Each target is listed in fuzz-targets.tsv in
# the build folder (name, program, dictionary, seed globs), which is how scripts/fuzz finds its
# seeds.
#
# The sanitizer build (QUORVEX_SANITIZE without QUORVEX_FUZZ) builds every target with a driver
# of its own instead of libFuzzer (platform/gui/tests/fuzz/SeedReplay.cpp) and adds the test
# FuzzSeeds.<target>, which runs it once over its seeds: every build of the suite compiles the
# targets, and a target that fails on its own seeds fails the suite. Other builds skip them.
option(QUORVEX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(QUORVEX_FUZZ_ACTIVE OFF)
if(QUORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUORVEX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++-16)")
  endif()
  set(QUORVEX_FUZZ_ACTIVE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # The usual flag of fuzzing builds: libraries may lower their size limits under it.
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
  if(NOT QUORVEX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  set(QUORVEX_FUZZ_LIST ${PROJECT_BINARY_DIR}/fuzz-targets.tsv)
  file(WRITE ${QUORVEX_FUZZ_LIST} "")
  add_custom_target(fuzz_targets)
endif()

function(quorvex_add_fuzz_folders)
  if(QUORVEX_SEED_REPLAY)
    # The targets' shared driver, compiled once.
    add_library(quorvex_seed_replay OBJECT ${PROJECT_SOURCE_DIR}/platform/gui/tests/fuzz/SeedReplay.cpp)
    quorvex_test_program(quorvex_seed_replay)
  endif()
  file(GLOB lists ${PROJECT_SOURCE_DIR}/*/tests/fuzz/targets.cmake ${PROJECT_SOURCE_DIR}/*/*/tests/fuzz/targets.cmake)
  foreach(list IN LISTS lists)
    include(${list})
  endforeach()
endfunction()
set(QUORVEX_SEED_REPLAY OFF)
if(QUORVEX_SANITIZE AND NOT QUORVEX_FUZZ_ACTIVE)
  set(QUORVEX_SEED_REPLAY ON)
endif()
if(QUORVEX_FUZZ_ACTIVE OR QUORVEX_SEED_REPLAY)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorvex_add_fuzz_folders)
endif()

function(quorvex_fuzz_target)
  if(NOT QUORVEX_FUZZ_ACTIVE AND NOT QUORVEX_SEED_REPLAY)
    return()
  endif()
  cmake_parse_arguments(F "" "NAME;DICT" "SOURCES;LIBS;DEFINES;SEEDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  list(TRANSFORM F_SOURCES PREPEND ${dir}/)
  list(TRANSFORM F_SEEDS PREPEND ${dir}/)
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_compile_definitions(${F_NAME} PRIVATE ${F_DEFINES})
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)

  if(QUORVEX_SEED_REPLAY)
    target_link_libraries(${F_NAME} PRIVATE quorvex_seed_replay)
    quorvex_test_program(${F_NAME})
    add_test(NAME FuzzSeeds.${F_NAME} COMMAND ${F_NAME} ${F_SEEDS})
    set_tests_properties(FuzzSeeds.${F_NAME} PROPERTIES ENVIRONMENT "QUORVEX_DISPLAY=headless")
    return()
  endif()

  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${F_NAME})
  set(dict "-")
  if(F_DICT)
    set(dict ${dir}/${F_DICT})
  endif()
  list(JOIN F_SEEDS " " seeds)
  file(APPEND ${QUORVEX_FUZZ_LIST} "${F_NAME}\t${PROJECT_BINARY_DIR}/fuzz/${F_NAME}\t${dict}\t${seeds}\n")
endfunction()
