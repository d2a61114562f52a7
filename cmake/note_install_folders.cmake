# Runs at install time before any install rule (the top-level CMakeLists.txt's first one): notes
# the folders this install is about to make, each rule's destination and those above it that do
# not exist yet, so that `uninstall` (cmake/uninstall.cmake) takes away those and no others. The
# destinations are read from the install scripts CMake generated for this build, so a new rule
# needs nothing here. Expects TEMPOLUMEN_BINARY_DIR.
set(_record "${TEMPOLUMEN_BINARY_DIR}/install_folders.txt")

cmake_policy(PUSH)
cmake_policy(SET CMP0009 NEW) # not into the sources through the build's include links
file(GLOB_RECURSE _scripts "${TEMPOLUMEN_BINARY_DIR}/cmake_install.cmake")
cmake_policy(POP)
set(_destinations)
foreach(_script IN LISTS _scripts)
    file(STRINGS "${_script}" _lines REGEX "DESTINATION \"")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "DESTINATION \"([^\"]+)\"")
            string(REPLACE "\${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_PREFIX}" _destination
                           "${CMAKE_MATCH_1}")
            list(APPEND _destinations "$ENV{DESTDIR}${_destination}")
        endif()
    endforeach()
endforeach()
if(NOT _destinations)
    message(FATAL_ERROR "note_install_folders: no install destination found in the "
                        "cmake_install.cmake files under ${TEMPOLUMEN_BINARY_DIR}")
endif()

# The first line says whether this install is staged under a DESTDIR (CPack's is): the manifest
# then names the files without it, as they will lie once packaged, and uninstall must not touch
# them. Folders made by an earlier install of the same kind are still this build's to take away.
set(_staging "DESTDIR=$ENV{DESTDIR}")
set(_made)
if(EXISTS "${_record}")
    file(STRINGS "${_record}" _earlier)
    list(POP_FRONT _earlier _earlier_staging)
    if(_earlier_staging STREQUAL _staging)
        foreach(_folder IN LISTS _earlier)
            if(IS_DIRECTORY "${_folder}")
                list(APPEND _made "${_folder}")
            endif()
        endforeach()
    endif()
endif()
foreach(_folder IN LISTS _destinations)
    get_filename_component(_folder "${_folder}" ABSOLUTE)
    while(NOT EXISTS "${_folder}")
        list(APPEND _made "${_folder}")
        get_filename_component(_folder "${_folder}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES _made)
list(PREPEND _made "${_staging}")
list(JOIN _made "\n" _made)
file(WRITE "${_record}" "${_made}\n")
