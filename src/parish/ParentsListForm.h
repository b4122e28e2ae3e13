#pragma once

#include "parish/FamilyListPicker.h"

#include <functional>
#include <optional>

namespace vestrel::parish {

// Lists the families whose head has a given last name and answers the chosen family's ID. It
// answers the code that opened it once: the ID on Okay, nothing (no family) on None and Escape.
class ParentsListForm : public FamilyListPicker
{
    Q_OBJECT
public:
    using Answer = std::function<void(std::optional<qint16> nId)>;

    ParentsListForm(const ui::Services &services, const QString &dataDir, QWidget *parent = nullptr);

    // Lists the families of that last name, matched as stored. False when the file cannot be read:
    // the error has been shown and the caller does not show the picker.
    bool OpenForm(const QString &cName, PickerFor caller, Answer cForm);

    // The usual opening: OpenForm, then the picker shown modally over `parent`.
    static void Ask(const ui::Services &services, const QString &dataDir, const QString &cName,
                    PickerFor caller, Answer cForm, QWidget *parent = nullptr);

protected:
    void Chosen(int number, const QString &text) override;
    void NoneChosen() override;
    void NothingSelected() override;

private:
    void Reply(std::optional<qint16> id, int result);

    Answer m_answer;
};

} // namespace vestrel::parish
