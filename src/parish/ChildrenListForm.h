#pragma once

#include "parish/FamilyListPicker.h"

#include <functional>

namespace vestrel::parish {

// Lists the people of one family by first name (for the ministry member form the head, 0, and the
// spouse, -1, before the children; for a register form the children only) and answers the chosen
// person. It answers the code that opened it once: the person number, False and the first name on
// Okay; -2, True and an empty name on None and Escape (nobody of the list: a child to be added).
class ChildrenListForm : public FamilyListPicker
{
    Q_OBJECT
public:
    using Answer = std::function<void(qint16 nId, bool Addch, const QString &chName)>;

    ChildrenListForm(const ui::Services &services, const QString &dataDir, QWidget *parent = nullptr);

    // Lists the people of family `nId`. False when the file cannot be read: the error has been shown
    // and the caller does not show the picker.
    bool OpenForm(qint16 nId, PickerFor caller, const QString &FamilyName, Answer ReturnForm);

    // The usual opening: OpenForm, then the picker shown modally over `parent`.
    static void Ask(const ui::Services &services, const QString &dataDir, qint16 nId, PickerFor caller,
                    const QString &FamilyName, Answer ReturnForm, QWidget *parent = nullptr);

protected:
    void Chosen(int number, const QString &text) override;
    void NoneChosen() override;
    void NothingSelected() override;

private:
    void ListPeople(const db::Database &parish, qint16 family, PickerFor form);
    void Reply(qint16 id, bool add, const QString &name, int result);

    Answer m_answer;
};

} // namespace vestrel::parish
