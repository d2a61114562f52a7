# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): the source date for the
# members' times, unless the one running cpack gives SOURCE_DATE_EPOCH.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TEMPOLUMEN_SOURCE_DATE_EPOCH}")
endif()
