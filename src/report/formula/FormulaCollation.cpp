#include "report/formula/FormulaInterpreter.h"
#include "report/formula/FormulaTextCollation.h"

namespace vestrel::report {

namespace {

// The letter a character sorts as (its base letter, folded to lower case) and its accent.
struct SortKey {
    char32_t base;
    char32_t accent;
};

SortKey KeyOf(QChar c)
{
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    const QChar base = decomposed.isEmpty() ? c : decomposed.at(0);
    const char32_t accent = decomposed.size() > 1 ? decomposed.at(1).unicode() : 0;
    return {QChar(base).toCaseFolded().unicode(), accent};
}

} // namespace

// Stand-in for the data layer's collation: case ignored, accents sorted just after their base.
int CompareFormulaText(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    int accentOrder = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const SortKey x = KeyOf(a.at(i));
        const SortKey y = KeyOf(b.at(i));
        if (x.base != y.base)
            return x.base < y.base ? -1 : 1;
        if (accentOrder == 0 && x.accent != y.accent)
            accentOrder = x.accent < y.accent ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return accentOrder;
}

} // namespace vestrel::report

namespace vestrel::report {

QString TextCollationName()
{
    return QStringLiteral("VESTREL_TEXT");
}

} // namespace vestrel::report
