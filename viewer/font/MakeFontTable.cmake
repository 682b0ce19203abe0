# SPDX-License-Identifier: MIT
# cmake -DIN=console_font.txt -DOUT=kd_font.c -P MakeFontTable.cmake
# Turns the console's character table into the C tables of kd_font.h: the
# glyphs' rows, each byte's glyph and each byte's title fold.
file(STRINGS ${IN} lines)

set(rows_c "")
set(glyph_count 0)
set(current "")
set(art "")
foreach(code RANGE 255)
    set(glyph_${code} 0)
    set(fold_${code} ${code})
endforeach()

function(kd_font_fail message)
    message(FATAL_ERROR "${IN}: ${message}")
endfunction()

# The glyph of the entry being read, once its nine rows are in.
macro(kd_font_close)
    if(NOT current STREQUAL "")
        list(LENGTH art n)
        if(n EQUAL 9)
            set(values "")
            foreach(row IN LISTS art)
                set(v 0)
                foreach(i RANGE 4)
                    string(SUBSTRING "${row}" ${i} 1 pixel)
                    math(EXPR v "${v} * 2")
                    if(pixel STREQUAL "#")
                        math(EXPR v "${v} + 1")
                    endif()
                endforeach()
                math(EXPR v "${v}" OUTPUT_FORMAT HEXADECIMAL)
                list(APPEND values ${v})
            endforeach()
            list(JOIN values ", " joined)
            string(APPEND rows_c "    {${joined}}, /* ${current} */\n")
            if(NOT current STREQUAL "box")
                set(glyph_${current_code} ${glyph_count})
            endif()
            math(EXPR glyph_count "${glyph_count} + 1")
        elseif(NOT n EQUAL 0)
            kd_font_fail("${current} has ${n} rows, not 9")
        endif()
    endif()
    set(art "")
endmacro()

foreach(line IN LISTS lines)
    if(line MATCHES "^//" OR line STREQUAL "")
        continue()
    endif()
    if(line MATCHES "^box")
        kd_font_close()
        if(NOT glyph_count EQUAL 0)
            kd_font_fail("the box comes first")
        endif()
        set(current "box")
    elseif(line MATCHES "^char (0x[0-9A-F][0-9A-F])( fold (0x[0-9A-F][0-9A-F]))?")
        kd_font_close()
        math(EXPR current_code "${CMAKE_MATCH_1}")
        set(current "${CMAKE_MATCH_1}")
        if(CMAKE_MATCH_3)
            math(EXPR fold_${current_code} "${CMAKE_MATCH_3}")
        endif()
    elseif(line MATCHES "^[.#][.#][.#][.#][.#]$")
        list(APPEND art "${line}")
    else()
        kd_font_fail("cannot read \"${line}\"")
    endif()
endforeach()
kd_font_close()

# Every fold lands on a character the console draws.
set(glyph_c "")
set(fold_c "")
foreach(code RANGE 255)
    set(f ${fold_${code}})
    if(NOT f EQUAL code AND glyph_${f} EQUAL 0)
        kd_font_fail("${code} folds to ${f}, which has no glyph")
    endif()
    string(APPEND glyph_c "${glyph_${code}},")
    string(APPEND fold_c "${f},")
    math(EXPR end "${code} % 16")
    if(end EQUAL 15)
        string(APPEND glyph_c "\n")
        string(APPEND fold_c "\n")
    endif()
endforeach()

file(CONFIGURE OUTPUT ${OUT} CONTENT [[
/* Made by the build from viewer/font/console_font.txt. */
#include "kd_font.h"

const uint8_t kd_font_rows[@glyph_count@][KD_GLYPH_H] = {
@rows_c@};

const uint8_t kd_font_glyph[256] = {
@glyph_c@};

const uint8_t kd_title_fold[256] = {
@fold_c@};
]] @ONLY)
