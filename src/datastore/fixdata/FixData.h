#pragma once

#include "datastore/DataStoreContext.h"

#include "db/Database.h"
#include "ui/FormBase.h"

#include <functional>

class QComboBox;

namespace vestrel::datastore {

// The window that repairs and compacts one database file chosen from the data folder. Shown modeless; the
// opener sets its caption, the caption of `Label1` and its "Tag" property. It closes itself (and is deleted)
// on Cancel and after a repair, finished or aborted, and then runs restoreMainPanel.
class FixData : public ui::FormDialog
{
    Q_OBJECT
public:
    // gLookupDb: the lookup connection the program keeps open, closed before Lookup.mdb is repaired.
    FixData(const ui::Services &services, const DataStoreContext &context, db::Database *gLookupDb,
            std::function<void()> restoreMainPanel, QWidget *parent = nullptr);

    void Proceed();
    void Cancel();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void EscapePressed() override { Cancel(); }
    void ExitRequested() override { Cancel(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Finish();
    int ChosenEntry() const;

    DataStoreContext m_context;
    db::Database *m_lookupDb;
    std::function<void()> m_restoreMainPanel;
    QComboBox *m_combo;
};

} // namespace vestrel::datastore
