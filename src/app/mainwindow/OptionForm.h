#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The rows of a group of the extended options panel: a caption, the field
// (and what stands beside it), its unit, each with the option's tooltip
// (OptionTexts). Each field is marked as showing its option, for the
// bindings to the drawing's settings (FieldBindings). A field with a sample value is made as wide as the sample
// needs and no wider; one without takes what its row leaves.
class OptionForm
{
public:
    explicit OptionForm(QWidget *group);

    // The row of the option `name`: its caption label, returned, then the
    // field and, after it, what stands `beside` it.
    QLabel *addField(const char *name, QWidget *field, std::initializer_list<QWidget *> beside = {});
    // A range: the two ends, a dash between them.
    QLabel *addRange(const char *name, QLineEdit *low, QLineEdit *high);
    // Check boxes side by side in one row, each captioned by its option.
    void addChecks(std::initializer_list<std::pair<const char *, QCheckBox *>> boxes);

    // The width a line edit needs to show `sample` whole, frame included.
    static int widthFor(const QLineEdit *field, const QString &sample);

private:
    void fit(QWidget *field, const QString &sample, const QString &tip);

    QWidget *m_group;
    QFormLayout *m_form;
};
