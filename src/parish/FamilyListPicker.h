#pragma once

#include "shared/PickerDialog.h"

#include <functional>

class QListWidget;
class QPushButton;

namespace vestrel::db {
class Database;
}

namespace vestrel::parish {

// Who a family picker serves: a register form, or the ministry member form, which picks a family
// and then any person of it.
enum class PickerFor { Register, MinistryMember };

// What the two family pickers share: a list whose row is chosen by a click, Enter or Page Down, an
// Okay button that wants a row, and a None button (and Escape) that closes without a choice.
class FamilyListPicker : public shared::PickerDialog
{
    Q_OBJECT
public:
    // The family is read from Parishio.mdb in the data folder.
    FamilyListPicker(const ui::Services &services, const QString &dataDir, QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    // What a row shows: its text, and beside it the family's place when the row has one (the row's text
    // stays the name, which a person's row answers).
    QString ShownRow(int row) const;

    // Okay: answers the chosen row; with none chosen says so and stays open.
    void accept() override;
    // None.
    void reject() override;

protected:
    // Builds the panel, the list and the two buttons at their places (twips).
    void Build(const QRect &panel, const QRect &list, const QRect &okay, const QRect &none,
               const QString &noneName);
    // Fills the list from the data folder's Parishio.mdb; false when it cannot be read (the error
    // has been shown).
    bool Fill(const std::function<void(const db::Database &parish)> &fill);
    // One row of the list, its item data the number answered; a family's row also shows its place (envelope,
    // street and city), as families of one name read alike.
    void AddRow(const QString &text, int number, const QString &place = {});
    void SetPanelCaption(const QString &caption);
    // Page Down on the Okay button acts as Okay too.
    void OkayTakesPageDown();

    virtual void Chosen(int number, const QString &text) = 0;
    virtual void NoneChosen() = 0;
    virtual void NothingSelected() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A row the list would cut widens the list, and the dialog with it (the buttons at its right move along),
    // as far as the screen has room; so does a title the window manager would cut.
    void FitRows();

    QString m_dataDir;
    QListWidget *m_list = nullptr;
    QPushButton *m_okay = nullptr;
};

} // namespace vestrel::parish
