# Runs at install time: writes Rotavo's desktop entry with the installed
# program's path quoted the way desktop entries quote arguments, then lets the
# desktop's caches know (only when installing for real, not into DESTDIR).
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(_program "${CMAKE_INSTALL_PREFIX}/${ROTAVO_BINDIR}/Rotavo")
if(_program MATCHES "[\n\r\t]")
    message(FATAL_ERROR "Rotavo's desktop entry cannot name ${_program}")
endif()
set(_quoted "${_program}")
string(REPLACE "\\" "\\\\" _quoted "${_quoted}")
string(REPLACE "\"" "\\\"" _quoted "${_quoted}")
string(REPLACE "`" "\\`" _quoted "${_quoted}")
string(REPLACE "$" "\\$" _quoted "${_quoted}")
string(REPLACE "%" "%%" _quoted "${_quoted}")
# The entry's own string escaping comes on top of the quoting.
string(REPLACE "\\" "\\\\" _quoted "${_quoted}")
set(ROTAVO_EXEC "\"${_quoted}\"")

set(_share "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ROTAVO_DATADIR}")
file(READ "${ROTAVO_TEMPLATE}" _entry)
string(REPLACE "@ROTAVO_EXEC@" "${ROTAVO_EXEC}" _entry "${_entry}")
file(WRITE "${_share}/applications/Rotavo.desktop" "${_entry}")
message(STATUS "Installing: ${_share}/applications/Rotavo.desktop")

if("$ENV{DESTDIR}" STREQUAL "")
    find_program(_update_mime update-mime-database)
    find_program(_update_desktop update-desktop-database)
    if(_update_mime)
        execute_process(COMMAND ${_update_mime} "${_share}/mime"
                        RESULT_VARIABLE _ignored OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(_update_desktop)
        execute_process(COMMAND ${_update_desktop} "${_share}/applications"
                        RESULT_VARIABLE _ignored OUTPUT_QUIET ERROR_QUIET)
    endif()
endif()
cmake_policy(POP)
