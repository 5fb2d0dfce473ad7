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
