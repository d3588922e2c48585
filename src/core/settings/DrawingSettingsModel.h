#pragma once

#include "DrawingSettings.h"

#include <QObject>

// A drawing's settings that tell when one of them changes, for whatever
// shows or edits them (a panel bound to them, a scripting interface). One
// signal for all: the option's name says which.
class DrawingSettingsModel : public QObject
{
    Q_OBJECT

public:
    explicit DrawingSettingsModel(QObject *parent = nullptr);

    const DrawingSettings &settings() const { return m_settings; }
    // Checked as DrawingSettings::set; `changed` only when the value did.
    void set(const QString &name, const QString &value);
    void clear(const QString &name);
    // A field's text, unchecked, as DrawingSettings::setText.
    void setText(const QString &name, const QString &text);
    // All of them at once: `changed` for each option whose text differs.
    void assign(const DrawingSettings &settings);

signals:
    void changed(const QString &name);

private:
    DrawingSettings m_settings;
};
