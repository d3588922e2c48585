#pragma once

#include <QString>
#include <QStringList>

// The language of the windows, chosen once at start-up. The captions are
// written in Chinese; English comes from the embedded translation, and Qt's
// own dialogs follow with Qt's translations for the same language.
class Language
{
public:
    enum class Ui { Chinese, English };

    // The choice: the one asked for ("en" or "zh", empty when none is);
    // otherwise Chinese under the C or POSIX locale (the locale that governs
    // messages) or when the first user-interface language is Chinese, English
    // in any other case.
    static Ui choose(const QString &requested, const QString &messagesLocale, const QStringList &uiLanguages);

    // The same choice from this process's environment.
    static Ui chooseFromEnvironment(const QString &requested);

    // Loads the translations for the language (none is needed for the
    // captions in Chinese) and makes it the current one. Windows built
    // afterwards speak it. Returns false when Qt's own translation for it
    // could not be found; the program's captions are still in place then.
    static bool install(Ui language);

    static Ui current();

private:
    Language() = delete;
};
