# Unity builds: each target's sources are compiled QUORVEX_UNITY_BATCH at a time as one unit, so
# the headers they all include (the platform's, the tree's, GoogleTest's) are parsed once a batch
# instead of once a file. A source that cannot share a unit (a file-local name another file of
# its target also defines, a macro it leaves defined) is named in cmake/unity-alone.txt and
# compiled alone; scripts/find-unity-clashes finds them.
option(QUORVEX_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(QUORVEX_UNITY_BATCH 8 CACHE STRING "Sources a unity batch holds")

if(QUORVEX_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUORVEX_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a unit every source is an included file, so GCC would take a class with a member of a
    # file-local type for one declared in a header, which it warns about.
    add_compile_options(-Wno-subobject-linkage)
  endif()
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorvex_unity_alone)
endif()

# Marks the sources in cmake/unity-alone.txt (paths from the source root) as compiled alone, in
# the folder whose CMakeLists.txt made their target: the nearest one above the file.
function(quorvex_unity_alone)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt paths REGEX "^[^#]")
  quorvex_build_folders(${PROJECT_SOURCE_DIR} folders)
  foreach(path IN LISTS paths)
    set(file ${PROJECT_SOURCE_DIR}/${path})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "cmake/unity-alone.txt names ${path}, which does not exist")
    endif()
    get_filename_component(dir ${file} DIRECTORY)
    while(NOT EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    # A folder this build does not add (the test kits without QUORVEX_TESTS) makes no target.
    if(dir IN_LIST folders)
      set_source_files_properties(${file} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The folders added to the build below DIR, DIR included, into the list named OUT.
function(quorvex_build_folders dir out)
  set(folders ${dir})
  get_property(subfolders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subfolders)
    quorvex_build_folders(${sub} below)
    list(APPEND folders ${below})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
