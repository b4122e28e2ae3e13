#include "ui/ShownTexts.h"

#include "ui/DataControl.h"

#include <QPlainTextEdit>
#include <QTextDocument>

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
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        text = StoredPlainText(plain, Stored(box).toString());
    if (text.isEmpty() && emptyIsNull)
        return QVariant();
    return QVariant(text);
}

QString StoredPlainText(const QPlainTextEdit *box, const QString &stored)
{
    // The raw text keeps no-break spaces; its paragraphs end in the Unicode separator.
    QString text = box->document()->toRawText();
    const QString lineEnd =
        stored.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    text.replace(QChar::ParagraphSeparator, lineEnd);
    text.replace(QChar::LineSeparator, lineEnd);
    return text;
}

} // namespace vestrel::ui
