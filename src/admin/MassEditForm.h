#pragma once

#include "admin/BulkDialog.h"

#include <optional>

class QLineEdit;

namespace vestrel::admin {

// Bulk edit: one field of every record of a table, or of those a criterion selects, set to one value bound
// as its field holds it, counted, asked and written in one transaction.
class MassEditForm : public BulkDialog
{
    Q_OBJECT
public:
    MassEditForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

protected:
    Message MissingBefore(int list) const override;
    Message NoFileChosen() const override;
    void FileFocused() override;
    void ListChosen(int list) override;
    QString AllRecordsText(const QString &table) const override;
    QWidget *AfterScope() override;
    void Accept() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *FieldBox() const { return List(2); }
    // The chosen field of the chosen table; nothing while none is chosen.
    std::optional<db::Field> ChosenField() const;
    // The value box's own rules as it is left; false when it keeps the focus.
    bool LeaveValueBox();

    QLineEdit *m_value = nullptr;
};

} // namespace vestrel::admin
