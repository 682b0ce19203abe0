#include "main/GenerateList.h"

#include "io/Utf8Path.h"
#include "main/CommandLineTexts.h"
#include "main/Commands.h"
#include "model/PhotoList.h"
#include "picture/DroppedPaths.h"

#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

CPhotoItem* Append(CPhotoList& list, const std::string& strPath, int nTextLanguage)
{
    CPhotoItem* pPhoto = list.Insert(strPath, nullptr);
    if (pPhoto == nullptr)
        PrintLine(stderr, CliString(nTextLanguage, CliText::PhotoLeftOut)
                              .arg(QString::fromStdString(strPath),
                                   CliString(nTextLanguage, CliText::PathTooLong)));
    return pPhoto;
}

bool AppendList(const QString& strPath, CPhotoList& list, int nTextLanguage)
{
    CPhotoList read;
    bool bSettingsLost = false;
    if (!read.Open(NativePath(strPath), false, &bSettingsLost)) {
        PrintLine(stderr, CliString(nTextLanguage, CliText::ListCannotBeRead).arg(strPath));
        return false;
    }
    if (bSettingsLost)
        PrintLine(stderr, CliString(nTextLanguage, CliText::SettingsLost).arg(strPath));
    list.SetFlags(list.GetFlags() | read.GetFlags());
    // The list's folder is the working one now: its relative paths resolve here.
    for (const CPhotoItem* p = read.GetFirst(); p != nullptr; p = p->GetNext()) {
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

bool BuildGenerateList(const QStringList& paths, CPhotoList& list, int nTextLanguage)
{
    QStringList absolute;
    for (const QString& strPath : paths)
        absolute << QFileInfo(strPath).absoluteFilePath();
    for (const QString& strPath : absolute) {
        const QFileInfo info(strPath);
        if (info.isDir()) {
            for (const QString& strPicture :
                 ExpandDroppedPaths({QUrl::fromLocalFile(strPath)}, nullptr))
                Append(list, NativePath(strPicture), nTextLanguage);
        }
        else if (info.suffix().compare(QLatin1String("pl"), Qt::CaseInsensitive) == 0) {
            if (!AppendList(strPath, list, nTextLanguage))
                return false;
        }
        else
            Append(list, NativePath(strPath), nTextLanguage);
    }
    return true;
}
