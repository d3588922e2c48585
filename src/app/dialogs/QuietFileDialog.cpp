#include "QuietFileDialog.h"

#include "BoxOwner.h"

#include <QFileSystemModel>
#include <QSignalBlocker>

QuietFileDialog::QuietFileDialog(QWidget *parent, const QString &caption) : QFileDialog(parent, caption)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&m_icons);
    // A file dialog's model would keep watching the folders it has listed,
    // hidden or not, and read a whole folder again at each change in it:
    // every snapshot of a series written there would cost a full re-read, so
    // that the series slows down as it grows. Instead each run lists afresh.
    if (auto *model = findChild<QFileSystemModel *>())
        model->setOption(QFileSystemModel::DontWatchForChanges, true);
    // Its questions ("... already exists") stand above it, as it stands above
    // the windows.
    BoxOwner::keepBoxesAbove(*this);
}

int QuietFileDialog::run()
{
    if (auto *model = findChild<QFileSystemModel *>()) {
        // Leaving the folder and coming back makes the model list it again;
        // the dialog itself never sees it leave.
        const QSignalBlocker quiet(model);
        const QString folder = model->rootPath();
        model->setRootPath(QString());
        model->setRootPath(folder);
    }
    BoxOwner::keepAbove(*this);
    return exec();
}
