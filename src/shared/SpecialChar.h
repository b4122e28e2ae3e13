#pragma once

#include "shared/PickerDialog.h"

#include <QPointer>

#include <optional>

namespace vestrel::ui {
class Panel3D;
}

namespace vestrel::shared {

// The modal picker of accented letters for names typed on a keyboard that lacks them. The
// chosen character goes into the text box or editable combo box it was opened for, at the caret
// position it was given; a selection there is not replaced.
class SpecialChar : public PickerDialog
{
    Q_OBJECT
public:
    explicit SpecialChar(const ui::Services &services, QWidget *parent = nullptr);

    // The caret position `N` and the control to insert into; the caller then shows the dialog
    // modally and afterwards puts the caret at the end of the field.
    void OpenSpecialChar(int N, QWidget *ReturnForm);

    // The character inserted, once the dialog has closed; nothing after Close or Escape.
    std::optional<QChar> Inserted() const { return m_inserted; }

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Preview(const QString &character);
    void InsertAndClose(const QString &character);

    QPointer<QWidget> m_target;
    int m_caret = 0;
    std::optional<QChar> m_inserted;
    ui::Panel3D *m_chosen = nullptr;
};

} // namespace vestrel::shared
