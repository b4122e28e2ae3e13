#include "db/TextCollation.h"

#include <QString>
#include <QVarLengthArray>

#include "db/detail/SqliteApi.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vestrel::db {

namespace {

// Weight classes, in sort order.
enum : std::uint32_t { Blank = 0, Punctuation = 1, Digit = 2, Letter = 3 };

// One character's place in the order: the primary weight (class and base value) decides first over the
// whole text; the secondary weight (the accent, 0 for none) only breaks ties. Case never counts.
struct Weight
{
    std::uint32_t primary = 0;
    std::uint32_t secondary = 0;
    // A second primary weight for letters that stand for two (ß, æ, œ), else 0.
    std::uint32_t expansion = 0;
};

constexpr std::uint32_t Primary(std::uint32_t cls, std::uint32_t value)
{
    return (cls << 24) | value;
}

char16_t StripAccents(char16_t c)
{
    QChar ch(c);
    while (ch.decompositionTag() == QChar::Canonical) {
        const QString parts = ch.decomposition();
        if (parts.isEmpty() || parts[0] == ch)
            break;
        ch = parts[0];
    }
    switch (ch.toCaseFolded().unicode()) {
    case u'ø':
        return u'o';
    case u'đ':
        return u'd';
    case u'ł':
        return u'l';
    case u'ħ':
        return u'h';
    case u'ı':
        return u'i';
    default:
        return ch.toCaseFolded().unicode();
    }
}

Weight ComputeWeight(char16_t c)
{
    const QChar ch(c);
    Weight w;
    if (c == u' ' || ch.isSpace())
        w.primary = Primary(Blank, c == u' ' ? 0 : c);
    else if (ch.isDigit())
        w.primary = Primary(Digit, static_cast<std::uint32_t>(ch.digitValue()));
    else if (ch.isLetter() || ch.isMark()) {
        const QChar folded = ch.toCaseFolded();
        switch (folded.unicode()) {
        case u'ß':
            w.primary = w.expansion = Primary(Letter, u's');
            w.secondary = c;
            return w;
        case u'æ':
            w.primary = Primary(Letter, u'a');
            w.expansion = Primary(Letter, u'e');
            w.secondary = u'æ';
            return w;
        case u'œ':
            w.primary = Primary(Letter, u'o');
            w.expansion = Primary(Letter, u'e');
            w.secondary = u'œ';
            return w;
        default:
            break;
        }
        const char16_t base = StripAccents(c);
        w.primary = Primary(Letter, base);
        if (base != folded.unicode())
            w.secondary = folded.unicode();
    } else {
        w.primary = Primary(Punctuation, c);
    }
    return w;
}

// Weights of the common characters, worked out once.
constexpr char16_t TableSize = 0x3000;

const std::array<Weight, TableSize> &WeightTable()
{
    static const std::array<Weight, TableSize> table = [] {
        std::array<Weight, TableSize> t{};
        for (char16_t c = 0; c < TableSize; ++c)
            t[c] = ComputeWeight(c);
        return t;
    }();
    return table;
}

Weight WeightOf(char16_t c)
{
    if (c < TableSize)
        return WeightTable()[c];
    return ComputeWeight(c);
}

bool IsCombiningMark(char16_t c)
{
    return QChar(c).category() == QChar::Mark_NonSpacing;
}

struct Key
{
    QVarLengthArray<std::uint32_t, 64> primary;
    QVarLengthArray<std::uint32_t, 64> secondary;
};

void BuildKey(QStringView text, Key &key)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (IsCombiningMark(c) && !key.secondary.isEmpty()) {
            // A separate accent belongs to the letter before it.
            key.secondary.back() = key.secondary.back() * 31 + c;
            continue;
        }
        const Weight w = WeightOf(c);
        key.primary.append(w.primary);
        key.secondary.append(w.secondary);
        if (w.expansion) {
            key.primary.append(w.expansion);
            key.secondary.append(w.secondary);
        }
    }
}

template <typename Array> int CompareArrays(const Array &a, const Array &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Plain ASCII needs no accent level: one pass on the primary weights.
std::uint32_t AsciiPrimary(unsigned char c)
{
    static const std::array<std::uint32_t, 128> table = [] {
        std::array<std::uint32_t, 128> t{};
        for (char16_t ch = 0; ch < 128; ++ch)
            t[ch] = ComputeWeight(ch).primary;
        return t;
    }();
    return table[c];
}

// Characters are bytes of UTF-8 or UTF-16 code units; all below 0x80.
template <typename Char> int CompareAscii(const Char *a, qsizetype aLength, const Char *b, qsizetype bLength)
{
    const qsizetype n = std::min(aLength, bLength);
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const std::uint32_t wa = AsciiPrimary(static_cast<unsigned char>(a[i]));
        const std::uint32_t wb = AsciiPrimary(static_cast<unsigned char>(b[i]));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

template <typename Char> bool IsAscii(const Char *s, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (static_cast<std::uint32_t>(s[i]) >= 0x80)
            return false;
    }
    return true;
}

// No C++ exception may cross SQLite's C frames, and a collation has no way to report one. The only one the
// comparison can meet is running out of memory; any other answer than the true order would put an index out
// of order for good, so such a failure ends the program here (noexcept) instead. What the statement wrote is
// then still in the file's rollback journal, and SQLite rolls it back when the file is opened again.
int SqliteCompare(void *, int aLength, const void *a, int bLength, const void *b) noexcept
{
    return CompareTextUtf8(static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

} // namespace

int CompareText(QStringView a, QStringView b)
{
    if (IsAscii(a.utf16(), a.size()) && IsAscii(b.utf16(), b.size()))
        return CompareAscii(a.utf16(), a.size(), b.utf16(), b.size());
    Key ka;
    Key kb;
    BuildKey(a, ka);
    BuildKey(b, kb);
    if (const int primary = CompareArrays(ka.primary, kb.primary))
        return primary;
    return CompareArrays(ka.secondary, kb.secondary);
}

int CompareTextUtf8(const char *a, int aLength, const char *b, int bLength)
{
    if (IsAscii(a, aLength) && IsAscii(b, bLength))
        return CompareAscii(a, aLength, b, bLength);
    const QString sa = QString::fromUtf8(a, aLength);
    const QString sb = QString::fromUtf8(b, bLength);
    return CompareText(sa, sb);
}

void RegisterTextCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, TextCollationName, SQLITE_UTF8, nullptr, &SqliteCompare, nullptr);
}

} // namespace vestrel::db
