# Shared helpers for the project's own targets: strict warnings, Qt hygiene, one place.

set(KAVEL_APP_DIR ${PROJECT_SOURCE_DIR}/app)
set(KAVEL_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/packages)
set(KAVEL_VIEW_DIR ${PROJECT_BINARY_DIR}/include-view)

# Warnings are errors in our own builds only: scripts/test and scripts/fuzz configure with
# CMAKE_COMPILE_WARNING_AS_ERROR=ON, and the release folder's check (KAVEL_WARNINGS_AS_ERRORS=ON,
# as in CI) fails on the warnings its compiles kept (scripts/build-release). A user's or a
# packager's build (plain cmake, scripts/run) takes them as warnings, so that a newer or older
# compiler than ours still builds the program.
function(kavel_strict target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_KEYWORDS QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()

# kavel_library(<name> DIR <dir> [ONLY_FILES] [EXCLUDE <subdir>...] [EXCLUDE_FILES <file>...]
#               [FILES <file>...] [PUBLIC <libs>...] [PRIVATE <libs>...] [PCH])
# Collects every .cpp/.h below DIR (minus the EXCLUDE subfolders and the EXCLUDE_FILES, named
# relative to DIR; plus the FILES) into one static library; with ONLY_FILES just the FILES, as a
# library of DIR's. With PCH it compiles with the shared precompiled headers (see
# kavel_share_precompiled_headers below).
function(kavel_library name)
    cmake_parse_arguments(ARG "ONLY_FILES;PCH" "DIR" "EXCLUDE;EXCLUDE_FILES;FILES;PUBLIC;PRIVATE" ${ARGN})
    set(sources "")
    if(NOT ARG_ONLY_FILES)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    endif()
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
    endforeach()
    foreach(ex IN LISTS ARG_EXCLUDE_FILES)
        list(REMOVE_ITEM sources ${ARG_DIR}/${ex})
    endforeach()
    list(APPEND sources ${ARG_FILES})
    # A folder whose widgets are still to come declares its library already; it appears with
    # its first source file.
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(NOT compiled)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    # A library sees only its own folder and the folders of the libraries it links (see
    # kavel_include_views below), so a QtCore-only library cannot include a widget header.
    # A package (packages/<name>) is included by its folder name, as an app folder is.
    string(FIND "${ARG_DIR}/" "${KAVEL_PACKAGE_DIR}/" in_packages)
    if(in_packages EQUAL 0)
        file(RELATIVE_PATH root ${KAVEL_PACKAGE_DIR} ${ARG_DIR})
    else()
        file(RELATIVE_PATH root ${KAVEL_APP_DIR} ${ARG_DIR})
    endif()
    set_target_properties(${name} PROPERTIES KAVEL_ROOT "${root}")
    target_include_directories(${name} PUBLIC ${KAVEL_VIEW_DIR}/${name})
    set_property(GLOBAL APPEND PROPERTY KAVEL_LIBRARIES ${name})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_PCH)
        set_property(GLOBAL APPEND PROPERTY KAVEL_PCH_TARGETS ${name})
    endif()
    kavel_strict(${name})
endfunction()

# Test files (*Test.cpp) compile in batches of eight: most of their time goes to the same gtest
# and Qt headers. Each batch includes its files by paths relative to the build folder, so that a
# clone elsewhere compiles the same text and hits the compiler cache; each file's helpers live in a
# namespace of its own (KAVEL_TEST_SCOPE, see support/TestSupport.h). Other files compile alone.
function(kavel_test_batches name sources_var)
    set(tests ${${sources_var}})
    list(FILTER tests INCLUDE REGEX "Test\\.cpp$")
    list(SORT tests)
    set(rest ${${sources_var}})
    list(FILTER rest EXCLUDE REGEX "Test\\.cpp$")
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches)
    set(batches "")
    set(content "")
    set(count 0)
    set(index 0)
    foreach(test IN LISTS tests)
        file(RELATIVE_PATH included ${folder} ${test})
        file(RELATIVE_PATH scope ${PROJECT_SOURCE_DIR} ${test})
        string(MAKE_C_IDENTIFIER "scope_${scope}" scope)
        string(APPEND content "#define KAVEL_TEST_SCOPE ${scope}\n#include \"${included}\"\n#undef KAVEL_TEST_SCOPE\n")
        math(EXPR count "${count} + 1")
        list(LENGTH tests total)
        math(EXPR seen "${index} * 8 + ${count}")
        if(count EQUAL 8 OR seen EQUAL total)
            set(batch ${folder}/batch_${index}.cpp)
            file(CONFIGURE OUTPUT ${batch} CONTENT "// Generated: one batch of test files.\n${content}" @ONLY)
            list(APPEND batches ${batch})
            set(content "")
            set(count 0)
            math(EXPR index "${index} + 1")
        endif()
    endforeach()
    # The files themselves stay in the target for tools, but only their batch compiles them.
    set_source_files_properties(${tests} PROPERTIES HEADER_FILE_ONLY ON)
    set(${sources_var} ${batches} ${tests} ${rest} PARENT_SCOPE)
endfunction()

# Qt's test library compiles the build and source folders into every test object. Nothing here
# reads them, and they would keep a clone elsewhere from reusing the compiler cache.
function(kavel_drop_qt_test_paths)
    get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()

# kavel_test(<name> DIR <dir> LIBS <libs>... [PCH]): one gtest executable from every .cpp below
# DIR, except in subfolders that declare a test executable of their own; with PCH it compiles with
# the shared precompiled headers.
function(kavel_test name)
    cmake_parse_arguments(ARG "PCH" "DIR" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
    file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS ${ARG_DIR}/*/CMakeLists.txt)
    foreach(list IN LISTS nested)
        get_filename_component(sub ${list} DIRECTORY)
        list(FILTER sources EXCLUDE REGEX "^${sub}/")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "Test\\.cpp$")
    if(NOT compiled)
        return()
    endif()
    kavel_test_batches(${name} sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kavel_testsupport GTest::gtest GTest::gmock)
    if(ARG_PCH)
        set_property(GLOBAL APPEND PROPERTY KAVEL_PCH_TARGETS ${name})
    endif()
    kavel_strict(${name})
    # The tests open the modules as the program does.
    kavel_module_host(${name})
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            ENVIRONMENT_MODIFICATION "KAVEL_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
endfunction()

# Whether target compiles against Qt's widgets: a Qt widget module among its own links or among
# the public links of what it links.
function(kavel_uses_widgets target out)
    set(seen "")
    get_target_property(queue ${target} LINK_LIBRARIES)
    set(found FALSE)
    while(queue AND NOT found)
        list(POP_FRONT queue current)
        if(current MATCHES "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$")
            set(current ${CMAKE_MATCH_1})
        endif()
        if(current MATCHES "^Qt6::[A-Za-z]*Widgets$")
            set(found TRUE)
        elseif(TARGET ${current} AND NOT current IN_LIST seen)
            list(APPEND seen ${current})
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
            if(links)
                # A private link of a static library is linked, not compiled against.
                list(FILTER links EXCLUDE REGEX "^\\$<LINK_ONLY:")
                list(APPEND queue ${links})
            endif()
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# The precompiled headers: one per kind of target, not one per target. A precompiled header of
# the sanitised debug build is about 180 MB, and most targets compile a handful of files, so a
# header of their own cost more disk than it saved time. A donor (an object library of one empty
# file) compiles the headers once for every target of its kind, which reuses them: test or
# library, with or without widgets (all compile position-independent, as Qt asks). The compiler
# takes a precompiled header only with the options and Qt definitions the donor had (more are
# harmless where the headers never test them), and -Werror=invalid-pch fails a target
# whose options drift. Hence a donor links the least a target of its kind links, and the headers
# hold no <QTest> (which tests for each linked Qt module). A header the compiler cannot use is an
# error in every build, whether or not other warnings are. Call once, after every target is
# declared.
function(kavel_share_precompiled_headers)
    set(core_headers <QString> <QUuid> <QDateTime> <QTimeZone> <QJsonObject> <QJsonArray> <QJsonValue>
        <QVariant> <QFuture> <vector> <optional> <map> <set> <functional> <memory>)
    set(widget_headers ${core_headers} <QWidget> <QPainter> <QColor> <QApplication>)
    get_property(targets GLOBAL PROPERTY KAVEL_PCH_TARGETS)
    foreach(target IN LISTS targets)
        kavel_uses_widgets(${target} widgets)
        get_target_property(type ${target} TYPE)
        set(libs Qt6::Core)
        set(headers ${core_headers})
        set(donor kavel_pch)
        if(widgets)
            set(libs Qt6::Widgets)
            set(headers ${widget_headers})
            string(APPEND donor _widgets)
        endif()
        if(type STREQUAL "EXECUTABLE")
            list(APPEND libs Qt6::Test GTest::gtest)
            list(PREPEND headers <gtest/gtest.h>)
            string(APPEND donor _tests)
        endif()
        if(NOT TARGET ${donor})
            # Qt's and gtest's targets are known in the folders that looked for them.
            find_package(Qt6 REQUIRED COMPONENTS Core Widgets)
            if(type STREQUAL "EXECUTABLE")
                find_package(Qt6 REQUIRED COMPONENTS Test)
                find_package(GTest REQUIRED)
                kavel_drop_qt_test_paths()
            endif()
            set(source ${PROJECT_BINARY_DIR}/generated/${donor}.cpp)
            file(CONFIGURE OUTPUT ${source} CONTENT "// Generated: the precompiled headers' donor.\n")
            add_library(${donor} OBJECT ${source})
            target_link_libraries(${donor} PRIVATE ${libs})
            target_precompile_headers(${donor} PRIVATE ${headers})
            kavel_strict(${donor})
            target_compile_options(${donor} PRIVATE -Werror=invalid-pch)
        endif()
        target_precompile_headers(${target} REUSE_FROM ${donor})
        target_compile_options(${target} PRIVATE -Werror=invalid-pch)
    endforeach()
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
        # A link on a library declared later in the tree, when it exists.
        if(current MATCHES "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$")
            set(current ${CMAKE_MATCH_1})
        endif()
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
            set(source ${KAVEL_APP_DIR}/${root})
            if(NOT EXISTS ${source})
                set(source ${KAVEL_PACKAGE_DIR}/${root})
            endif()
            file(CREATE_LINK ${source} ${view}/${root} SYMBOLIC)
        endforeach()
    endforeach()
endfunction()

# The program's modules: shared libraries of ours that the program opens on first use (see
# foundation/core/ProgramModule), installed into lib/kavelworklog beside the runtimes they load,
# which they find through their own run path. The program opens them only from lib/kavelworklog
# beside its own folder, so the build tree lays that folder out as the installation does: beside
# app/shell, with the modules, the recognizer process and links to the runtimes in it. The run
# paths are the installation's ($ORIGIN-relative) in the build tree too: a build-tree run path is
# padded with empty entries, which the loader reads as the current folder.
set(KAVEL_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/app/lib/kavelworklog)
set(KAVEL_MODULE_INSTALL_DIR lib/kavelworklog)

# kavel_module_folder_links(<files>...): the build tree's module folder links to each runtime file
# that the installation copies into lib/kavelworklog.
function(kavel_module_folder_links)
    file(MAKE_DIRECTORY ${KAVEL_MODULE_BUILD_DIR})
    foreach(file IN LISTS ARGN)
        get_filename_component(name ${file} NAME)
        file(REMOVE ${KAVEL_MODULE_BUILD_DIR}/${name})
        file(CREATE_LINK ${file} ${KAVEL_MODULE_BUILD_DIR}/${name} SYMBOLIC)
    endforeach()
endfunction()

# kavel_module(<name> SOURCES <files>... LIBS <libs>...): the module lib<name>.so. The static
# libraries it links go into it in part (what it uses), so they are built position-independent.
function(kavel_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # What it links but never calls (the speech package's language runtime, say) stays unmapped.
    target_link_options(${name} PRIVATE LINKER:--as-needed
        "LINKER:--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/ModuleHostSymbols.list")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ModuleHostSymbols.list)
    set_target_properties(${name} PROPERTIES
        PREFIX lib
        LIBRARY_OUTPUT_DIRECTORY ${KAVEL_MODULE_BUILD_DIR}
        INSTALL_RPATH "$ORIGIN"
        BUILD_WITH_INSTALL_RPATH ON
        CXX_VISIBILITY_PRESET hidden)
    kavel_strict(${name})
    install(TARGETS ${name} LIBRARY DESTINATION ${KAVEL_MODULE_INSTALL_DIR})
endfunction()

# A program that opens the modules shares its interface language with them: the catalogue's entry
# points, which a module takes from the program (cmake/ModuleHostSymbols.list).
function(kavel_module_host target)
    target_link_options(${target} PRIVATE
        "LINKER:--export-dynamic-symbol=_ZN5kavel4l10nE11QStringViewRK5QListI7QStringE"
        "LINKER:--export-dynamic-symbol=_ZN5kavel6l10nInE11QStringViewS0_RK5QListI7QStringE"
        "LINKER:--export-dynamic-symbol=_ZN5kavel11l10nMessageE11QStringViewRK5QListI7QStringE")
endfunction()
