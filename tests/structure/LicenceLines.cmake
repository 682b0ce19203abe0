# SPDX-License-Identifier: MIT
# Every source file of the project names its licence within its first three
# lines (after a #! line for scripts), so that a file copied out of the tree
# still says under which terms it may be used. Run as cmake -DROOT=... -P.
cmake_minimum_required(VERSION 3.25)
set(tag "SPDX-License-Identifier: MIT")
# Folder by folder: a build folder of the tree may hold links out of it.
file(GLOB files LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/CMakeLists.txt)
foreach(folder src viewer tests bench cmake scripts packaging)
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/${folder}/*)
    list(APPEND files ${found})
endforeach()
# These two files' bytes name the cache of the Windows libraries: a line
# added to them rebuilds every library. LICENSE covers them as it covers all.
set(cache_keys scripts/windows-libraries.sh cmake/mingw-w64-x86_64.cmake)
set(missing)
foreach(file IN LISTS files)
    if(NOT file MATCHES "(\\.(cpp|h|c|s|ld|cmake|sh|nsi)|/CMakeLists\\.txt|^CMakeLists\\.txt)$"
       OR file MATCHES "^(tests/fuzz/corpus|viewer/prebuilt)/" OR file IN_LIST cache_keys)
        continue()
    endif()
    file(STRINGS ${ROOT}/${file} head LIMIT_COUNT 3)
    string(FIND "${head}" "${tag}" at)
    if(at EQUAL -1)
        list(APPEND missing ${file})
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "Without \"${tag}\" in their first lines:\n  ${shown}")
endif()
