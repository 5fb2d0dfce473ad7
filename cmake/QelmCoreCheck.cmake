# cmake -DTARGET=<name> -DSOURCE_DIRS=<dir|dir> -DFORBIDDEN_MODULES=<A|B>
#       -DFORBIDDEN_DIRS=<dir|dir> -P QelmCoreCheck.cmake
# Fails when a source of a widget-free library (qelm_add_library CORE), or of
# its tests (qelm_add_tests CORE), includes a header of one of the forbidden
# Qt modules, by its class name (<QWidget>) or by its module
# (<QtWidgets/QWidget>, <QtWidgets>).
string(REPLACE "|" ";" _modules "${FORBIDDEN_MODULES}")
string(REPLACE "|" ";" _dirs "${FORBIDDEN_DIRS}")
string(REPLACE "|" ";" _source_dirs "${SOURCE_DIRS}")
set(_patterns)
foreach(_dir IN LISTS _source_dirs)
    list(APPEND _patterns ${_dir}/*.cpp ${_dir}/*.h)
endforeach()
file(GLOB _sources ${_patterns})
set(_found)
foreach(_source IN LISTS _sources)
    file(STRINGS ${_source} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(_line IN LISTS _lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" _header "${_line}")
        set(_bad FALSE)
        foreach(_module IN LISTS _modules)
            if(_header STREQUAL "Qt${_module}" OR _header MATCHES "^Qt${_module}/")
                set(_bad TRUE)
            endif()
        endforeach()
        foreach(_dir IN LISTS _dirs)
            if(EXISTS "${_dir}/${_header}")
                set(_bad TRUE)
            endif()
        endforeach()
        if(_bad)
            list(APPEND _found "${_source}: <${_header}>")
        endif()
    endforeach()
endforeach()
if(_found)
    list(JOIN _found "\n  " _list)
    message(FATAL_ERROR "${TARGET} is widget-free but includes headers of Qt's GUI, widget, "
        "printing or network modules; such code belongs in a library, or a folder's tests, "
        "that links them:\n  ${_list}")
endif()
