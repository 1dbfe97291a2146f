# SPDX-License-Identifier: LicenseRef-Proprietary
# The .deb puts the program folder under /opt; the portable archive is the program folder,
# named Quorvel inside the archive.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CPACK_QUORVEL_PACKAGE_FOLDER})
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
    set(CPACK_PACKAGE_FILE_NAME Quorvel)
endif()
