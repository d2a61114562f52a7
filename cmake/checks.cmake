# Source checks, as targets of the build: `format` rewrites the C++ sources and tests in the
# style of .clang-format, `format-check` fails on any file that differs, `shellcheck` checks the
# scripts, and `tidy` runs clang-tidy (.clang-tidy) over the project's own translation units.
# ./test.sh runs format-check and shellcheck; tidy takes minutes, so it is run by hand.

file(GLOB_RECURSE TEMPOLUMEN_CXX_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h
    ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h
    ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.h
    ${PROJECT_SOURCE_DIR}/packaging/*.cpp ${PROJECT_SOURCE_DIR}/packaging/*.h
    ${PROJECT_SOURCE_DIR}/resources/*.cpp ${PROJECT_SOURCE_DIR}/resources/*.h
    ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
    ${PROJECT_SOURCE_DIR}/toolkit/*.cpp ${PROJECT_SOURCE_DIR}/toolkit/*.h
    ${PROJECT_SOURCE_DIR}/ui/*.cpp ${PROJECT_SOURCE_DIR}/ui/*.h)

find_program(TEMPOLUMEN_CLANG_FORMAT NAMES clang-format-14 clang-format)
if(TEMPOLUMEN_CLANG_FORMAT)
    add_custom_target(format
        COMMAND ${TEMPOLUMEN_CLANG_FORMAT} -i ${TEMPOLUMEN_CXX_SOURCES}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "clang-format over the sources and tests"
        VERBATIM)
    add_custom_target(format-check
        COMMAND ${TEMPOLUMEN_CLANG_FORMAT} --dry-run --Werror ${TEMPOLUMEN_CXX_SOURCES}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Checking the sources and tests against .clang-format"
        VERBATIM)
endif()

file(GLOB TEMPOLUMEN_SHELL_SCRIPTS CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/*.sh
    ${PROJECT_SOURCE_DIR}/scripts/*.sh
    ${PROJECT_SOURCE_DIR}/tests/e2e/*.sh
    ${PROJECT_SOURCE_DIR}/tests/packaging/*.sh
    ${PROJECT_SOURCE_DIR}/bench/*.sh)
find_program(TEMPOLUMEN_SHELLCHECK NAMES shellcheck)
if(TEMPOLUMEN_SHELLCHECK)
    # -x follows `source`; the test scripts name their library through E2E_LIB.
    add_custom_target(shellcheck
        COMMAND ${TEMPOLUMEN_SHELLCHECK} -x ${TEMPOLUMEN_SHELL_SCRIPTS}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "shellcheck over the scripts"
        VERBATIM)
endif()

find_program(TEMPOLUMEN_RUN_CLANG_TIDY NAMES run-clang-tidy-14 run-clang-tidy)
find_program(TEMPOLUMEN_CLANG_TIDY NAMES clang-tidy-14 clang-tidy)
if(TEMPOLUMEN_RUN_CLANG_TIDY AND TEMPOLUMEN_CLANG_TIDY)
    # Only the project's own files; Qt's generated sources (moc, rcc) are left out.
    add_custom_target(tidy
        COMMAND ${TEMPOLUMEN_RUN_CLANG_TIDY} -quiet -p ${PROJECT_BINARY_DIR}
                -clang-tidy-binary ${TEMPOLUMEN_CLANG_TIDY}
                "^${PROJECT_SOURCE_DIR}/(app|bench|engine|packaging|resources|tests|toolkit|ui)/.*\\.cpp$"
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "clang-tidy over the project's sources"
        VERBATIM)
endif()
