# Run by `cmake --install` (and CPack) for each pkg-config file: fills in the
# folders of ORVEX_PKGCONFIG_TEMPLATE for the prefix it installs into, and
# installs the file into LIBDIR/pkgconfig.
#   ORVEX_PKGCONFIG_TEMPLATE         the file with @ORVEX_PKGCONFIG_*@ left in it
#   ORVEX_PKGCONFIG_LIBDIR_NAME      CMAKE_INSTALL_LIBDIR (relative or absolute)
#   ORVEX_PKGCONFIG_INCLUDEDIR_NAME  CMAKE_INSTALL_INCLUDEDIR

set(pkgconfig_dir "${ORVEX_PKGCONFIG_LIBDIR_NAME}/pkgconfig")
if(NOT IS_ABSOLUTE "${pkgconfig_dir}")
    set(pkgconfig_dir "${CMAKE_INSTALL_PREFIX}/${pkgconfig_dir}")
endif()
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "^/usr(/local)?$")
    # A system prefix: pkg-config drops -I/usr/include and -L/usr/lib/<multiarch>
    # only when they are written out so.
    set(ORVEX_PKGCONFIG_PREFIX "${prefix}")
else()
    # Anywhere else the tree may be copied or moved: the prefix is found
    # from the file's own folder.
    file(RELATIVE_PATH up "${pkgconfig_dir}" "${prefix}")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(ORVEX_PKGCONFIG_PREFIX "\${pcfiledir}/${up}")
endif()
foreach(folder INCLUDEDIR LIBDIR)
    set(name "${ORVEX_PKGCONFIG_${folder}_NAME}")
    if(IS_ABSOLUTE "${name}")
        set(ORVEX_PKGCONFIG_${folder} "${name}")
    else()
        set(ORVEX_PKGCONFIG_${folder} "\${prefix}/${name}")
    endif()
endforeach()

# A folder of this install's own: two installs of one build tree may run at
# once (into different prefixes).
get_filename_component(file_name "${ORVEX_PKGCONFIG_TEMPLATE}" NAME_WLE)
string(RANDOM LENGTH 12 unique)
set(staging "${ORVEX_PKGCONFIG_TEMPLATE}.${unique}")
configure_file("${ORVEX_PKGCONFIG_TEMPLATE}" "${staging}/${file_name}" @ONLY)
file(INSTALL DESTINATION "${pkgconfig_dir}" TYPE FILE FILES "${staging}/${file_name}")
file(REMOVE_RECURSE "${staging}")
