// SPDX-License-Identifier: MIT
#include "main/GenerateList.h"

#include "io/Utf8Path.h"
#include "main/CommandLineTexts.h"
#include "main/Commands.h"
#include "model/PhotoList.h"
#include "model/PhotoListFile.h"
#include "picture/DroppedPaths.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

// Turns the command line's paths into one photo list, in their order. A folder is expanded into
// its pictures, a ".pl" file is opened and its photos copied over with their settings, and any
// other path is inserted as a photo. A photo the list refuses costs one line on standard error and
// the rest go on, while an unreadable list ends the build. Damage is only recorded in the report,
// which leaves the decision to the caller.
CPhotoItem* Append(CPhotoList& list, const std::string& strPath, int nTextLanguage)
{
    CPhotoItem* pPhoto = list.Insert(strPath, nullptr);
    if (pPhoto == nullptr)
        PrintLine(stderr, CliString(nTextLanguage, CliText::PhotoLeftOut)
                              .arg(QString::fromStdString(strPath),
                                   CliString(nTextLanguage, CliText::PathTooLong)));
    return pPhoto;
}

bool AppendList(const QString& strPath, CPhotoList& list, int nTextLanguage,
                GenerateListReport& built)
{
    const auto text = [nTextLanguage](CliText id, std::initializer_list<CliCount> counts = {}) {
        return CliString(nTextLanguage, id, counts);
    };
    // Opened apart from the target, so that the photos gathered from earlier paths stay and this
    // list's are added after them.
    CPhotoList read;
    ListFileReport report;
    if (!read.Open(NativePath(strPath), false, &report)) {
        // The file looked for, which the name given leads to.
        PrintLine(stderr, text(CliText::ListCannotBeRead)
                              .arg(QString::fromStdString(ListFilePath(NativePath(strPath)))));
        return false;
    }
    const QString strFile = QString::fromStdString(read.GetFilePath());
    if (strFile != QString::fromStdString(NativePath(strPath)))
        PrintLine(stderr, text(CliText::ListReadAs).arg(strPath, strFile));
    // Recorded before the damage is looked at, so a damaged list also counts when the caller
    // checks the image's path against the files read.
    built.listFiles.push_back(read.GetFilePath());
    const QString strOffset = QString::number(report.nDamageOffset);
    const QString strRead = QString::number(report.nPhotosRead);
    switch (report.damage) {
    case ListDamage::None:
        break;
    case ListDamage::Records:
        PrintLine(
            stderr,
            text(CliText::ListDamaged, {{3, report.nPhotosRead}}).arg(strFile, strOffset, strRead));
        built.bDamaged = true;
        break;
    case ListDamage::Settings:
        PrintLine(stderr, text(CliText::SettingsLost).arg(strFile, strOffset, strRead));
        built.bDamaged = true;
        break;
    }
    // Flags add up over the lists: one set by an earlier list stays set even when a later list
    // lacks it.
    list.SetFlags(list.GetFlags() | read.GetFlags());
    // The list's folder is the working one now: its relative paths resolve here.
    for (const CPhotoItem* p = read.GetFirst(); p != nullptr; p = p->GetNext()) {
        // With an error code, a path that cannot be made absolute does not throw; it is then
        // inserted as the list gives it.
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(PathFromUtf8(p->GetFullPath()), error);
        CPhotoItem* pPhoto =
            Append(list, error ? p->GetFullPath() : Utf8FromPath(absolute), nTextLanguage);
        if (pPhoto == nullptr)
            continue;
        pPhoto->SetColor(p->GetColor());
        pPhoto->SetFrame(p->GetFrame());
        pPhoto->SetCaption(p->GetOwnCaption());
    }
    return true;
}

} // namespace

GenerateListReport BuildGenerateList(const QStringList& paths, CPhotoList& list, int nTextLanguage)
{
    GenerateListReport built;
    QStringList absolute;
    // Settled for every path before the first list is opened: with "a/x.pl b.png", b.png would
    // otherwise be looked for in a.
    for (const QString& strPath : paths)
        absolute << QFileInfo(strPath).absoluteFilePath();
    for (const QString& strPath : absolute) {
        const QFileInfo info(strPath);
        // Tested before the suffix, so a folder named "x.pl" is expanded and not opened as a list.
        if (info.isDir()) {
            for (const QString& strPicture :
                 ExpandDroppedPaths({QUrl::fromLocalFile(strPath)}, nullptr))
                Append(list, NativePath(strPicture), nTextLanguage);
        }
        else if (info.suffix().compare(QLatin1String("pl"), Qt::CaseInsensitive) == 0) {
            if (!AppendList(strPath, list, nTextLanguage, built)) {
                // Photos from earlier paths are still in the list here, so the caller must test
                // bRead before using it.
                built.bRead = false;
                return built;
            }
        }
        else
            Append(list, NativePath(strPath), nTextLanguage);
    }
    return built;
}
