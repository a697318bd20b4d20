# mr_module(NAME DIR DEPS...): a static library of every .cpp in DIR (recursively).
# Files in a `linked` subfolder are left out of the library: each one is an object that
# every program linking the module must hold (see mr_linked_objects).
# A folder without sources yet becomes an interface library, so the graph stays whole
# while subsystems are being filled in.
#
# Each module's headers are seen through an include root of its own that holds only its
# folder (<build>/layers/NAME/engine/core links to src/engine/core), never through src/.
# A file so sees the headers of its own module and of the modules it links, and no
# others: an engine file that includes a game header does not compile, and neither does
# a game file that includes a module its library does not link.
function(mr_module name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/linked/[^/]*\\.cpp$")
  string(REGEX REPLACE "^src/" "" relative ${dir})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${relative} SYMBOLIC)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# mr_linked_objects(MODULE DIR DEPS...): DIR/linked/*.cpp as an object library whose
# objects go onto the link line of every program that links MODULE, directly or not. A
# static archive hands the linker only the members that define a symbol still missing;
# these objects define symbols the program never calls itself (they take the place of a
# shared library's own), so they would be left out of an archive.
function(mr_linked_objects module dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/linked/*.cpp)
  add_library(${module}_linked OBJECT ${sources})
  target_include_directories(${module}_linked PRIVATE ${CMAKE_BINARY_DIR}/layers/${module})
  target_link_libraries(${module}_linked PRIVATE ${ARGN})
  target_link_libraries(${module} INTERFACE ${module}_linked $<TARGET_OBJECTS:${module}_linked>)
endfunction()

# mr_tests(NAME DIR DEPS...): one GoogleTest program of every *_test.cpp in tests/DIR; it
# sees the headers of the modules in DEPS (and of those they link).
function(mr_tests name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()
