#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vestrel::ui {

// A combo box of the simple style: an edit line above a list that is always open, kept in the program's
// one text order (db::CompareText). Entries carry item data. The form reads the edit line's text and caret
// (Text, SelStart) and the chosen entry (ListIndex): typing chooses no entry, Up and Down in the edit line
// or a click on the list choose one and show its text. The edit line holds the focus; the list never does.
class SimpleCombo : public QWidget
{
    Q_OBJECT
public:
    explicit SimpleCombo(QWidget *parent = nullptr);

    // Puts an entry in its sorted place (after entries that sort equal) and returns its index.
    int AddItem(const QString &text, const QVariant &itemData = {});
    // Puts an entry after the last, for lists kept in their source's own order.
    int AppendItem(const QString &text, const QVariant &itemData = {});
    void RemoveItem(int index);
    // Removes every entry; the edit line keeps its text.
    void Clear();
    int ListCount() const;
    QString List(int index) const;
    QVariant ItemData(int index) const;
    // The first entry equal to the text without regard to case (the database's compare); -1 when none.
    int FindExact(const QString &text) const;

    // The chosen entry; -1 when none is.
    int ListIndex() const;
    // Chooses an entry (-1: none) and shows its text.
    void SetListIndex(int index);

    QString Text() const;
    // Sets the edit line's text with the caret at the start; chooses no entry.
    void SetText(const QString &text);
    // The caret: the start of the selection when text is selected.
    int SelStart() const;
    void SetSelStart(int position);
    // Selects the whole text, the caret standing at its start.
    void SelectAllFromStart();

    QLineEdit *LineEdit() const { return m_edit; }
    QListWidget *ListBox() const { return m_list; }

signals:
    // An entry was chosen with the mouse (its text is shown).
    void Clicked();
    void DoubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Edit;

    void Step(int rows);
    void ShowFirstMatch(const QString &text);
    void ChooseItem(QListWidgetItem *item);

    QLineEdit *m_edit;
    QListWidget *m_list;
};

} // namespace vestrel::ui
