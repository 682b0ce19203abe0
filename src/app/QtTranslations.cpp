// SPDX-License-Identifier: MIT
#include "app/QtTranslations.h"

#include "app/LanguageTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Looks for Qt's French base translation in Qt's own folder first, then beside the program, and
// installs the first one that loads.
std::unique_ptr<QTranslator> InstallQtTranslations(int nLanguage)
{
    if (nLanguage != LANGUAGE_FRENCH)
        return nullptr;
    // A Windows deployment carries the files beside the program instead.
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
    };
    auto pTranslator = std::make_unique<QTranslator>();
    for (const QString& strFolder : folders) {
        if (pTranslator->load(QStringLiteral("qtbase_fr"), strFolder)) {
            // The application keeps a plain pointer only, so the caller must hold the result for
            // as long as French is to show.
            QCoreApplication::installTranslator(pTranslator.get());
            return pTranslator;
        }
    }
    return nullptr;
}
