/*
 * Builds fonts from the application's font by replacing its families and pixel size; kai()
 * replaces the families again when the windows are in Chinese.
 */
#include "UiFonts.h"

#include "Language.h"

#include <QApplication>

QFont UiFonts::window(int pixelSize)
{
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
    f.setPixelSize(pixelSize);
    return f;
}

QFont UiFonts::kai()
{
    QFont f = window();
    if (Language::current() == Language::Ui::Chinese)
        f.setFamilies({QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW")});
    return f;
}
