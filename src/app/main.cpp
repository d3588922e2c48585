#include "AppInfo.h"
#include "ErrorReport.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPic.h"
#include "VelliskError.h"

#include <QApplication>
#include <QScreen>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
        QApplication::exec();
    } catch (const VelliskError &e) {
        ErrorReport::show(e.message());
    } catch (...) {
        ErrorReport::show(QString());
    }
    return 0;
}
