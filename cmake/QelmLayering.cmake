# Only the tracker links the tracker: a target outside the tracker's folders
# (tracker/, its host program trackerhost/, the journeys and benchmarks that
# drive it) that names one of the tracker's libraries on its link line stops
# the configure. What several programs share belongs in suite/.
function(qelm_check_tracker_links dir)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${dir})
    if(NOT _rel MATCHES "^(tracker|trackerhost|journeys|bench)(/|$)")
        get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(_target IN LISTS _targets)
            get_target_property(_type ${_target} TYPE)
            set(_links)
            if(NOT _type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(_links ${_target} LINK_LIBRARIES)
            endif()
            get_target_property(_interface ${_target} INTERFACE_LINK_LIBRARIES)
            foreach(_lib IN LISTS _links _interface)
                if(_lib MATCHES "^Qelm_Rotavo")
                    message(FATAL_ERROR "${_target} (${_rel}) links the tracker's ${_lib}; "
                        "move what it uses down into suite/")
                endif()
            endforeach()
        endforeach()
    endif()
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_sub IN LISTS _subdirs)
        qelm_check_tracker_links(${_sub})
    endforeach()
endfunction()

qelm_check_tracker_links(${CMAKE_SOURCE_DIR})

# The folders of a library depend one way: qelm_check_folder_order(<library
# folder> <folder>...) names them from the bottom up, and a source that
# includes a header of a folder named after its own stops the configure, as
# does a folder of sources left out of the order. Where two folders need each
# other, the shared part moves down or an interface breaks the loop.
function(qelm_check_folder_order root)
    set(_order ${ARGN})
    set(_base ${CMAKE_SOURCE_DIR}/${root})
    file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${_base} ${_base}/*)
    foreach(_entry IN LISTS _entries)
        file(GLOB _sources ${_base}/${_entry}/*.h ${_base}/${_entry}/*.cpp)
        if(IS_DIRECTORY ${_base}/${_entry} AND _sources AND NOT _entry STREQUAL "tests"
           AND NOT _entry IN_LIST _order)
            message(FATAL_ERROR "${root}/${_entry} is missing from the folder order of ${root}; "
                "add it to qelm_check_folder_order in cmake/QelmLayering.cmake")
        endif()
    endforeach()
    set(_above ${_order})
    foreach(_folder IN LISTS _order)
        # The folders above this one, as a header path names them: from the
        # source tree, from the library's folder, or beside this folder.
        list(REMOVE_AT _above 0)
        if(NOT _above)
            break()
        endif()
        list(JOIN _above "|" _names)
        set(_pattern "^[ \t]*#[ \t]*include[ \t]*[\"<](${root}/|\\.\\./)?(${_names})/")
        file(GLOB _sources ${_base}/${_folder}/*.h ${_base}/${_folder}/*.cpp)
        foreach(_source IN LISTS _sources)
            file(STRINGS ${_source} _includes REGEX "${_pattern}")
            foreach(_include IN LISTS _includes)
                string(REGEX MATCH "${_pattern}" _match "${_include}")
                message(FATAL_ERROR "${_source} includes a header of ${root}/${CMAKE_MATCH_2}/, "
                    "which sits above ${root}/${_folder}/ in the folder order: ${_include}\n"
                    "Move the shared part down, or break the loop with an interface.")
            endforeach()
        endforeach()
    endforeach()
endfunction()

# One line a library, its folders from the bottom up.
qelm_check_folder_order(carddesigner layout model cards geometry printing designer sheets)
