// SPDX-License-Identifier: MIT
/* The viewer's main loop never returns on the console; on the host, a stop
   asked for at a vertical blank leaves it through a long jump back here,
   across the viewer's C frames only. */
#include "console_model.h"

#include <setjmp.h>

struct kd_console_model kd_model;

static jmp_buf s_stopped;

void kd_vblank_intr_wait(void)
{
    if (kd_model_wait_frame())
        longjmp(s_stopped, 1);
}

void kd_model_run(void)
{
    kd_viewer_zero_state();
    if (setjmp(s_stopped) == 0)
        kd_viewer_main();
}
