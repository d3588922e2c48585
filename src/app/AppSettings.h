#pragma once

#include <QSettings>

// What the windows keep for the next start, in the user's configuration:
// the film options' last values and whether the extended options are open.
namespace AppSettings {

QSettings stored();

// The key under which the extended options' state is kept.
inline constexpr char OptionsShownKey[] = "MainWindow/optionsShown";

bool optionsShown();
void setOptionsShown(bool shown);

} // namespace AppSettings
