#include "HeadlessQt.h"

#include <QString>
#include <QtGlobal>

namespace HeadlessQt {

void prepare()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the program's own messages; Qt's remark that a
    // session has no runtime folder (none is used here) is not one of them.
    static const QtMessageHandler qtHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
                qtHandler(type, context, message);
        });
}

} // namespace HeadlessQt
