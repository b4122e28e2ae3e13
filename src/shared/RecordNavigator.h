#pragma once

#include "db/Database.h"
#include "shared/rules/RecordOrder.h"
#include "ui/RecordMode.h"

#include <QString>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class DataControl;
struct Services;
} // namespace vestrel::ui

namespace vestrel::shared {

struct RecordTraits;

// What the navigator asks of its window: the files of its own it opens before the lookup file and after it
// (each made when missing; an error ends the opening). The navigator opens nothing of its own in either, so
// a window that overrides one has no base to call.
class NavigatorHost
{
public:
    virtual ~NavigatorHost() = default;
    // Runs first, before the navigator opens the lookup file.
    virtual void OpenFirstFiles() {}
    // Runs after the lookup file is open and before the file shown is opened and bound to the data controls.
    virtual void OpenMoreFiles() {}
};

// The records a record window stands on: Data1 over its table, in the data folder's file or a past year's,
// and Data2 over the table's name list for the find list; the record mode; the order the table is shown in;
// and the past year open. It opens the files, switches the orders and years, and answers what the row shown
// is. What the window shows of a row is the window's.
class RecordNavigator
{
public:
    RecordNavigator(const RecordTraits &traits, startup::AppState &state, const ui::Services &services,
                    NavigatorHost &host, ui::DataControl &data1, ui::DataControl &data2);

    ui::DataControl &Data1() const { return m_data1; }
    ui::DataControl &Data2() const { return m_data2; }
    ui::RecordMode Mode() const { return m_mode; }
    void SetMode(ui::RecordMode mode) { m_mode = mode; }

    // Opens the lookup file, the window's own files and the file shown (each made when missing), the
    // applicant file or the register file, in the past year's folder while one is named; binds both data
    // controls to it in the table's own order and gives an empty table its placeholder row. Throws
    // db::EngineError.
    void OpenFiles(bool applicants);
    // The register of the past year named, brought to the present layout where it is older (throws with
    // nothing shown changed); then shown in the year's order.
    db::Database OpenPastFile() const;
    void ShowPastFile(const db::Database &past);
    // The past year and its folder; empty when the current year shows.
    void PutPastYear(const QString &year, const QString &folder);
    // Data1 in the table's name order, or in a year's order where the window has one.
    void ShowNameOrder();
    void ShowYearOrder();
    // The order shown; an order by another field is the window's to show.
    RecordOrder &Order() { return m_order; }
    const RecordOrder &Order() const { return m_order; }

    const QString &PastDir() const { return m_pastDir; }
    const QString &PastYear() const { return m_pastYear; }
    // The folder of the table on show: the past year's, else the data folder.
    QString ShownFolder() const;
    // The path of the file of the data folder shown (a past year leaves it unchanged).
    const QString &CurrentFile() const { return m_currentFile; }
    const db::Database &LookupDb() const { return m_lookupDb; }
    const db::Database &ShownDb() const { return m_shownDb; }

    // The table holds a record beyond its placeholder row.
    bool HasRecords() const;
    // On the empty placeholder row (or no row at all).
    bool OnPlaceholderRow() const;
    QString CurrentText(const QString &field) const;

private:
    const RecordTraits &m_traits;
    startup::AppState &m_state;
    const ui::Services &m_services;
    NavigatorHost &m_host;
    ui::DataControl &m_data1;
    ui::DataControl &m_data2;
    ui::RecordMode m_mode = ui::ViewMode;
    QString m_currentFile;
    RecordOrder m_order;
    QString m_pastDir;
    QString m_pastYear;
    db::Database m_lookupDb;
    db::Database m_shownDb;
};

} // namespace vestrel::shared
