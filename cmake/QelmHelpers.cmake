# Shared build settings for every target of the suite.

function(qelm_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QELM_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE QT_DISABLE_DEPRECATED_BEFORE=0x060000)
    if(QELM_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# A library's sources, and a folder's tests, are compiled as one unit: the
# headers past the precompiled one and the templates they instantiate (most of
# a test's compile is Qt's templates) are then worked through once for the
# target, and the precompiled header, whose loading costs seconds, is loaded
# once. So the names a source keeps to itself (anonymous namespaces, statics)
# differ from those of the other sources of its target; a target that cannot
# keep to that yet (QELM_UNITY_SPLIT_TARGETS) is compiled eight sources a unit.
function(qelm_unity_build target)
    if(QELM_UNITY_BUILD)
        set(_batch ${QELM_UNITY_BATCH_SIZE})
        if(target IN_LIST QELM_UNITY_SPLIT_TARGETS)
            set(_batch 8)
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${_batch})
        # Within a unit every source but the first counts as an included file,
        # and GCC would warn of each class that uses its source's own helpers.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
        # moc's output joins the target's last unit, where Qt's headers are
        # already read, instead of a unit of its own that read them again.
        get_target_property(_automoc ${target} AUTOMOC)
        if(_automoc)
            get_target_property(_build ${target} BINARY_DIR)
            set(_mocs ${_build}/${target}_autogen/mocs_compilation.cpp)
            set(_unit ${_build}/${target}_mocs.cpp)
            file(CONFIGURE OUTPUT ${_unit} CONTENT "#include \"${_mocs}\"\n")
            target_sources(${target} PRIVATE ${_unit})
            set_source_files_properties(${_unit} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
            set_source_files_properties(${_mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        endif()
    endif()
endfunction()

# Test code is compiled without optimisation: it is built far more often than
# it runs long, and what it exercises is the libraries' optimised code.
function(qelm_test_defaults target)
    target_compile_options(${target} PRIVATE -O0)
    target_link_libraries(${target} PRIVATE qelm_qttest)
endfunction()

# QtTest's library and headers without the definitions of the test's build and
# source folders that Qt6::Test adds (they differ from folder to folder, and a
# precompiled header is only taken where every definition it saw is the same;
# our tests find their files through QELM_TEST_DATA instead), so that one
# precompiled header holding QTest serves every test program.
function(qelm_define_qttest)
    if(TARGET qelm_qttest)
        return()
    endif()
    add_library(qelm_qttest INTERFACE)
    target_link_libraries(qelm_qttest INTERFACE $<TARGET_FILE:Qt6::Test> Qt6::Core)
    target_include_directories(qelm_qttest SYSTEM INTERFACE
        $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(qelm_qttest INTERFACE QT_TESTLIB_LIB)
    # QtTest links QtCore alone: the widget-free tests link it as well.
    qelm_keep_widget_free(qelm_qttest "")
endfunction()

# qelm_precompiled_headers(<target> LIBRARY|CORE|TEST|CORE_TEST): the QtCore
# headers that every source of the suite leans on, compiled once for all
# libraries, once for the widget-free ones (CORE: QtCore and QtSql only, whose
# definitions differ), once for all tests and once for the tests of the
# widget-free libraries (CORE_TEST), each time by a target of its own (built
# with the flags and definitions that every target of its kind has, no more,
# so that the compiler accepts it everywhere), and reused by every target of
# the kind. Nothing of the suite's own goes in,
# so a change of ours never rebuilds them. The programs, benchmarks and test
# helpers (a source or two each) take the header of their kind too: already
# made, it takes a source's compile from over a second to a fifth of one.
function(qelm_precompiled_headers target kind)
    string(TOLOWER "qelm_pch_${kind}" _owner)
    if(NOT TARGET ${_owner})
        set(_source ${CMAKE_BINARY_DIR}/pch/${_owner}.cpp)
        if(NOT EXISTS ${_source})
            file(WRITE ${_source} "int main() { return 0; }\n")
        endif()
        if(kind STREQUAL "LIBRARY" OR kind STREQUAL "CORE")
            add_library(${_owner} OBJECT ${_source})
        else()
            add_executable(${_owner} ${_source})
            set_target_properties(${_owner} PROPERTIES
                RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
        endif()
        set_target_properties(${_owner} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
        qelm_target_defaults(${_owner})
        if(kind STREQUAL "CORE" OR kind STREQUAL "CORE_TEST")
            target_link_libraries(${_owner} PRIVATE Qt6::Core Qt6::Sql)
        else()
            target_link_libraries(${_owner} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
        endif()
        # The Qt and standard headers that most sources include, directly or
        # through ours: the files, SQL, patterns and timers, and for the
        # widget libraries and tests the widgets most of them use (QDir alone
        # brings in <filesystem>, a fifth of a small source's time read
        # alone), and the containers most of them fill (QelmPchInstances.h:
        # a twentieth off reading a source alone). Not all of a module:
        # loading a precompiled header costs time in proportion to its size,
        # and one of all of QtCore (270 MB with debug information) made
        # compiles slower than none at all. This set took an eighth off the
        # test build and a third off reading each source alone, against
        # QtCore's ten most used headers.
        target_precompile_headers(${_owner} PRIVATE
            <QObject> <QString> <QStringList> <QVariant> <QList> <QHash> <QMap>
            <QDateTime> <memory> <functional>
            <QDir> <QFile> <QFileInfo> <QSqlDatabase> <QSqlQuery> <QSqlError>
            <QRegularExpression> <QPointer> <QTimer> <QCoreApplication> <QSet> <QMutex>
            <optional> <algorithm> <cmath>
            ${CMAKE_SOURCE_DIR}/cmake/QelmPchInstances.h)
        if(kind STREQUAL "LIBRARY")
            target_precompile_headers(${_owner} PRIVATE
                <QWidget> <QDialog> <QPushButton> <QLabel> <QLineEdit> <QComboBox>)
        endif()
        if(kind STREQUAL "TEST")
            # Tests link the platform and the network module (through the
            # test support) and so see their Qt modules' definitions, which
            # QTest's headers look at. What most tests include comes
            # in as well: it takes a quarter off a test's compile.
            target_compile_options(${_owner} PRIVATE -O0)
            qelm_define_qttest()
            target_link_libraries(${_owner} PRIVATE qelm_platform qelm_qttest Qt6::Network)
            target_precompile_headers(${_owner} PRIVATE
                <QTest> <QSignalSpy> <QTemporaryDir> <QDir> <QFile> <QProcess>
                <QApplication> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit>
                <QComboBox> <QListWidget>)
        elseif(kind STREQUAL "CORE_TEST")
            # The same without the GUI and network modules, whose definitions
            # would change what QTest's headers declare.
            target_compile_options(${_owner} PRIVATE -O0)
            qelm_define_qttest()
            target_link_libraries(${_owner} PRIVATE qelm_platform_core qelm_qttest)
            target_precompile_headers(${_owner} PRIVATE
                <QTest> <QSignalSpy> <QTemporaryDir> <QDir> <QFile> <QProcess>)
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${_owner})
    qelm_moc_unit_without_pch(${target})
endfunction()

# A target none of whose headers declares a Q_OBJECT, Q_GADGET or
# Q_NAMESPACE (every test program: its tests keep theirs in their sources)
# gets an empty moc compilation unit, which is compiled without the
# precompiled header: loading that header (120 to 200 MB) took seconds of a
# unit that holds nothing. A unit with moc code keeps it, where it saves time.
function(qelm_moc_unit_without_pch target)
    get_target_property(_automoc ${target} AUTOMOC)
    if(NOT _automoc)
        return()
    endif()
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_folder ${target} SOURCE_DIR)
    foreach(_source IN LISTS _sources)
        if(NOT IS_ABSOLUTE ${_source})
            set(_source ${_folder}/${_source})
        endif()
        # Moc reads the headers among the sources and those beside a source
        # of the same name.
        string(REGEX REPLACE "\\.(cpp|h)$" ".h" _header ${_source})
        if(NOT _header MATCHES "\\.h$" OR NOT EXISTS ${_header})
            continue()
        endif()
        file(STRINGS ${_header} _declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(_declared)
            return()
        endif()
    endforeach()
    get_target_property(_build ${target} BINARY_DIR)
    set_source_files_properties(${_build}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# With Ninja, moc's step reruns only when a file it already knows changes, so
# a header added to a folder (the sources are globbed) would never be mocced in
# an existing build tree. When the list of sources changes, its parse cache and
# its stamp are dropped, so the step runs again over every header.
function(qelm_autogen_follows_sources target sources)
    set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(_old "")
    if(EXISTS ${_list})
        file(READ ${_list} _old)
    endif()
    string(REPLACE ";" "\n" _new "${sources}")
    if(NOT _old STREQUAL _new)
        file(WRITE ${_list} "${_new}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/ParseCache.txt
                    ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# The Qt modules a widget-free library (qelm_add_library CORE) may neither
# link nor include.
set(QELM_CORE_FORBIDDEN_MODULES Gui Widgets PrintSupport Network)

# qelm_keep_widget_free(<target> <source dirs>): before each link of the
# target (a widget-free library, or the test program of one) its sources are
# searched for a header of a forbidden Qt module, and one found stops the
# build; once the whole build is read, a forbidden module or a library of ours
# that is not widget-free among its direct links stops the configuration. An
# interface library, which links nothing of its own, has its links checked.
function(qelm_keep_widget_free target source_dirs)
    set(_dirs)
    foreach(_module IN LISTS QELM_CORE_FORBIDDEN_MODULES)
        get_target_property(_includes Qt6::${_module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(_dir IN LISTS _includes)
            if(_dir MATCHES "/Qt${_module}$")
                list(APPEND _dirs ${_dir})
            endif()
        endforeach()
    endforeach()
    string(REPLACE ";" "|" _dirs "${_dirs}")
    string(REPLACE ";" "|" _modules "${QELM_CORE_FORBIDDEN_MODULES}")
    string(REPLACE ";" "|" _source_dirs "${source_dirs}")
    get_target_property(_type ${target} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        add_custom_command(TARGET ${target} PRE_LINK
            COMMAND ${CMAKE_COMMAND} -DTARGET=${target} "-DSOURCE_DIRS=${_source_dirs}"
                "-DFORBIDDEN_MODULES=${_modules}" "-DFORBIDDEN_DIRS=${_dirs}"
                -P ${CMAKE_SOURCE_DIR}/cmake/QelmCoreCheck.cmake
            VERBATIM)
    endif()
    get_property(_checked GLOBAL PROPERTY QELM_CORE_TARGETS)
    if(NOT _checked)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qelm_check_core_links)
    endif()
    set_property(GLOBAL APPEND PROPERTY QELM_CORE_TARGETS ${target})
endfunction()

# Run once the whole build is read: the direct links of every widget-free
# library and test program.
function(qelm_check_core_links)
    get_property(_targets GLOBAL PROPERTY QELM_CORE_TARGETS)
    list(JOIN QELM_CORE_FORBIDDEN_MODULES "|" _modules)
    foreach(_target IN LISTS _targets)
        foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(_libs ${_target} ${_property})
            foreach(_lib IN LISTS _libs)
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
                set(_ours FALSE)
                if(TARGET ${_lib} AND NOT _lib MATCHES "^(Qt6|PkgConfig)::")
                    set(_ours TRUE)
                endif()
                if(_lib MATCHES "^Qt6::(${_modules})"
                   OR (_ours AND NOT _lib IN_LIST _targets))
                    message(FATAL_ERROR "${_target} links ${_lib}: a widget-free library, or "
                        "its test program, links QtCore, QtSql and other widget-free libraries "
                        "only")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

# qelm_install(<target> <kind> DESTINATION <dir>): installs a program
# (RUNTIME) or library (LIBRARY) and gives its build-tree copy in bin/ the
# runpath of the installed one. Left to itself CMake pads the build tree's
# runpath with empty entries (room to rewrite it at install), and the loader
# reads an empty entry as the current folder: a program started from a
# folder holding a library of a needed name (libQt6Core.so.6, say) would load
# that one. Both runpaths begin with $ORIGIN, which finds the libraries beside
# the program in bin/.
function(qelm_install target kind)
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target} ${kind} ${ARGN})
endfunction()

# qelm_add_library(<name> [SHARED|STATIC] [CORE] DIR <dir> [SUBDIRS <dirs...>] LIBS <libs...>)
# Sources are every .cpp/.h of the folder (not its tests/ subfolder), so that
# adding a class never means editing a list; a library made of several
# sub-folders names them in SUBDIRS and takes their sources as well. A CORE
# library is widget-free (qelm_keep_widget_free) and takes the precompiled
# header made so.
function(qelm_add_library name)
    cmake_parse_arguments(ARG "SHARED;STATIC;CORE" "DIR" "LIBS;PUBLIC_LIBS;EXCLUDE;SUBDIRS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(_source_dirs)
    set(_patterns)
    foreach(_dir IN ITEMS ${ARG_DIR} LISTS ARG_SUBDIRS)
        if(NOT IS_ABSOLUTE ${_dir})
            set(_dir ${ARG_DIR}/${_dir})
        endif()
        list(APPEND _source_dirs ${_dir})
        list(APPEND _patterns ${_dir}/*.cpp ${_dir}/*.h ${_dir}/*.ui ${_dir}/*.qrc)
    endforeach()
    file(GLOB _src CONFIGURE_DEPENDS ${_patterns})
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER _src EXCLUDE REGEX "${ex}")
    endforeach()
    if(ARG_STATIC)
        add_library(${name} STATIC ${_src})
    else()
        add_library(${name} SHARED ${_src})
    endif()
    qelm_target_defaults(${name})
    qelm_unity_build(${name})
    qelm_autogen_follows_sources(${name} "${_src}")
    target_include_directories(${name} PUBLIC ${ARG_DIR} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
    if(ARG_CORE)
        qelm_precompiled_headers(${name} CORE)
        qelm_keep_widget_free(${name} "${_source_dirs}")
    else()
        qelm_precompiled_headers(${name} LIBRARY)
    endif()
    qelm_install(${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qelm)
    if(NOT ARG_STATIC AND TARGET qelm_progidindex)
        qelm_index_components(${name} INSTALL)
    endif()
endfunction()

# qelm_index_components(<library> [INSTALL]): after each link the library is
# loaded and the ProgIDs its own code registers are written beside it, one a
# line, to <library file>.progids: the index through which the registry finds
# the library of a ProgID, whatever the library file is named.
function(qelm_index_components target)
    cmake_parse_arguments(ARG "INSTALL" "" "" ${ARGN})
    # A build that makes no code (QELM_SYNTAX_ONLY) has no library to load.
    if(QELM_SYNTAX_ONLY)
        return()
    endif()
    add_dependencies(${target} qelm_progidindex)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:qelm_progidindex> $<TARGET_FILE:${target}>
            $<TARGET_FILE:${target}>.progids
        VERBATIM)
    if(ARG_INSTALL)
        install(FILES $<TARGET_FILE:${target}>.progids DESTINATION ${CMAKE_INSTALL_LIBDIR}/qelm)
    endif()
endfunction()

# qelm_add_tests([CORE] LIBS <libs...>): the folder's tests/tst_*.cpp are
# built into one program, <folder>_tests (one link, one moc step for the
# folder), and each is a test of its own, <folder>_tst_<name>, that runs the
# program with its name. Every test runs on the offscreen platform with its
# own application folder and settings, so no test touches the user's own
# files. The tests of a widget-free library (CORE) link the widget-free test
# support and are kept widget-free as the library is (qelm_keep_widget_free):
# a test that includes a header of Qt's GUI, widget, printing or network
# modules, or links them or a library of ours that is not widget-free, stops
# the build.
function(qelm_add_tests)
    if(NOT QELM_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "CORE" "" "LIBS;EXTRA_SOURCES" ${ARGN})
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    if(NOT _tests)
        return()
    endif()
    get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(_exe ${_folder}_tests)
    add_executable(${_exe} ${_tests} ${ARG_EXTRA_SOURCES})
    qelm_target_defaults(${_exe})
    qelm_autogen_follows_sources(${_exe} "${_tests};${ARG_EXTRA_SOURCES}")
    target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    qelm_test_defaults(${_exe})
    if(ARG_CORE)
        target_link_libraries(${_exe} PRIVATE qelm_testmain qelm_testsupport_core ${ARG_LIBS})
        qelm_precompiled_headers(${_exe} CORE_TEST)
        qelm_keep_widget_free(${_exe} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    else()
        target_link_libraries(${_exe} PRIVATE qelm_testmain qelm_testsupport ${ARG_LIBS})
        qelm_precompiled_headers(${_exe} TEST)
    endif()
    set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    qelm_unity_build(${_exe})
    foreach(t IN LISTS _tests)
        get_filename_component(_name ${t} NAME_WE)
        set(_test ${_folder}_${_name})
        add_test(NAME ${_test} COMMAND ${_exe} ${_test})
        set(_home ${CMAKE_BINARY_DIR}/testhome/${_test})
        set(_environment "QT_QPA_PLATFORM=offscreen;QELM_HOME=${_home}/app;XDG_CONFIG_HOME=${_home}/config;QELM_LIBRARY_PATH=${CMAKE_BINARY_DIR}/bin;QELM_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;QELM_WINDOW_PICTURES=${CMAKE_BINARY_DIR}/windows")
        if(QELM_SANITIZE)
            # Undefined behaviour fails the test as a memory error does; leaks
            # of system libraries the suite does not own are let go.
            list(APPEND _environment "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
                "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
        endif()
        set_tests_properties(${_test} PROPERTIES ENVIRONMENT "${_environment}" TIMEOUT 300)
        if(_name STREQUAL "tst_readability")
            # Taken at the end of the folder, after its own environment changes.
            cmake_language(EVAL CODE
                "cmake_language(DEFER CALL qelm_record_window_manager_run [[${_test}]] [[${CMAKE_BINARY_DIR}/tests/${_exe}]])")
        endif()
    endforeach()
endfunction()

# Keeps a folder's window check, with its environment, for the run under a
# window manager: its own home, pictures and platform (xcb, not offscreen).
function(qelm_record_window_manager_run test exe)
    get_test_property(${test} ENVIRONMENT _environment)
    get_test_property(${test} ENVIRONMENT_MODIFICATION _changes)
    set(_lines "test ${test} ${exe}")
    foreach(_entry IN LISTS _environment _changes)
        if(NOT _entry OR _entry MATCHES "^[A-Za-z_]+=(reset|unset|string_append|string_prepend|path_list_append|path_list_prepend|cmake_list_append|cmake_list_prepend):")
            continue()
        endif()
        string(REGEX REPLACE "^([A-Za-z_]+)=set:" "\\1=" _entry "${_entry}")
        string(REPLACE "/testhome/${test}/" "/testhome/${test}_wm/" _entry "${_entry}")
        string(REGEX REPLACE "^QT_QPA_PLATFORM=.*" "QT_QPA_PLATFORM=xcb" _entry "${_entry}")
        string(REGEX REPLACE "^(QELM_WINDOW_PICTURES=.*)" "\\1/wm" _entry "${_entry}")
        string(APPEND _lines "\nenv ${_entry}")
    endforeach()
    set_property(GLOBAL APPEND_STRING PROPERTY QELM_WINDOW_MANAGER_RUNS "${_lines}\n")
endfunction()

# One test that runs every folder's window check again under Xvfb with the
# openbox window manager (frames, placement, focus as on a desktop); skipped
# where either is not installed.
function(qelm_add_window_manager_check)
    if(NOT QELM_BUILD_TESTS)
        return()
    endif()
    get_property(_runs GLOBAL PROPERTY QELM_WINDOW_MANAGER_RUNS)
    set(_list ${CMAKE_BINARY_DIR}/readability-under-wm.txt)
    file(CONFIGURE OUTPUT ${_list} CONTENT "${_runs}")
    add_test(NAME readability_under_window_manager
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/readability-wm.sh ${_list})
    set_tests_properties(readability_under_window_manager PROPERTIES SKIP_RETURN_CODE 77
        TIMEOUT 1200)
endfunction()
