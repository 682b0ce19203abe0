// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class IDialogPrompts;

// File > Console Boot Logo...: a box that shows the ROM whose boot logo the
// images get (or that there is none, or that the one chosen cannot be used
// now), with Choose ROM... and Remove beside its OK. A ROM chosen is checked,
// then taken with a message that the images will now start on a console, or
// refused with a message that names it and why, the choice before it kept.
//
// Returns the choice once the user is done: strCurrent when nothing changed,
// "" once removed. The file dialog starts at the ROM chosen, else at strFolder.
std::string AskBootLogo(IDialogPrompts& prompts, int nLanguage, const std::string& strCurrent,
                        const std::string& strFolder);
