# `cmake --build <build> --target uninstall`: removes the files the last `cmake --install` of this
# build put in (install_manifest.txt), then the folders that install made
# (install_folders.txt, from cmake/note_install_folders.cmake) as far as they are then empty.
# Folders that were there before, empty or not (~/.local/share), stay. Expects BUILD_DIR.
set(_manifest "${BUILD_DIR}/install_manifest.txt")
set(_record "${BUILD_DIR}/install_folders.txt")
if(NOT EXISTS "${_manifest}")
    message(FATAL_ERROR "uninstall: ${_manifest} does not exist: this build has not been "
                        "installed with cmake --install, or has been uninstalled since")
endif()

set(_folders)
if(EXISTS "${_record}")
    file(STRINGS "${_record}" _folders)
    list(POP_FRONT _folders _staging)
    if(NOT _staging STREQUAL "DESTDIR=")
        message(FATAL_ERROR "uninstall: the last install of this build was staged (${_staging}, "
                            "as cpack does); its manifest names the files without that folder, "
                            "so nothing is removed. Install again with cmake --install to take "
                            "an install away, or remove the staging folder itself.")
    endif()
endif()

file(STRINGS "${_manifest}" _files)
foreach(_file IN LISTS _files)
    if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
        message(STATUS "Removing ${_file}")
        file(REMOVE "${_file}")
    else()
        message(STATUS "Not there: ${_file}")
    endif()
endforeach()

if(_folders)
    # Descending order puts every folder before the one it lies in.
    list(SORT _folders ORDER DESCENDING)
    foreach(_folder IN LISTS _folders)
        if(IS_DIRECTORY "${_folder}")
            # rmdir refuses a folder that is not empty: what someone else put there stays.
            execute_process(COMMAND rmdir "${_folder}" RESULT_VARIABLE _result ERROR_QUIET)
            if(_result EQUAL 0)
                message(STATUS "Removing folder ${_folder}")
            else()
                message(STATUS "Keeping folder ${_folder}: not empty")
            endif()
        endif()
    endforeach()
endif()
file(REMOVE "${_manifest}" "${_record}")
