# SPDX-License-Identifier: MIT
# KD.BIN, the console viewer, lands beside the kalidor executable. It is built
# from viewer/ with Debian's ARM toolchain when that is there, else copied from
# viewer/prebuilt/KD.BIN, so that the program builds with the host's compiler
# alone. The full test run checks that the two are the same bytes; after a
# change to the viewer, `cmake --build build --target kd_viewer_refresh`
# copies the fresh build over the prebuilt one.
set(KALIDOR_PREBUILT_VIEWER ${PROJECT_SOURCE_DIR}/viewer/prebuilt/KD.BIN)

find_program(KALIDOR_ARM_GCC arm-none-eabi-gcc)
if(KALIDOR_BUILD_VIEWER AND KALIDOR_ARM_GCC)
    add_subdirectory(viewer)
    get_property(KALIDOR_VIEWER_BIN GLOBAL PROPERTY KALIDOR_VIEWER_BIN)
    add_custom_target(kd_viewer_refresh
        COMMAND ${CMAKE_COMMAND} -E copy ${KALIDOR_VIEWER_BIN} ${KALIDOR_PREBUILT_VIEWER}
        DEPENDS kd_viewer
        COMMENT "Copying the fresh KD.BIN to viewer/prebuilt" VERBATIM)
else()
    if(KALIDOR_BUILD_VIEWER)
        message(STATUS "arm-none-eabi-gcc not found: KD.BIN is viewer/prebuilt/KD.BIN")
    endif()
    if(KALIDOR_LOGO_SOURCE)
        message(WARNING "KALIDOR_LOGO_SOURCE needs the viewer's build; the window's "
                        "File > Console Boot Logo gives images a logo without it")
    endif()
    set(KALIDOR_VIEWER_BIN ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/KD.BIN)
    add_custom_command(OUTPUT ${KALIDOR_VIEWER_BIN}
        COMMAND ${CMAKE_COMMAND} -E copy ${KALIDOR_PREBUILT_VIEWER} ${KALIDOR_VIEWER_BIN}
        DEPENDS ${KALIDOR_PREBUILT_VIEWER}
        COMMENT "Copying the prebuilt KD.BIN" VERBATIM)
    add_custom_target(kd_viewer_prebuilt ALL DEPENDS ${KALIDOR_VIEWER_BIN})
    set_property(GLOBAL PROPERTY KALIDOR_VIEWER_BIN ${KALIDOR_VIEWER_BIN})
endif()

install(FILES ${KALIDOR_VIEWER_BIN} DESTINATION ${KALIDOR_VIEWER_INSTALL_DIR})
