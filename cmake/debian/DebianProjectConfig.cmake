# Read by cpack for each generator, after CPackConfig.cmake.
if(CPACK_GENERATOR STREQUAL "DEB")
    if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^ <>] <[^<> @]+@[^<> @]+>$")
        message(FATAL_ERROR "the Debian packages need a maintainer: configure the build with "
            "-DORVEX_PACKAGE_MAINTAINER=\"Full Name <address>\" "
            "(now '${CPACK_DEBIAN_PACKAGE_MAINTAINER}')")
    endif()
endif()
