# One static library per folder, built from the folder's sources, with its GoogleTest
# suite from tests/*.cpp (if any, and only with QUORVEX_TESTS). Sources are globbed so that
# adding a file needs no edit here; CONFIGURE_DEPENDS re-globs on every build. The library
# is installed and exported as Quorvex::<name without quorvex_> (cmake/Package.cmake).
#
#   quorvex_library(NAME <target> [DEPS <targets...>] [TEST_DEPS <targets...>])
function(quorvex_library)
  cmake_parse_arguments(Q "" "NAME" "DEPS;TEST_DEPS" ${ARGN})
  # Relative names, so that a checkout in a folder called "tests" still finds its sources.
  file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^(tests|bench|tools)/")
  add_library(${Q_NAME} STATIC ${sources})
  target_link_libraries(${Q_NAME} PUBLIC ${Q_DEPS})
  quorvex_package_library(${Q_NAME})
  if(NOT QUORVEX_TESTS)
    return()
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    add_executable(${Q_NAME}_tests ${tests})
    quorvex_test_program(${Q_NAME}_tests)
    target_link_libraries(${Q_NAME}_tests PRIVATE ${Q_NAME} ${Q_TEST_DEPS} GTest::gtest_main GTest::gmock Threads::Threads)
    quorvex_test_paths(${Q_NAME}_tests TestData "${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    quorvex_add_gtests(${Q_NAME}_tests)
  endif()
endfunction()

# Registers a GoogleTest program with CTest, on the headless display. A process costs more
# than most cases take (the program's start, and under the sanitizers their set-up and leak
# check at exit), so each program runs whole, in shards of about eight test sources' cases
# (GoogleTest's GTEST_TOTAL_SHARDS; failures printed alone), which parallel CTest jobs share.
# A program whose cases take seconds each (pictures of megapixels written and decoded) names
# fewer sources a shard, so that each shard ends well within the test time limit on a busy
# machine and under the sanitizers; GoogleTest deals the cases out in turn, so a slow case
# that loops over many inputs is better made one case an input.
# Every test has the presets' time limit (900 s, 1800 s under ASan, 2700 s under TSan): a
# machine loaded to five times its cores gives a test a tenth of a core or less, so a shard of
# half a minute alone takes five there, and no program is left out of that room.
# QUORVEX_TEST_EACH_CASE=ON makes every case a test of its own instead (ctest -R picks one).
# A program the build preset does not build shows as <target>_NOT_BUILT, as discovered tests do.
#
#   quorvex_add_gtests(<target> [LABELS <labels...>] [SOURCES_PER_SHARD <count>])
option(QUORVEX_TEST_EACH_CASE "Run every GoogleTest case as a CTest test of its own" OFF)
function(quorvex_add_gtests target)
  cmake_parse_arguments(G "" "SOURCES_PER_SHARD" "LABELS" ${ARGN})
  if(NOT G_SOURCES_PER_SHARD)
    set(G_SOURCES_PER_SHARD 8)
  endif()
  if(QUORVEX_TEST_EACH_CASE)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${G_LABELS}" ENVIRONMENT "QUORVEX_DISPLAY=headless")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  math(EXPR shards "(${count} + ${G_SOURCES_PER_SHARD} - 1) / ${G_SOURCES_PER_SHARD}")
  set(program "$<TARGET_FILE:${target}>")
  set(tests "")
  foreach(index RANGE 1 ${shards})
    math(EXPR shard "${index} - 1")
    set(name "${target}.${index}of${shards}")
    string(APPEND tests "  add_test(\"${name}\" \"${program}\")\n"
      "  set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\"\n"
      "    LABELS \"${G_LABELS}\" ENVIRONMENT \"QUORVEX_DISPLAY=headless;GTEST_BRIEF=1;"
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}\")\n")
  endforeach()
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_shards.cmake)
  file(GENERATE OUTPUT ${include} CONTENT "if(EXISTS \"${program}\")\n${tests}else()\n\
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# A program the tests of <library> start, on the headless display (built with the tests, not
# installed): linked with the library and the display, its path given to them as <Name>.
#
#   quorvex_test_probe(<library> <program> <Name> <sources...>)
function(quorvex_test_probe library program name)
  add_executable(${program} ${ARGN})
  target_link_libraries(${program} PRIVATE ${library} quorvex_display)
  quorvex_test_paths(${library}_tests ${name} "$<TARGET_FILE:${program}>")
  add_dependencies(${library}_tests ${program})
endfunction()

# Paths a test program reads or starts (platform/gui/tests/BuildPaths.h), defined in one source
# generated for the program instead of its compile lines, so its objects are the same in every
# checkout. Values may hold generator expressions; a second call adds to the first.
#
#   quorvex_test_paths(<target> <Name> <value> [<Name> <value>...])
function(quorvex_test_paths target)
  set(definitions "")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name value)
    string(APPEND definitions "const char* const ${name} = \"${value}\";\n")
  endwhile()
  get_target_property(earlier ${target} QUORVEX_TEST_PATHS)
  set_property(TARGET ${target} APPEND_STRING PROPERTY QUORVEX_TEST_PATHS "${definitions}")
  if(NOT earlier)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
    set(paths "$<GENEX_EVAL:$<TARGET_PROPERTY:${target},QUORVEX_TEST_PATHS>>")
    file(GENERATE OUTPUT ${source} CONTENT "#include \"platform/gui/tests/BuildPaths.h\"\n\n\
namespace gui::testing::paths {\n\n${paths}\n}  // namespace gui::testing::paths\n")
    target_sources(${target} PRIVATE ${source})
  endif()
endfunction()

# A test program's own code is compiled for speed of building, with line tables only
# (failures and sanitizer reports still name the line): at -O1, and under the sanitizers at
# -O0, where optimising their checks would double what a unit costs to compile while the
# test code itself runs little. The libraries it tests keep the preset's flags.
function(quorvex_test_program target)
  if(QUORVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 ${QUORVEX_LINE_TABLES})
  else()
    target_compile_options(${target} PRIVATE -O1 ${QUORVEX_LINE_TABLES})
  endif()
endfunction()
