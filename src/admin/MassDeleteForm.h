#pragma once

#include "admin/BulkDialog.h"

namespace vestrel::admin {

// Bulk delete: every record of a table, or those a criterion selects, counted, asked and deleted with what
// goes with them in one transaction; the rows the program needs stay.
class MassDeleteForm : public BulkDialog
{
    Q_OBJECT
public:
    MassDeleteForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

protected:
    Message MissingBefore(int list) const override;
    Message NoFileChosen() const override;
    void FileFocused() override;
    void ListChosen(int list) override;
    QString AllRecordsText(const QString &table) const override;
    QWidget *AfterScope() override;
    void Accept() override;
};

} // namespace vestrel::admin
