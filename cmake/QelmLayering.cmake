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

# The folders of a library depend one way: qelm_check_folder_order(<library>
# <folder>...) names the library's folders from the bottom up, and a source
# that includes a header of a folder named after its own stops the configure,
# as does a folder of sources left out of the order. The build checks again
# whenever one of the library's sources changes, so a new loop fails it too.
# Where two folders need each other, the shared part moves down or an
# interface breaks the loop.
include(${CMAKE_CURRENT_LIST_DIR}/QelmFolderOrder.cmake)

function(qelm_check_folder_order library)
    if(NOT TARGET ${library})
        return()
    endif()
    get_target_property(_base ${library} SOURCE_DIR)
    set(_script ${CMAKE_SOURCE_DIR}/cmake/QelmFolderOrder.cmake)
    qelm_folder_order_check(${_base} "${ARGN}")
    set(_sources)
    foreach(_folder IN LISTS ARGN)
        file(GLOB _found CONFIGURE_DEPENDS ${_base}/${_folder}/*.h ${_base}/${_folder}/*.cpp)
        list(APPEND _sources ${_found})
    endforeach()
    list(JOIN ARGN "|" _order)
    set(_stamp ${CMAKE_BINARY_DIR}/layering/${library}.folders)
    add_custom_command(OUTPUT ${_stamp}
        COMMAND ${CMAKE_COMMAND} -DQELM_FOLDER_BASE=${_base} -DQELM_FOLDER_ORDER=${_order}
            -P ${_script}
        COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
        DEPENDS ${_sources} ${_script}
        COMMENT "Checking the folder order of ${library}"
        VERBATIM)
    add_custom_target(${library}_folder_order DEPENDS ${_stamp})
    add_dependencies(${library} ${library}_folder_order)
endfunction()

# One line a library, its folders from the bottom up.
qelm_check_folder_order(Qelm_Cardola layout model cards geometry printing designer sheets)
# The report generator's name pop-up and data wizard are libraries of their
# own that it links, so they sit at its bottom.
qelm_check_folder_order(Qelm_Quillet namepopup datawizard layout query render options designer paramedit formulaedit sqlwindow control)
