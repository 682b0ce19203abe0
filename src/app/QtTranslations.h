// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

class QTranslator;

// Installs Qt's own translations for the language (none for English), so that
// the standard buttons and dialogs read Oui, Non, Annuler in French. The
// translation leaves the application when the returned object is destroyed;
// null when there is nothing to install or the files are missing.
std::unique_ptr<QTranslator> InstallQtTranslations(int nLanguage);
