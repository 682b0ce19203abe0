# SPDX-License-Identifier: MIT
# kalidor_add_fuzz_target(name SOURCES file... CORPUS dir [LIBRARIES lib...])
#
# A fuzz target is a file defining LLVMFuzzerTestOneInput. Every build makes
# <name>_replay, which runs the target over each file of the checked-in corpus
# and is the ctest <name>_corpus; with clang and KALIDOR_FUZZ=ON it also makes
# <name>_fuzzer, linked with libFuzzer, to grow that corpus. Each target is
# listed by its name with its corpus folder, tab-separated, in
# fuzz-targets.txt of the build folder, which scripts/fuzz.sh reads.
option(KALIDOR_FUZZ "Build libFuzzer targets (needs clang)" OFF)
set(KALIDOR_FUZZ_TARGETS ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${KALIDOR_FUZZ_TARGETS} "")

if(KALIDOR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # A fuzz build is a build of its own: every host library is instrumented, or
    # libFuzzer would see no coverage inside the code it fuzzes.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

function(kalidor_add_fuzz_target name)
    cmake_parse_arguments(FUZZ "" "CORPUS" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name}_replay ${FUZZ_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${FUZZ_LIBRARIES})
    kalidor_set_warnings(${name}_replay)
    kalidor_run_in_own_folders(${name}_replay)
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${FUZZ_CORPUS})
    file(APPEND ${KALIDOR_FUZZ_TARGETS} "${name}\t${FUZZ_CORPUS}\n")

    if(KALIDOR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_executable(${name}_fuzzer ${FUZZ_SOURCES})
        target_link_libraries(${name}_fuzzer PRIVATE ${FUZZ_LIBRARIES})
        target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()
