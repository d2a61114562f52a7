# Run by cpack after it has made the Debian package (CPACK_POST_BUILD_SCRIPTS). CPack gives the
# package's ar members and its files the modes its work files got under the umask (at umask 002
# every folder 0775), so the package is taken apart and put together again by dpkg-deb: folders
# 0755, files 0644, what is executable 0755, members stamped with SOURCE_DATE_EPOCH, as
# Debian's own packages are.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    # X: executable where the file already is for someone, and every folder.
    execute_process(COMMAND chmod -R u=rwX,go=rX ${tree} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
        COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
