#include "NameOrder.h"

#include <algorithm>
#include <vector>

namespace NameOrder {

namespace {

bool ignored(char32_t c) { return c == U'-' || c == U'\''; }

bool isUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }

bool isLower(char32_t c) { return c >= U'a' && c <= U'z'; }

// The weight of a character in the first comparison: its class, then its
// place in the class (upper-case letters weigh as lower-case ones).
std::pair<int, char32_t> weight(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return {1, c};
    if (isUpper(c))
        return {2, c - U'A' + U'a'};
    if (isLower(c))
        return {2, c};
    if (c < 0x80)
        return {0, c};
    return {3, c};
}

// The characters that take part in the first two comparisons, and how many
// were left out.
struct Letters
{
    std::u32string kept;
    int leftOut = 0;
};

Letters lettersOf(const QString &name)
{
    Letters letters;
    const QList<uint> codes = name.toUcs4();
    letters.kept.reserve(std::size_t(codes.size()));
    for (const uint code : codes) {
        const auto c = char32_t(code);
        if (ignored(c))
            ++letters.leftOut;
        else
            letters.kept.push_back(c);
    }
    return letters;
}

int sign(long long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

namespace {

int compareLetters(const Letters &la, const Letters &lb, const QString &a, const QString &b)
{
    const std::size_t n = std::min(la.kept.size(), lb.kept.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto wa = weight(la.kept[i]);
        const auto wb = weight(lb.kept[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (la.kept.size() != lb.kept.size())
        return la.kept.size() < lb.kept.size() ? -1 : 1;
    // Same letters: the first difference in case decides, lower case first.
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t ca = la.kept[i];
        const char32_t cb = lb.kept[i];
        if (ca != cb)
            return isLower(ca) && isUpper(cb) ? -1 : 1;
    }
    if (la.leftOut != lb.leftOut)
        return sign(la.leftOut - lb.leftOut);
    return sign(a.compare(b));
}

} // namespace

int compare(const QString &a, const QString &b) { return compareLetters(lettersOf(a), lettersOf(b), a, b); }

void sort(QStringList &names)
{
    // Each name's letters are worked out once, not at every comparison.
    struct Keyed
    {
        Letters letters;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (QString &name : names)
        keyed.push_back({lettersOf(name), std::move(name)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return compareLetters(a.letters, b.letters, a.name, b.name) < 0;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[std::size_t(i)].name);
}

} // namespace NameOrder
