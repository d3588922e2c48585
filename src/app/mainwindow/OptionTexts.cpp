#include "OptionTexts.h"

#include "Language.h"
#include "OptionTable.h"

#include <cstring>

namespace {

// Values as wide as any a field is meant to show whole: how wide the panel
// makes the field, a matter of the windows, not of the option.
struct FieldSample
{
    const char *name;
    const char *sample;
};

const FieldSample fieldSamples[] = {
    {"first-step", "99999999"}, {"step-stride", "99999"}, {"trail", "99999"},
    {"color-range", "-1.2345e+06"}, {"dt", "0.0000001"},
};

QString sampleOf(const char *name)
{
    for (const FieldSample &s : fieldSamples) {
        if (std::strcmp(s.name, name) == 0)
            return QString::fromLatin1(s.sample);
    }
    return {};
}

} // namespace

OptionTexts OptionTexts::of(const char *name)
{
    const OptionRow &row = OptionTable::row(QString::fromLatin1(name));
    const bool english = Language::current() == Language::Ui::English;
    return {row.caption(english), row.unitText(english), row.tooltip(english), sampleOf(name)};
}
