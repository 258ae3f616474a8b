# Shared helpers for the project's own targets: strict warnings, Qt hygiene, one place.

set(KAVEL_APP_DIR ${PROJECT_SOURCE_DIR}/app)
set(KAVEL_VIEW_DIR ${PROJECT_BINARY_DIR}/include-view)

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
    # A library sees only its own folder and the folders of the libraries it links (see
    # kavel_include_views below), so a QtCore-only library cannot include a widget header.
    file(RELATIVE_PATH root ${KAVEL_APP_DIR} ${ARG_DIR})
    set_target_properties(${name} PROPERTIES KAVEL_ROOT "${root}")
    target_include_directories(${name} PUBLIC ${KAVEL_VIEW_DIR}/${name})
    set_property(GLOBAL APPEND PROPERTY KAVEL_LIBRARIES ${name})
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
    # Test files compile in batches: most of their time goes to the same gtest and Qt headers.
    # Each file's helpers live in a namespace of its own (see support/TestSupport.h).
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8
        UNITY_BUILD_UNIQUE_ID KAVEL_TEST_SCOPE)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kavel_testsupport GTest::gtest GTest::gmock)
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
    kavel_strict(${name})
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            ENVIRONMENT_MODIFICATION "KAVEL_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
endfunction()

# The app folders a library may include from: its own and those of every project library it
# links, directly or through others.
function(kavel_visible_roots target out)
    set(seen "")
    set(queue ${target})
    set(roots "")
    set(widgets FALSE)
    while(queue)
        list(POP_FRONT queue current)
        if(NOT TARGET ${current} OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(root ${current} KAVEL_ROOT)
        if(current MATCHES "^Qt6::(Gui|Widgets)$")
            set(widgets TRUE)
        endif()
        if(root)
            list(APPEND roots ${root})
            get_target_property(links ${current} LINK_LIBRARIES)
            if(links)
                list(APPEND queue ${links})
            endif()
        endif()
    endwhile()
    set(${out} ${roots} PARENT_SCOPE)
    set(${out}_WIDGETS ${widgets} PARENT_SCOPE)
endfunction()

# Lays out build/include-view/<library>/ with a link per visible app folder. Call once, after
# every library is declared (links may name libraries declared later).
function(kavel_include_views)
    get_property(libraries GLOBAL PROPERTY KAVEL_LIBRARIES)
    foreach(library IN LISTS libraries)
        kavel_visible_roots(${library} roots)
        list(REMOVE_DUPLICATES roots)
        # Qt's own headers are reachable by module path; a library without widgets must not.
        if(NOT roots_WIDGETS)
            get_target_property(sources ${library} SOURCES)
            foreach(source IN LISTS sources)
                file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*<Qt(Gui|Widgets)/")
                if(hits)
                    message(FATAL_ERROR "${library} has no widgets but ${source} includes: ${hits}")
                endif()
            endforeach()
        endif()
        # A folder already visible through a parent folder needs no link of its own.
        set(kept "")
        foreach(root IN LISTS roots)
            set(covered FALSE)
            foreach(other IN LISTS roots)
                if(NOT other STREQUAL root AND root MATCHES "^${other}/")
                    set(covered TRUE)
                endif()
            endforeach()
            if(NOT covered)
                list(APPEND kept ${root})
            endif()
        endforeach()
        set(view ${KAVEL_VIEW_DIR}/${library})
        file(REMOVE_RECURSE ${view})
        foreach(root IN LISTS kept)
            get_filename_component(parent ${view}/${root} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${KAVEL_APP_DIR}/${root} ${view}/${root} SYMBOLIC)
        endforeach()
    endforeach()
endfunction()
