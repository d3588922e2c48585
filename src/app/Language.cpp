#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

Language::Ui g_current = Language::Ui::Chinese;

// Loaded translators stay installed until the next choice replaces them.
std::unique_ptr<QTranslator> &ownTranslator()
{
    static std::unique_ptr<QTranslator> t;
    return t;
}

std::unique_ptr<QTranslator> &qtTranslator()
{
    static std::unique_ptr<QTranslator> t;
    return t;
}

void uninstall(std::unique_ptr<QTranslator> &translator)
{
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

bool isPlainLocale(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")
        || name.startsWith(QLatin1String("C."));
}

} // namespace

Language::Ui Language::choose(const QString &requested, const QString &messagesLocale, const QStringList &uiLanguages)
{
    if (requested == QLatin1String("zh"))
        return Ui::Chinese;
    if (requested == QLatin1String("en"))
        return Ui::English;
    // Under the plain locale the windows look as they were designed; the C
    // library itself ignores a list of preferred languages there.
    if (isPlainLocale(messagesLocale))
        return Ui::Chinese;
    const QString first = uiLanguages.isEmpty() ? messagesLocale : uiLanguages.first();
    return QLocale(first).language() == QLocale::Chinese ? Ui::Chinese : Ui::English;
}

Language::Ui Language::chooseFromEnvironment(const QString &requested)
{
    // The variables that decide the messages' locale, in the C library's order.
    QString messages;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        messages = qEnvironmentVariable(name);
        if (!messages.isEmpty())
            break;
    }
    return choose(requested, messages, QLocale::system().uiLanguages());
}

bool Language::install(Ui language)
{
    uninstall(ownTranslator());
    uninstall(qtTranslator());
    g_current = language;
    const QString name = language == Ui::English ? QStringLiteral("en") : QStringLiteral("zh_CN");

    bool complete = true;
    if (language == Ui::English) {
        auto own = std::make_unique<QTranslator>();
        if (own->load(QStringLiteral(":/i18n/vellisk_en.qm"))) {
            QCoreApplication::installTranslator(own.get());
            ownTranslator() = std::move(own);
        } else {
            complete = false;
        }
    }
    // Qt's dialogs and message boxes speak English without a translation.
    if (language == Ui::Chinese) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            qtTranslator() = std::move(qt);
        } else {
            complete = false;
        }
    }
    return complete;
}

Language::Ui Language::current() { return g_current; }
