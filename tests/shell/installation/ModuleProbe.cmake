# kavel_module_probe stands beside an installed program, where it opens each module with the
# program's own code and prints where the speech engine would start its recognizer from
# (probe-modules.sh). Every configuration can make it: the installed-tree test runs it beside the
# test build's installation, scripts/try-release beside the installed release program. Outside the
# test configuration it is made only when asked for.
add_executable(kavel_module_probe ${CMAKE_CURRENT_LIST_DIR}/ModuleProbe.cpp)
target_link_libraries(kavel_module_probe PRIVATE kavel_foundation kavel_speech)
kavel_strict(kavel_module_probe)
kavel_module_host(kavel_module_probe)
if(NOT KAVEL_BUILD_TESTS)
    set_target_properties(kavel_module_probe PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
