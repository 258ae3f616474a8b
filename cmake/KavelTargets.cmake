# Shared helpers for the project's own targets: strict warnings, Qt hygiene, one place.

set(KAVEL_APP_DIR ${PROJECT_SOURCE_DIR}/app)

function(kavel_strict target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Werror)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()

# kavel_library(<name> DIR <dir> [EXCLUDE <subdir>...] [PUBLIC <libs>...] [PRIVATE <libs>...] [PCH <headers>...])
# Collects every .cpp/.h below DIR (minus the EXCLUDE subfolders) into one static library.
function(kavel_library name)
    cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;PUBLIC;PRIVATE;PCH" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${KAVEL_APP_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
    kavel_strict(${name})
endfunction()

# kavel_test(<name> DIR <dir> LIBS <libs>...): one gtest executable from every .cpp below DIR,
# except in subfolders that declare a test executable of their own.
function(kavel_test name)
    cmake_parse_arguments(ARG "" "DIR" "LIBS;PCH" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
    foreach(list IN LISTS nested)
        get_filename_component(sub ${list} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${sub}/")
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kavel_testsupport GTest::gtest GTest::gmock)
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
    kavel_strict(${name})
    target_compile_definitions(${name} PRIVATE KAVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
