#include "ui/ShownTexts.h"

#include "ui/DataControl.h"

#include <vector>

namespace vestrel::ui {

void ShownTexts::Show(QWidget *box, const QVariant &stored)
{
    SetBoxText(box, stored.isNull() ? QString() : stored.toString());
    Note(box, stored);
}

void ShownTexts::Note(QWidget *box, const QVariant &stored)
{
    for (Entry &entry : m_entries) {
        if (entry.box == box) {
            entry.shown = BoxText(box);
            entry.stored = stored;
            return;
        }
    }
    m_entries.push_back({box, BoxText(box), stored});
}

void ShownTexts::StoredNow(QWidget *box, const QVariant &stored)
{
    for (Entry &entry : m_entries)
        if (entry.box == box)
            entry.stored = stored;
}

void ShownTexts::ProgramSets(QWidget *box, const QString &text)
{
    const bool untouched = !Changed(box);
    SetBoxText(box, text);
    if (!untouched)
        return;
    for (Entry &entry : m_entries)
        if (entry.box == box)
            entry.shown = BoxText(box);
}

const ShownTexts::Entry *ShownTexts::Find(const QWidget *box) const
{
    for (const Entry &entry : m_entries)
        if (entry.box == box)
            return &entry;
    return nullptr;
}

bool ShownTexts::Changed(const QWidget *box) const
{
    const Entry *entry = Find(box);
    return !entry || TypedOver(entry->shown, BoxText(box));
}

QVariant ShownTexts::Stored(const QWidget *box) const
{
    const Entry *entry = Find(box);
    return entry ? entry->stored : QVariant();
}

std::optional<QVariant> ShownTexts::Written(const QWidget *box, bool emptyIsNull) const
{
    if (!Changed(box))
        return std::nullopt;
    QString text = BoxText(box);
    if (ShowsLines(box))
        text = StoredPlainText(Stored(box).toString(), text);
    if (text.isEmpty() && emptyIsNull)
        return QVariant();
    return QVariant(text);
}

namespace {

// How many characters of a line end stand at `at` in a stored text: CR LF, CR, LF or a Unicode line or
// paragraph separator, each shown by a multi-line box as one line end; 0 when none does.
int LineEndAt(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c == u'\r')
        return at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ? 1 : 0;
}

// The line end a text's lines end with: its first one's (CR LF, LF or CR); CR LF when it has none.
QString LineEndOf(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n")
                                                                  : QStringLiteral("\r");
        if (c == u'\n')
            return QStringLiteral("\n");
    }
    return QStringLiteral("\r\n");
}

} // namespace

QString StoredPlainText(const QString &stored, const QString &shown)
{
    // The stored text as the box showed it, and where each of its characters begins in the stored text.
    QString asShown;
    std::vector<qsizetype> starts;
    asShown.reserve(stored.size());
    starts.reserve(static_cast<std::size_t>(stored.size()));
    for (qsizetype i = 0; i < stored.size();) {
        starts.push_back(i);
        const int lineEnd = LineEndAt(stored, i);
        asShown += lineEnd > 0 ? QChar(u'\n') : stored.at(i);
        i += lineEnd > 0 ? lineEnd : 1;
    }
    // What the box still shows as it was at its start and at its end is kept as stored.
    const qsizetype was = asShown.size();
    const qsizetype now = shown.size();
    qsizetype head = 0;
    while (head < was && head < now && asShown.at(head) == shown.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < was - head && tail < now - head && asShown.at(was - 1 - tail) == shown.at(now - 1 - tail))
        ++tail;
    const auto storedAt = [&](qsizetype k) {
        return k < was ? starts[static_cast<std::size_t>(k)] : stored.size();
    };
    QString typed = shown.mid(head, now - head - tail);
    typed.replace(QChar(u'\n'), LineEndOf(stored));
    return stored.left(storedAt(head)) + typed + stored.mid(storedAt(was - tail));
}

} // namespace vestrel::ui
