# SPDX-License-Identifier: MIT
# cmake -DFRESH=<built KD.BIN> -DPREBUILT=<committed KD.BIN> -P CompareViewer.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH} ${PREBUILT} RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "viewer/prebuilt/KD.BIN is not the viewer the sources make; "
                        "refresh it with: cmake --build <build> --target kd_viewer_refresh")
endif()
