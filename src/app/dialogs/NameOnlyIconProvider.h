#pragma once

#include <QFileIconProvider>

// Icons and type names for a file dialog's listing, told from the names
// alone. The usual provider sniffs every listed file's contents on the
// user-interface thread, and reading a special file (those in /proc) can
// block there for good.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
};
