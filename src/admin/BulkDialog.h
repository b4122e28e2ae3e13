#pragma once

#include "admin/rules/BulkRules.h"
#include "db/Database.h"
#include "ui/FormBase.h"
#include "ui/TypedWork.h"
#include "ui/MessageBoxService.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::admin {

// What bulk delete and bulk edit share: the file, table and scope lists that each check the one before and
// drop open as they get the focus, the criterion from the builder, the arrow-move flag, Exit, and the
// counted, asked and reported run. Each dialog says its own lists, texts and Accept.
class BulkDialog : public ui::FormDialog, public ui::RecordWindow
{
    Q_OBJECT
public:
    QComboBox *List(int index) const { return m_lists[static_cast<size_t>(index)]; }

    // A value typed or a criterion built, and not yet run.
    bool EditPending() const override;
    QString PendingEditExitText() const override;

protected:
    // A message with its title and icon.
    struct Message
    {
        QString text;
        QString title;
        ui::MsgIcon icon = ui::MsgIcon::Exclamation;
    };
    // Where the dialog's parts stand (twips).
    struct Layout
    {
        QString name;
        QString caption;
        int width = 0;
        int height = 0;
        int labelLeft = 0;
        int listLeft = 0;
        int listWidth = 0;
        int firstTop = 0;
        QStringList labels; // one per list, file first, scope last
        QRect accept, help, cancel, frame;
        QString frameName, frameCaption;
        int helpContext = 0;
    };

    BulkDialog(startup::AppState &state, const ui::Services &services, QWidget *parent);
    void Build(const Layout &layout);

    int ScopeIndex() const { return static_cast<int>(m_lists.size()) - 1; }
    QComboBox *FileBox() const { return m_lists.front(); }
    QComboBox *TableBox() const { return m_lists[1]; }
    QComboBox *ScopeBox() const { return m_lists.back(); }
    const db::Database &File() const { return m_file; }
    startup::AppState &State() const { return m_state; }
    // The request so far: file, table, scope and the held criterion.
    BulkRequest Request() const;
    void ClearCriterion();
    void Say(const Message &message);
    // Asks, runs and reports; false when nothing ran or it failed (said, the choices kept).
    bool Confirm(const BulkRequest &request, const QString &question, const QString &title, int count);
    void Finish(const QString &report, const QString &title);
    void Failed(const db::EngineError &error);

    // The dialog's own parts.
    virtual Message MissingBefore(int list) const = 0;
    virtual Message NoFileChosen() const = 0;
    virtual void FileFocused() = 0;
    virtual void ListChosen(int list) = 0;
    virtual QString AllRecordsText(const QString &table) const = 0;
    virtual QWidget *AfterScope() = 0;
    virtual void Accept() = 0;

    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void EscapePressed() override { Unload(); }
    void showEvent(QShowEvent *event) override;

    QLabel *m_lblSQL = nullptr;
    QLabel *m_sqlUDF = nullptr;
    ui::TypedWork *m_typed = nullptr;

private:
    void Choose(int list);
    void ChooseFile();
    void ChooseScope();

    startup::AppState &m_state;
    db::Database m_file;
    int m_fileIndex = -1;
    std::vector<QComboBox *> m_lists;
    bool m_arrowMove = false;
};

} // namespace vestrel::admin
