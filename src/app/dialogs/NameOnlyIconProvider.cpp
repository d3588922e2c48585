/*
 * Looks up a MIME type from the file name's extension alone and turns it into an icon or a
 * description; folders go to the base class.
 */
#include "NameOnlyIconProvider.h"

#include <QMimeDatabase>

namespace {

QMimeType mimeTypeByName(const QFileInfo &info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    if (info.isDir())
        return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
    const QMimeType type = mimeTypeByName(info);
    // The type's own icon is preferred, then its generic one, then Qt's plain file icon.
    const QIcon fallback = QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File));
    return QIcon::fromTheme(type.iconName(), fallback);
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (info.isDir())
        return QFileIconProvider::type(info);
    return mimeTypeByName(info).comment();
}
