/*
 * Opens the same user store anew on each call; the extended options count as closed until a value
 * is saved.
 */
#include "AppSettings.h"

QSettings AppSettings::stored() { return QSettings(QStringLiteral("Vellisk"), QStringLiteral("Vellisk")); }

bool AppSettings::optionsShown() { return stored().value(QLatin1String(OptionsShownKey), false).toBool(); }

void AppSettings::setOptionsShown(bool shown) { stored().setValue(QLatin1String(OptionsShownKey), shown); }
