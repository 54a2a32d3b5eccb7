# What a player installs (tests/packaging/packaging_test.py): the desktop entry, the metadata and
# the icons; `cmake --install` into a prefix that is then moved; the Debian package, unpacked and
# played. They read the built program and the man page, so they run after a full build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(packaging_test ${CMAKE_SOURCE_DIR}/tests/packaging/packaging_test.py)
foreach(group Metadata Install Debian)
  add_test(NAME packaging.${group}
    COMMAND Python3::Interpreter -B ${packaging_test} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${group})
  set_tests_properties(packaging.${group} PROPERTIES LABELS packaging TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endforeach()
