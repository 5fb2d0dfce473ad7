# Every target's moc runs through a wrapper that leaves out the compiler's own
# include folders (see QelmMoc.sh.in): moc then reads our headers and Qt's, and
# not the standard library's, which took half of its time for the same output.
# -DQELM_MOC_SKIPS_SYSTEM_HEADERS=OFF runs moc as CMake calls it.
option(QELM_MOC_SKIPS_SYSTEM_HEADERS "moc leaves the standard library's headers unread" ON)

function(qelm_moc_wrap dir)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
        get_target_property(_automoc ${_target} AUTOMOC)
        if(_automoc)
            set_target_properties(${_target} PROPERTIES AUTOMOC_EXECUTABLE ${QELM_MOC_WRAPPER})
        endif()
    endforeach()
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_sub IN LISTS _subdirs)
        qelm_moc_wrap(${_sub})
    endforeach()
endfunction()

if(QELM_MOC_SKIPS_SYSTEM_HEADERS AND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    get_target_property(QELM_REAL_MOC Qt6::moc IMPORTED_LOCATION)
    # One shell pattern per folder, the argument as CMake writes it: -I<folder>.
    set(_patterns)
    foreach(_dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        list(APPEND _patterns "\"-I${_dir}\"")
    endforeach()
    list(JOIN _patterns " | " QELM_MOC_DROPPED)
    # Qt's include folders and those below them, as CMake writes them.
    get_target_property(_qt_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
    set(_patterns)
    foreach(_dir IN LISTS _qt_dirs)
        if(NOT _dir MATCHES "\\$<")
            list(APPEND _patterns "\"-I${_dir}\"" "\"-I${_dir}/\"*")
        endif()
    endforeach()
    list(JOIN _patterns " | " QELM_MOC_QT_FIRST)
    set(QELM_MOC_WRAPPER ${CMAKE_BINARY_DIR}/tools/qelm_moc)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/QelmMoc.sh.in ${QELM_MOC_WRAPPER} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    qelm_moc_wrap(${CMAKE_SOURCE_DIR})
endif()
