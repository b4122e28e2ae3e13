#include "ui/TypingLimit.h"

#include "ui/DataControl.h"
#include "ui/MessageBoxService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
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

int TypingLimitOf(const QWidget *box)
{
    const auto *line = qobject_cast<const QLineEdit *>(box);
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        line = combo->lineEdit();
    return line ? TypingLimit(line) : 0;
}

bool FitsTypingLimit(const QWidget *box, const QString &text)
{
    const int limit = TypingLimitOf(box);
    return limit <= 0 || text.size() <= limit;
}

bool OfferText(QWidget *box, const QString &text)
{
    if (!box || !FitsTypingLimit(box, text))
        return false;
    SetBoxText(box, text);
    return true;
}

namespace {

QString CaptionText(const QLabel *label)
{
    QString text = label->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// A caption is a label the form made for its words: data labels (an ID, a spouse's name shown) carry
// object names, captions none. One the form hid is not in sight (a window not yet shown hides none).
bool IsCaption(const QLabel *label, const QWidget *box)
{
    const bool hidden = label->isHidden() && label->testAttribute(Qt::WA_WState_ExplicitShowHide);
    return label != box && label->objectName().isEmpty() && !hidden && !CaptionText(label).isEmpty();
}

} // namespace

QString BoxLabel(const QWidget *box)
{
    if (!box)
        return QString();
    const QWidget *parent = box->parentWidget();
    if (!parent)
        return QString();
    const QWidget *window = box->window();
    for (const QLabel *label : window->findChildren<const QLabel *>()) {
        if (label->buddy() == box)
            return CaptionText(label);
    }
    const QRect at = box->geometry();
    const QLabel *beside = nullptr;
    const QLabel *above = nullptr;
    for (const QLabel *label : parent->findChildren<const QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!IsCaption(label, box))
            continue;
        const QRect r = label->geometry();
        const int middle = r.center().y();
        // On the box's row and ending before it: the nearest wins.
        if (middle >= at.top() && middle <= at.bottom() && r.left() < at.left() &&
            r.right() <= at.left() + at.height() / 2) {
            if (!beside || r.right() > beside->geometry().right())
                beside = label;
            continue;
        }
        // Just above the box and starting over it.
        if (r.bottom() <= at.top() + 2 && r.bottom() >= at.top() - at.height() && r.left() >= at.left() - 4 &&
            r.left() < at.right()) {
            if (!above || r.bottom() > above->geometry().bottom())
                above = label;
        }
    }
    if (beside)
        return CaptionText(beside);
    if (above)
        return CaptionText(above);
    return QString();
}

QString TooLongLine(const QString &box, int size, int length)
{
    return QStringLiteral("%1 holds at most %2 characters; what it shows has %3.")
        .arg(box)
        .arg(size)
        .arg(length);
}

QString OverfilledText(const std::vector<QWidget *> &boxes)
{
    QStringList lines;
    for (const QWidget *box : boxes) {
        const QString text = BoxText(box);
        if (!box || FitsTypingLimit(box, text))
            continue;
        QString label = BoxLabel(box);
        if (label.isEmpty())
            label = box->objectName();
        lines << TooLongLine(label, TypingLimitOf(box), int(text.size()));
    }
    if (lines.isEmpty())
        return QString();
    return lines.size() == 1 ? lines.front() + QStringLiteral(" Shorten it before you accept the record.")
                             : lines.join(QLatin1Char('\n')) +
                                   QStringLiteral("\nShorten them before you accept the record.");
}

bool TellOverfilled(MessageBoxes &messages, const std::vector<QWidget *> &boxes)
{
    const QString text = OverfilledText(boxes);
    if (text.isEmpty())
        return false;
    messages.Show(text, QStringLiteral("Longer Than Its Box"), MsgIcon::Exclamation);
    return true;
}

} // namespace vestrel::ui
