/*
 * Binds marked widgets to rows of the option table and keeps both sides equal. mark() leaves its
 * notes as dynamic properties, so fields must be marked before the constructor searches for them.
 * From then on an edit travels through take() into the model, and the model's changed signal comes
 * back through show(), which ends the round trip when the field already shows the text. Pairs of
 * line edits travel as one text joined by the separator.
 */
#include "FieldBindings.h"

#include "DrawingSettingsModel.h"
#include "ErrorReport.h"
#include "FieldLock.h"
#include "OptionTable.h"
#include "PanelWidgets.h"
#include "VelliskError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr const char *OptionProperty = "option";
constexpr const char *PartProperty = "optionPart";
constexpr const char *OrderProperty = "optionOrder";
// The two ends of a pair, as the command line writes it.
constexpr QChar PairSeparator = QLatin1Char(':');

} // namespace

void FieldBindings::mark(QWidget *field, const char *name, int part)
{
    field->setProperty(OptionProperty, QString::fromLatin1(name));
    field->setProperty(PartProperty, part);
    // The counter is shared by every panel in the process; only the relative order of the numbers
    // matters. Marking a field a second time moves it to the end.
    static int marked = 0;
    field->setProperty(OrderProperty, ++marked);
}

FieldBindings::FieldBindings(QWidget *root, DrawingSettingsModel &model, Cursor cursor)
    : m_model(model), m_cursor(cursor)
{
    const QList<QWidget *> marked = root->findChildren<QWidget *>();
    for (const OptionRow &row : OptionTable::rows()) {
        Binding b{&row, {}};
        for (QWidget *w : marked) {
            if (w->property(OptionProperty).toString() == row.optionName())
                b.fields.append(w);
        }
        // A row with no marked field under this root gets no binding, so its value in the model is
        // left alone here.
        if (b.fields.isEmpty())
            continue;
        // fieldText() and show() take fields[0] as the first end and fields[1] as the second,
        // whatever order the widgets were created in.
        std::sort(b.fields.begin(), b.fields.end(), [](const QWidget *a, const QWidget *c) {
            return a->property(PartProperty).toInt() < c->property(PartProperty).toInt();
        });
        const bool edits = std::all_of(b.fields.begin(), b.fields.end(),
                                       [](const QWidget *w) { return qobject_cast<const QLineEdit *>(w); });
        const bool single = b.fields.size() == 1
                            && (qobject_cast<QComboBox *>(b.fields[0]) || qobject_cast<QCheckBox *>(b.fields[0]));
        // Admits one or two line edits, or a single combo or check box. The static casts to
        // QLineEdit further down rely on this: three edits, or an edit beside a combo box, must
        // not get past it.
        if (!(edits && b.fields.size() <= 2) && !single)
            throw VelliskError(QStringLiteral("--%1 is shown by fields that cannot show it").arg(row.optionName()));
        if (qobject_cast<QCheckBox *>(b.fields[0]) && row.type != OptionRow::Type::Flag)
            throw VelliskError(QStringLiteral("--%1 is no flag, but a check box shows it").arg(row.optionName()));
        m_bindings.push_back(b);
    }
    std::stable_sort(m_bindings.begin(), m_bindings.end(), [](const Binding &a, const Binding &c) {
        return a.fields[0]->property(OrderProperty).toInt() < c.fields[0]->property(OrderProperty).toInt();
    });
    for (const Binding &b : m_bindings) {
        // The fields' starting contents go into the model before the model's signal is connected
        // below, so these first writes do not come back through show().
        take(b);
        // The binding is captured by value, so the slot does not depend on where the vector keeps
        // its elements.
        const auto taken = [this, b] { take(b); };
        for (QWidget *w : b.fields) {
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                ErrorReport::connect(edit, &QLineEdit::textChanged, &m_context, taken);
            else if (auto *box = qobject_cast<QComboBox *>(w))
                ErrorReport::connect(box, &QComboBox::currentTextChanged, &m_context, taken);
            else if (auto *check = qobject_cast<QCheckBox *>(w))
                ErrorReport::connect(check, &QCheckBox::toggled, &m_context, taken);
        }
    }
    ErrorReport::connect(&m_model, &DrawingSettingsModel::changed, &m_context, [this](const QString &name) {
        for (const Binding &b : m_bindings) {
            if (b.row->optionName() == name)
                show(b, false);
        }
    });
}

QStringList FieldBindings::names() const
{
    QStringList n;
    for (const Binding &b : m_bindings)
        n << b.row->optionName();
    return n;
}

bool FieldBindings::binds(const QString &name) const { return names().contains(name); }

QString FieldBindings::fieldText(const Binding &b)
{
    if (auto *box = qobject_cast<QComboBox *>(b.fields[0]))
        return box->currentText();
    // Neither a check box, which take() handles itself, nor a combo box arrives here, so the
    // fields are line edits. A pair with one empty end keeps its separator: "3" and "" give "3:",
    // "" and "7" give ":7".
    const QString first = static_cast<QLineEdit *>(b.fields[0])->text();
    if (b.fields.size() == 1)
        return first;
    const QString second = static_cast<QLineEdit *>(b.fields[1])->text();
    // Both ends empty: the option is not given.
    return first.isEmpty() && second.isEmpty() ? QString() : first + PairSeparator + second;
}

void FieldBindings::take(const Binding &b)
{
    const QString name = b.row->optionName();
    if (auto *check = qobject_cast<QCheckBox *>(b.fields[0])) {
        // A flag has no text of its own: on is the name set with an empty value, off is the name
        // cleared.
        if (check->isChecked())
            m_model.set(name, QString());
        else
            m_model.clear(name);
        return;
    }
    m_model.setText(name, fieldText(b));
}

// Only a value the fields do not show yet is written: the model's change
// that an edit made leaves the field, its cursor and its undo alone.
void FieldBindings::show(const Binding &b, bool always)
{
    const DrawingSettings &s = m_model.settings();
    const QString name = b.row->optionName();
    if (auto *check = qobject_cast<QCheckBox *>(b.fields[0])) {
        check->setChecked(s.isOn(name));
        return;
    }
    const QString text = s.text(name);
    if (!always && text == fieldText(b))
        return;
    if (auto *box = qobject_cast<QComboBox *>(b.fields[0])) {
        // A value the box does not offer leaves it as it is, and the model
        // holds what it shows.
        box->setCurrentText(text);
        // A box that did not change sends no signal, so the model has to be told here.
        take(b);
        return;
    }
    if (b.fields.size() == 1) {
        write(b.fields[0], text);
        return;
    }
    // The first end keeps whatever a separator was pasted into it.
    const qsizetype at = text.lastIndexOf(PairSeparator);
    // The split is at the last separator: "1:2:3" becomes "1:2" and "3", while "5" fills the first
    // end and empties the second. Going from "1:2" to "5:6", the signal of the first write can put
    // "5:2" into the model; the second write still has its "6" because `text` is a local copy.
    write(b.fields[0], at < 0 ? text : text.left(at));
    write(b.fields[1], at < 0 ? QString() : text.mid(at + 1));
}

void FieldBindings::write(QWidget *field, const QString &text) const
{
    auto *edit = static_cast<QLineEdit *>(field);
    if (m_cursor == Cursor::AtStart)
        PanelWidgets::setText(edit, text);
    else
        edit->setText(text);
}

void FieldBindings::restoreDefaults(OptionRow::Preset preset)
{
    for (const Binding &b : m_bindings) {
        if (b.row->preset != preset)
            continue;
        m_model.clear(b.row->optionName());
        // Written even when the text is already right, so that a line edit's cursor is placed
        // anew.
        show(b, true);
    }
}

void FieldBindings::lock(OptionRow::Preset preset, bool locked)
{
    for (const Binding &b : m_bindings) {
        if (b.row->preset != preset)
            continue;
        for (QWidget *w : b.fields) {
            // Combo and check boxes are passed over and keep their enabled state; whoever owns
            // them has to disable them.
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                FieldLock::setLocked(edit, locked);
        }
    }
}
