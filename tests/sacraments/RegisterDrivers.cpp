/*
 * Test helpers that build a sacrament database file with a table or some fields removed, and that
 * script the sort and past-year dialogs through the modal host.
 */
#include "sacraments/RegisterDrivers.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "shared/PastYearForm.h"
#include "shared/SacSortForm.h"
#include "support/FormDriver.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace vestrel::test {

// Copies the sacrament schema with its relations cleared, so no relation can refer to what is
// removed. An empty dropped list removes the whole table; otherwise only the named fields of that
// table are removed. Returns the new folder.
QString OlderRegister(const TempFolders &folders, const char *name, const QString &table,
                      const QStringList &dropped)
{
    QString folder = folders.Path(QString::fromLatin1(name));
    EXPECT_TRUE(QDir().mkpath(folder));
    datastore::DatabaseSpec older = datastore::SacramentSchema();
    older.relations.clear();
    if (dropped.isEmpty())
        std::erase_if(older.tables, [&](const datastore::TableSpec &t) { return t.name == table; });
    for (datastore::TableSpec &layout : older.tables) {
        if (layout.name == table)
            std::erase_if(layout.fields,
                          [&](const datastore::FieldSpec &f) { return dropped.contains(f.name); });
    }
    datastore::BuildDatabaseFile(older, folder, {});
    return folder;
}

// A negative option cancels the dialog. Otherwise the option is checked, the field is clicked if
// one is given, which requires exactly one exact match, and Accept is clicked only if the dialog
// is still visible after that click.
void DriveSort(ScriptedModalHost &modal, int option, const QString &field)
{
    modal.Drive<shared::SacSortForm>([option, field](shared::SacSortForm &dialog) {
        if (option < 0) {
            Click(&dialog, QStringLiteral("CancelButton"));
            return;
        }
        dialog.findChild<QRadioButton *>(QStringLiteral("OptionSort(%1)").arg(option))->setChecked(true);
        if (!field.isEmpty()) {
            auto *list = dialog.findChild<QListWidget *>(QStringLiteral("LstFields"));
            const auto items = list->findItems(field, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << field.toStdString();
            emit list->itemClicked(items.front());
        }
        if (dialog.isVisible())
            Click(&dialog, QStringLiteral("AcceptButton"));
    });
}

// An empty folder cancels the dialog; otherwise the year and folder are typed and accepted, and
// the year is not checked here.
void DrivePastYear(ScriptedModalHost &modal, const QString &year, const QString &folder)
{
    modal.Drive<shared::PastYearForm>([year, folder](shared::PastYearForm &dialog) {
        if (folder.isEmpty()) {
            Click(&dialog, QStringLiteral("CancelButton"));
            return;
        }
        dialog.findChild<QLineEdit *>(QStringLiteral("PastYear"))->setText(year);
        dialog.findChild<QLineEdit *>(QStringLiteral("PastDir"))->setText(folder);
        Click(&dialog, QStringLiteral("AcceptButton"));
    });
}

} // namespace vestrel::test
