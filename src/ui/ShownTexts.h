#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <vector>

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
    // The box's field was read again after a write refused it as changed elsewhere: a box the user typed
    // into keeps its text, which a save now writes over `stored` (what the save compares the row with); an
    // untouched one is the caller's to show afresh.
    void StoredNow(QWidget *box, const QVariant &stored);
    // Puts the program's own text into a box (a default filled in as the box is left): a box the user has
    // not changed stays unchanged.
    void ProgramSets(QWidget *box, const QString &text);
    // The box's text differs from what it showed. A box never noted counts as changed.
    bool Changed(const QWidget *box) const;
    // The stored value the box showed (Null for a box never noted).
    QVariant Stored(const QWidget *box) const;
    // What a save writes into the box's field: nothing when the box is unchanged; else its text, Null when
    // it is empty and `emptyIsNull`. A multi-line box gives its text as StoredPlainText makes it.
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

// The text a multi-line box writes into a field that held `stored`, from what the box shows now (`shown`, as
// BoxText reads it: its no-break spaces kept, its lines ended in LF). A box shows every line end as one, so
// the stored text is kept wherever the box still shows it, its CR LF, LF or CR and no-break spaces included;
// only what lies between the unchanged start and the unchanged end is taken from the box, its lines ended as
// the stored text's first line is (CR LF when it has none).
QString StoredPlainText(const QString &stored, const QString &shown);

} // namespace vestrel::ui
