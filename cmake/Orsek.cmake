# The files of a folder with the given ending, and those of its named
# subfolders (FOLDERS), for a library or test program kept in several folders.
function(orsek_folder_files out ending)
  set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/${ending}")
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${ending}")
  endforeach()
  file(GLOB files CONFIGURE_DEPENDS ${patterns})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One library per folder of src/: every .cpp of the folder (and of the
# subfolders named in FOLDERS) belongs to it.
function(orsek_add_library name)
  cmake_parse_arguments(ARG "" "" "LINKS;FOLDERS" ${ARGN})
  orsek_folder_files(sources "*.cpp" ${ARG_FOLDERS})
  orsek_folder_files(headers "*.h" ${ARG_FOLDERS})
  if(NOT sources)
    # A folder whose first files have not landed yet.
    add_library(orsek_${name} INTERFACE)
    target_include_directories(orsek_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(orsek_${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(orsek_${name} STATIC ${sources} ${headers})
  target_include_directories(orsek_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(orsek_${name} PUBLIC ${ARG_LINKS})
  target_compile_definitions(orsek_${name} PRIVATE
    ORSEK_SOURCE_DATA_DIR="${ORSEK_SOURCE_DATA_DIR}"
    ORSEK_INSTALL_DATA_DIR="${ORSEK_INSTALL_DATA_DIR}"
    ORSEK_VERSION="${PROJECT_VERSION}")
endfunction()

# One test program per folder of tests/: every *Test.cpp of the folder (and of
# the subfolders named in FOLDERS), linked with the libraries it tests and the
# shared test support.
function(orsek_add_tests name)
  cmake_parse_arguments(ARG "" "" "LINKS;FOLDERS" ${ARGN})
  orsek_folder_files(sources "*.cpp" ${ARG_FOLDERS})
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINKS} orsek_testsupport GTest::gtest GTest::gmock)
  target_compile_options(${name}_tests PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h")
  # The test main runs windows offscreen by itself. Only one variable here:
  # the properties of discovered tests cannot carry a list, and a split one
  # would also drop the shared PostgreSQL fixture.
  gtest_discover_tests(${name}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "ORSEK_TEST_PG_DIR=${ORSEK_TEST_PG_DIR}"
      FIXTURES_REQUIRED postgres)
endfunction()

# A program a test runs as a process of its own (another workstation, a
# process to kill). Its source sits in a folder of its own so that the test
# glob of orsek_add_tests leaves it out; the test program finds it by the path
# in the definition.
function(orsek_add_test_child name)
  cmake_parse_arguments(ARG "" "SOURCE;TESTS;DEFINITION" "LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCE})
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  if(TARGET ${ARG_TESTS})
    add_dependencies(${ARG_TESTS} ${name})
    target_compile_definitions(${ARG_TESTS} PRIVATE ${ARG_DEFINITION}="$<TARGET_FILE:${name}>")
  endif()
endfunction()

# A library below the windows: its link, followed through every library it
# pulls in, may reach neither Qt's Gui nor its Widgets, and its files may
# include no window header. The link check runs once every target is known
# (orsek_check_headless at the end of src/); a link that reaches a window
# stops the configuration and names the way it got there. The include check
# runs before the library compiles, whenever one of its files changed, and
# names each file that includes a window header.
function(orsek_headless name)
  set_property(GLOBAL APPEND PROPERTY ORSEK_HEADLESS orsek_${name})
endfunction()

function(orsek_check_headless)
  get_property(libraries GLOBAL PROPERTY ORSEK_HEADLESS)
  orsek_check_headless_links("${libraries}")
  orsek_check_headless_includes("${libraries}")
endfunction()

# The headers a library below the windows may include are those of the
# libraries below the windows; the rest of src/ belongs to the windows.
function(orsek_check_headless_includes libraries)
  set(headers "")
  foreach(library IN LISTS libraries)
    get_target_property(sources ${library} SOURCES)
    if(sources)
      list(FILTER sources INCLUDE REGEX "\\.h$")
      list(APPEND headers ${sources})
    endif()
  endforeach()
  list(JOIN headers "\n" content)
  set(allowed "${CMAKE_BINARY_DIR}/headless/headers.txt")
  file(CONFIGURE OUTPUT "${allowed}" CONTENT "${content}\n" @ONLY)
  foreach(library IN LISTS libraries)
    get_target_property(sources ${library} SOURCES)
    if(NOT sources)
      continue()
    endif()
    list(JOIN sources "\n" content)
    set(list "${CMAKE_BINARY_DIR}/headless/${library}.txt")
    set(stamp "${CMAKE_BINARY_DIR}/headless/${library}.stamp")
    file(CONFIGURE OUTPUT "${list}" CONTENT "${content}\n" @ONLY)
    add_custom_command(
      OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" -DLIBRARY=${library} -DFILES=${list} -DALLOWED=${allowed}
              -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}/src -DSTAMP=${stamp}
              -P "${CMAKE_SOURCE_DIR}/cmake/OrsekHeadlessIncludes.cmake"
      DEPENDS ${sources} "${list}" "${allowed}" "${CMAKE_SOURCE_DIR}/cmake/OrsekHeadlessIncludes.cmake"
      COMMENT "Checking that ${library} includes no window header"
      VERBATIM)
    add_custom_target(${library}_headless_includes DEPENDS "${stamp}")
    add_dependencies(${library} ${library}_headless_includes)
  endforeach()
endfunction()

function(orsek_check_headless_links libraries)
  foreach(library IN LISTS libraries)
    set(seen "")
    set(queue "${library}")
    string(MAKE_C_IDENTIFIER "via_${library}_${library}" key)
    set(${key} "${library}")
    while(queue)
      list(POP_FRONT queue target)
      if(target IN_LIST seen)
        continue()
      endif()
      list(APPEND seen "${target}")
      string(MAKE_C_IDENTIFIER "via_${library}_${target}" key)
      set(path "${${key}}")
      if(target MATCHES "^Qt6?::(Gui|Widgets|PrintSupport|OpenGL|OpenGLWidgets)$")
        message(FATAL_ERROR "${library} must link no window library, but links ${target} through: ${path}")
      endif()
      if(NOT TARGET "${target}")
        continue()
      endif()
      get_target_property(aliased "${target}" ALIASED_TARGET)
      if(aliased)
        set(links "${aliased}")
      else()
        get_target_property(links "${target}" INTERFACE_LINK_LIBRARIES)
        get_target_property(type "${target}" TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
          get_target_property(own "${target}" LINK_LIBRARIES)
          if(own)
            list(APPEND links ${own})
          endif()
        endif()
      endif()
      if(NOT links)
        continue()
      endif()
      # Generator expressions are read for the names of the targets they hold.
      string(REGEX MATCHALL "[A-Za-z0-9_]+::[A-Za-z0-9_]+|orsek_[A-Za-z0-9_]+" names "${links}")
      foreach(next IN LISTS names)
        string(MAKE_C_IDENTIFIER "via_${library}_${next}" next_key)
        if(NOT DEFINED ${next_key})
          set(${next_key} "${path} -> ${next}")
        endif()
        list(APPEND queue "${next}")
      endforeach()
    endwhile()
  endforeach()
endfunction()
