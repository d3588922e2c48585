// The windows as a module of their own: the program loads it only to open
// them, so that --render and the other modes start without the widget
// library and the windows' own set-up.

#include "ErrorReport.h"
#include "FileListView.h"
#include "InterruptCleanup.h"
#include "Language.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPic.h"
#include "VelliskError.h"
#include "WindowsEntry.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) int vellisk_run_windows(int argc, char **argv,
                                                                          const QStringList *arguments,
                                                                          const QString *language)
{
    static_assert(std::is_same_v<decltype(vellisk_run_windows), RunWindows>);
    QApplication app(argc, argv);
    // A window closed by a signal (its terminal hung up, a kill) leaves no
    // temporary snapshot, picture or film behind.
    InterruptCleanup::installHandlers();
    // Chosen once: the windows are built in this language.
    Language::install(Language::chooseFromEnvironment(*language));
    try {
        // The title is the main window's caption and every report's caption;
        // it is not the application's display name, which X11 window managers
        // would append to every window title.
        auto form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        auto form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        auto aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();

        form1->show();
        if (QScreen *screen = form1->screen())
            form1->move(screen->availableGeometry().center() - form1->frameGeometry().center() + form1->pos());
        // Files named on the command line ("open with") enter the list as
        // the open command adds them, once the window is up: a large table
        // is read while the windows already answer.
        QTimer::singleShot(0, form1.get(), [form = form1.get(), names = *arguments] {
            ErrorReport::guard([&] { form->takeCommandLineFiles(names); });
        });
        QApplication::exec();
    } catch (const VelliskError &e) {
        ErrorReport::show(e.message());
    } catch (...) {
        ErrorReport::show(QString());
    }
    return 0;
}
