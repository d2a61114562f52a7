# The date stamped on what the build makes, so that two builds of the same sources agree wherever
# and whenever they run: SOURCE_DATE_EPOCH from the environment, else the last commit's date, else
# (sources without their history, as from a tarball) the date of the changelog's newest entry.
# rcc stamps it on every resource in place of its file's modification time (the checkout's time),
# and CPack on the package's members in place of the time they were made.
# Sets TEMPOLUMEN_SOURCE_DATE_EPOCH (seconds since 1970, UTC).

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TEMPOLUMEN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(_source_date_from "SOURCE_DATE_EPOCH")
else()
    set(TEMPOLUMEN_SOURCE_DATE_EPOCH "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only this project's own history: an unpacked tarball may lie inside another repository.
        execute_process(
            COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE _git_top OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE _git_status ERROR_QUIET)
        if(_git_status EQUAL 0)
            file(REAL_PATH "${_git_top}" _git_top)
            file(REAL_PATH "${PROJECT_SOURCE_DIR}" _source_top)
        endif()
        if(_git_status EQUAL 0 AND _git_top STREQUAL _source_top)
            execute_process(
                COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE TEMPOLUMEN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _git_status ERROR_QUIET)
            set(_source_date_from "the last commit")
            if(NOT _git_status EQUAL 0)
                set(TEMPOLUMEN_SOURCE_DATE_EPOCH "")
            endif()
        endif()
    endif()
    if(TEMPOLUMEN_SOURCE_DATE_EPOCH STREQUAL "")
        file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog _trailer REGEX "^ -- " LIMIT_COUNT 1)
        if(NOT _trailer MATCHES ">  (.+)$")
            message(FATAL_ERROR "packaging/changelog: no date in the newest entry's trailer line")
        endif()
        execute_process(
            COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
            OUTPUT_VARIABLE TEMPOLUMEN_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        set(_source_date_from "the changelog's newest entry")
    endif()
endif()
if(NOT TEMPOLUMEN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${TEMPOLUMEN_SOURCE_DATE_EPOCH}' "
                        "(from ${_source_date_from}), not seconds since 1970")
endif()
message(STATUS "Source date: ${TEMPOLUMEN_SOURCE_DATE_EPOCH} (from ${_source_date_from})")

# rcc runs as a custom command of three folders' targets; every custom command gets the date.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TEMPOLUMEN_SOURCE_DATE_EPOCH}")
