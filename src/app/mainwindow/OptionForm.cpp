#include "OptionForm.h"

#include "FieldBindings.h"
#include "OptionTexts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

OptionForm::OptionForm(QWidget *group) : m_group(group), m_form(new QFormLayout(group))
{
    // The same look under every style: captions at the left, fields at
    // their own widths, the free text fields taking the rest.
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_form->setRowWrapPolicy(QFormLayout::DontWrapRows);
}

int OptionForm::widthFor(const QLineEdit *field, const QString &sample)
{
    // As QLineEdit::sizeHint measures its text, for this text.
    constexpr int InnerMargin = 2; // QLineEdit's own margin either side of the text
    const QMargins text = field->textMargins();
    const QMargins contents = field->contentsMargins();
    const int width = field->fontMetrics().horizontalAdvance(sample) + 2 * InnerMargin + text.left() + text.right()
                      + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, field->height()), field).width();
}

void OptionForm::fit(QWidget *field, const QString &sample, const QString &tip)
{
    field->setToolTip(tip);
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit)
        return;
    // Kept with the field: what it is sized for.
    edit->setProperty("sample", sample);
    if (sample.isEmpty())
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        edit->setFixedWidth(widthFor(edit, sample));
}

QLabel *OptionForm::addField(const char *name, QWidget *field, std::initializer_list<QWidget *> beside)
{
    const OptionTexts texts = OptionTexts::of(name);
    if (field->property("option").isNull())
        FieldBindings::mark(field, name);
    auto *caption = new QLabel(texts.caption, m_group);
    caption->setToolTip(texts.tip);
    caption->setBuddy(field);
    fit(field, texts.sample, texts.tip);
    // A free text takes the row; any other field its own width, the rest
    // of the row left free.
    auto *edit = qobject_cast<QLineEdit *>(field);
    const bool takesTheRow = edit && texts.sample.isEmpty();
    auto *row = new QHBoxLayout;
    row->addWidget(field, takesTheRow ? 1 : 0);
    for (QWidget *w : beside)
        row->addWidget(w);
    if (!texts.unit.isEmpty()) {
        auto *unit = new QLabel(texts.unit, m_group);
        unit->setToolTip(texts.tip);
        row->addWidget(unit);
    }
    if (!takesTheRow)
        row->addStretch(1);
    m_form->addRow(caption, row);
    return caption;
}

QLabel *OptionForm::addRange(const char *name, QLineEdit *low, QLineEdit *high)
{
    const OptionTexts texts = OptionTexts::of(name);
    fit(high, texts.sample, texts.tip);
    FieldBindings::mark(low, name, 0);
    FieldBindings::mark(high, name, 1);
    return addField(name, low, {new QLabel(QStringLiteral("–"), m_group), high});
}

void OptionForm::addChecks(std::initializer_list<std::pair<const char *, QCheckBox *>> boxes)
{
    auto *row = new QHBoxLayout;
    for (const auto &[name, box] : boxes) {
        const OptionTexts texts = OptionTexts::of(name);
        FieldBindings::mark(box, name);
        box->setText(texts.caption);
        box->setToolTip(texts.tip);
        row->addWidget(box);
    }
    row->addStretch(1);
    m_form->addRow(row);
}
