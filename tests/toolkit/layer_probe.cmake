# Builds one layer probe and checks the outcome: EXPECT "fails" wants the compiler to miss
# HEADER (not any other failure), "builds" wants success. With SOURCE_DIR instead, checks that
# no toolkit source includes by a relative path, which would get past the include roots.
if(DEFINED SOURCE_DIR)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.")
        if(relative)
            message(FATAL_ERROR "${source}: include by a relative path: ${relative}")
        endif()
    endforeach()
    return()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TARGET} should build:\n${output}")
    endif()
elseif(status EQUAL 0)
    message(FATAL_ERROR "${TARGET} built: ${HEADER} is reachable against the layers")
elseif(NOT output MATCHES "${HEADER}: No such file")
    message(FATAL_ERROR "${TARGET} failed for another reason than the missing header:\n${output}")
endif()
