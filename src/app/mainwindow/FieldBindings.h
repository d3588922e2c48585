#pragma once

#include "OptionRow.h"

#include <QList>
#include <QObject>
#include <QString>

#include <vector>

class DrawingSettingsModel;
class QWidget;

// The fields under one window part bound to a drawing's settings, one
// binding per row of the option table: a field tells which option it shows
// by being marked with the option's name. The model takes the fields' texts
// as they are when bound and at each edit, unchecked (whoever draws converts
// them when it reads them); a field shows the model's value when the model
// changes otherwise (a preset). A line edit, a pair of them ("A:B"), a combo
// box or a check box (a flag) can be bound.
class FieldBindings
{
public:
    // Marks `field` as showing the option `name`; the two ends of a pair
    // are parts 0 and 1.
    static void mark(QWidget *field, const char *name, int part = 0);

    // Where a line edit's cursor stands after a text is written into it:
    // at its start for fields narrower than their values, which would show
    // the end (PanelWidgets::setText), at its end as typed otherwise.
    enum class Cursor { AtStart, AtEnd };

    // Binds every marked field under `root`, in the order the fields were
    // marked: the order a preset writes them back. The model and the
    // fields outlive the bindings.
    FieldBindings(QWidget *root, DrawingSettingsModel &model, Cursor cursor);

    // The options bound, in the table's order.
    QStringList names() const;
    bool binds(const QString &name) const;
    // The rows of `preset` back to their defaults in the model, each shown
    // in its field from its start.
    void restoreDefaults(OptionRow::Preset preset);
    // The line edits of `preset`'s rows locked against typing, or unlocked.
    void lock(OptionRow::Preset preset, bool locked);

private:
    struct Binding
    {
        const OptionRow *row;
        QList<QWidget *> fields; // by part
    };

    void take(const Binding &b);
    void write(QWidget *field, const QString &text) const;
    void show(const Binding &b, bool always);
    static QString fieldText(const Binding &b);

    DrawingSettingsModel &m_model;
    Cursor m_cursor;
    std::vector<Binding> m_bindings;
    // The bindings' connections end with them, whatever outlives them.
    QObject m_context;
};
