#pragma once

// What every benchmark on the real windows starts with: the headless platform
// unless another is asked for, quiet about what it cannot do, a clock of the
// process's processor time, and the windows.

#include "ErrorReport.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPic.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <memory>

namespace HeadlessBench {

// Call before the application object is made.
inline void usePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on what it cannot do (raise a window...).
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(message));
    });
}

inline double processSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The program's three windows, made as the program makes them, reports
// printed on the standard error; the main window shown.
struct Windows
{
    Windows()
    {
        ErrorReport::setReceiver([](const QString &text) { std::fprintf(stderr, "report: %s\n", qPrintable(text)); });
        // Each window finds those made before it.
        form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        about = std::make_unique<TAboutBox>();
        AboutBox = about.get();
        form1->show();
    }

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TAboutBox> about;
};

} // namespace HeadlessBench
