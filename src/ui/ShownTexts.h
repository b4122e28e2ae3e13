#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

class QPlainTextEdit;

namespace vestrel::ui {

// What each box of a window showed when the window filled it from a stored value, for a window that writes
// its boxes itself at Accept, Close or OK (bound boxes have the data control for this). A box is written only
// when its text differs from what it showed, so a window accepted or closed with nothing typed writes
// nothing: a Null shown as an empty box stays Null, and a text the box cannot show as stored (CR LF, a
// no-break space) is kept as it was read.
class ShownTexts
{
public:
    // Fills the box with the stored value (Null as an empty box) and notes what it shows.
    void Show(QWidget *box, const QVariant &stored);
    // Notes what the box shows now as shown, the stored value being `stored`.
    void Note(QWidget *box, const QVariant &stored = QVariant());
    // Puts the program's own text into a box (a default filled in as the box is left): a box the user has
    // not changed stays unchanged.
    void ProgramSets(QWidget *box, const QString &text);
    // The box's text differs from what it showed. A box never noted counts as changed.
    bool Changed(const QWidget *box) const;
    // The stored value the box showed (Null for a box never noted).
    QVariant Stored(const QWidget *box) const;
    // What a save writes into the box's field: nothing when the box is unchanged; else its text, Null when
    // it is empty and `emptyIsNull`. A multi-line box gives its text with the line ends the stored text had
    // and its no-break spaces kept.
    std::optional<QVariant> Written(const QWidget *box, bool emptyIsNull = true) const;

private:
    struct Entry
    {
        QPointer<QWidget> box;
        QString shown;
        QVariant stored;
    };
    const Entry *Find(const QWidget *box) const;

    std::vector<Entry> m_entries;
};

// A box's text differs from what it showed: the one rule of every window's write.
inline bool TypedOver(const QString &shown, const QString &now)
{
    return shown != now;
}

// The text of a multi-line box as a field stores it: its no-break spaces kept (a plain-text reading turns
// them into blanks) and its lines ended as in `stored` (CR LF when the stored text has one, else LF).
QString StoredPlainText(const QPlainTextEdit *box, const QString &stored);

} // namespace vestrel::ui
