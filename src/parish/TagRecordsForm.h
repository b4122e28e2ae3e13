#pragma once

#include "db/DBEngine.h"
#include "shared/PickerDialog.h"

#include <functional>
#include <memory>

class QTableView;

namespace vestrel::parish {

class TagModel;

// Marks the families a parishioner report is to print ("Tagged Records"): every family listed with
// its tag, a click or Enter switching it, a button clearing them all. Every change belongs to one
// transaction from opening to closing: Accept keeps them, Cancel, Escape and the title-bar close undo
// them all. It answers the code that opened it once: true when the tags were kept.
class TagRecordsForm : public shared::PickerDialog
{
    Q_OBJECT
public:
    using Answer = std::function<void(bool kept)>;

    // The data folder stands for an empty folder given to OpenForm.
    TagRecordsForm(const ui::Services &services, const QString &dataDir, QWidget *parent = nullptr);
    ~TagRecordsForm() override;

    // Lists the families of Parishio.mdb in `folder` (the one the caller's report reads) and begins
    // the transaction. False when the file cannot be read: the error has been shown and the caller
    // does not show the window.
    bool OpenForm(const QString &folder, Answer ReturnForm);

    // The usual opening: OpenForm, then the window shown modally over `parent`.
    static void Ask(const ui::Services &services, const QString &dataDir, const QString &folder,
                    Answer ReturnForm, QWidget *parent = nullptr);

    TagModel &Model() { return *m_model; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LayOutColumns();
    void PlaceHeadings();
    void SwitchTag(int row);
    void ClearAllTags();
    void RepaintTags();
    void Close(bool keep);

    QString m_dataDir;
    Answer m_answer;
    TagModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    // The transaction goes before the handle it was opened with.
    db::Database m_database;
    std::unique_ptr<db::Transaction> m_transaction;
};

} // namespace vestrel::parish
