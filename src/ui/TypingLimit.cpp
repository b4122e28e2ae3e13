#include "ui/TypingLimit.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace vestrel::ui {

namespace {

// The limit as the box's validator: Qt validates every change but undoes only the user's (setText is never
// undone), so the program's text stays whole. A change made while the box keeps no undo history is the
// program's: setText clears the history, and every edit of the user adds to it.
class Limit : public QValidator
{
public:
    Limit(QLineEdit *box, int limit) : QValidator(box), m_box(box), m_limit(limit), m_last(box->text())
    {
        setObjectName(QStringLiteral("TypingLimit"));
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { m_last = text; });
    }

    int Value() const { return m_limit; }
    void SetValue(int limit) { m_limit = limit; }

    State validate(QString &text, int &pos) const override
    {
        // The text this limit cut a paste to, set back by the box.
        if (m_cutTo && text == *m_cutTo) {
            m_cutTo.reset();
            return Acceptable;
        }
        if (!m_box->isUndoAvailable()) {
            // Set by the program: whole, and shown from its start.
            pos = 0;
            return Acceptable;
        }
        // Typing never makes the text longer than the limit, or than the program's longer value.
        const auto bound = std::max<qsizetype>(m_limit, m_last.size());
        const qsizetype excess = text.size() - bound;
        if (excess <= 0)
            return Acceptable;
        // What changed lies between what the text kept at its start and at its end.
        qsizetype head = 0;
        while (head < m_last.size() && head < text.size() && m_last[head] == text[head])
            ++head;
        qsizetype tail = 0;
        while (tail < m_last.size() - head && tail < text.size() - head &&
               m_last[m_last.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        const qsizetype put = text.size() - head - tail;
        // Nothing of a key or paste fits: the box undoes it as it came, without a change. An undo (a redo
        // is then at hand) cannot be undone by the box, so it is cut like a paste.
        if (put <= excess && !m_box->isRedoAvailable())
            return Invalid;
        // A paste keeps what fits of its start.
        const qsizetype cut = text.size() - tail - excess;
        text.remove(cut, excess);
        pos = static_cast<int>(std::min<qsizetype>(pos, cut));
        m_cutTo = text;
        return Acceptable;
    }

private:
    QLineEdit *m_box;
    int m_limit;
    QString m_last; // the box's text before the change being validated
    mutable std::optional<QString> m_cutTo;
};

const Limit *LimitOf(const QLineEdit *box)
{
    return box ? dynamic_cast<const Limit *>(box->validator()) : nullptr;
}

} // namespace

void SetTypingLimit(QLineEdit *box, int limit)
{
    if (!box)
        return;
    for (QObject *child : box->children()) {
        if (auto *own = dynamic_cast<Limit *>(child)) {
            own->SetValue(limit);
            return;
        }
    }
    Q_ASSERT(!box->validator());
    box->setValidator(new Limit(box, limit));
}

int TypingLimit(const QLineEdit *box)
{
    const Limit *own = LimitOf(box);
    return own ? own->Value() : box->maxLength();
}

} // namespace vestrel::ui
