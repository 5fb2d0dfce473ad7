# qelm_folder_order_check(<library folder> <folders>): the scan behind
# qelm_check_folder_order (cmake/QelmLayering.cmake), the folders named from
# the bottom up. Run as a script, it checks QELM_FOLDER_BASE against
# QELM_FOLDER_ORDER (its folders joined by |), as the build does.
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

function(qelm_folder_order_check base order)
    get_filename_component(_root ${base} NAME)
    file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${base} ${base}/*)
    foreach(_entry IN LISTS _entries)
        file(GLOB _sources ${base}/${_entry}/*.h ${base}/${_entry}/*.cpp)
        if(IS_DIRECTORY ${base}/${_entry} AND _sources AND NOT _entry STREQUAL "tests"
           AND NOT _entry IN_LIST order)
            message(FATAL_ERROR "${_root}/${_entry} is missing from the folder order of ${_root}; "
                "add it to qelm_check_folder_order in cmake/QelmLayering.cmake")
        endif()
    endforeach()
    set(_above ${order})
    foreach(_folder IN LISTS order)
        # The folders above this one, as a header path names them: from the
        # source tree, from the library's folder, or beside this folder.
        list(REMOVE_AT _above 0)
        if(NOT _above)
            break()
        endif()
        list(JOIN _above "|" _names)
        set(_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](${_root}/|\\.\\./)?(${_names})/")
        file(GLOB _sources ${base}/${_folder}/*.h ${base}/${_folder}/*.cpp)
        foreach(_source IN LISTS _sources)
            file(STRINGS ${_source} _includes REGEX "${_pattern}")
            foreach(_include IN LISTS _includes)
                string(REGEX MATCH "${_pattern}" _match "${_include}")
                message(FATAL_ERROR "${_source} includes a header of ${_root}/${CMAKE_MATCH_2}/, "
                    "which sits above ${_root}/${_folder}/ in the folder order: ${_include}\n"
                    "Move the shared part down, or break the loop with an interface.")
            endforeach()
        endforeach()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED QELM_FOLDER_BASE)
    string(REPLACE "|" ";" _order "${QELM_FOLDER_ORDER}")
    qelm_folder_order_check(${QELM_FOLDER_BASE} "${_order}")
endif()
