/*
 * Forwards each edit to the settings held and emits `changed` for each option altered, after
 * storing it.
 */
#include "DrawingSettingsModel.h"

#include "OptionTable.h"

DrawingSettingsModel::DrawingSettingsModel(QObject *parent) : QObject(parent) {}

void DrawingSettingsModel::set(const QString &name, const QString &value)
{
    if (m_settings.set(name, value))
        emit changed(name);
}

void DrawingSettingsModel::clear(const QString &name)
{
    if (m_settings.clear(name))
        emit changed(name);
}

void DrawingSettingsModel::setText(const QString &name, const QString &text)
{
    if (m_settings.setText(name, text))
        emit changed(name);
}

void DrawingSettingsModel::assign(const DrawingSettings &settings)
{
    // All are stored before the first signal, so the first slot called already reads the new
    // values.
    const DrawingSettings old = std::exchange(m_settings, settings);
    for (const OptionRow &row : OptionTable::rows()) {
        // Given with the default's text differs from not given, though the text is the same.
        if (row.drawing && (old.isGiven(row.optionName()) != settings.isGiven(row.optionName())
                            || old.text(row.optionName()) != settings.text(row.optionName())))
            emit changed(row.optionName());
    }
}
