#pragma once

#include "admin/rules/YearendRules.h"

#include "ui/FormBase.h"
#include "ui/TypedWork.h"

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::admin {

// The year-end routine: one box per step, the files to keep in the past-year folder, and Proceed, which
// stores the statistics, copies the files verified and only then clears the closed year from the current
// files in one transaction. A top-level window shown modeless; it closes itself after a run, a reported
// error, Cancel or Escape, and then runs restoreMainPanel.
class YearendForm : public ui::FormDialog, public ui::RecordWindow
{
    Q_OBJECT
public:
    // updateStatistics: the statistics rebuild, giving the words of its failure (shown by the form), none
    // when the statistics were stored.
    YearendForm(const startup::AppState &state, const ui::Services &services,
                std::function<std::optional<QString>()> updateStatistics,
                std::function<void()> restoreMainPanel, QWidget *parent = nullptr);

    void Proceed();
    void Cancel();

    // A past-year folder typed and the year not yet closed.
    bool EditPending() const override { return m_typed->Pending(); }
    QString PendingEditExitText() const override;

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void EscapePressed() override { Cancel(); }
    void ExitRequested() override { Cancel(); }

private:
    QCheckBox *AddStep(QWidget *frame, const char *box, const char *caption, const char *label, int row);
    QLabel *DoneLabel(const char *name) const;
    void ShowDone(const char *label);
    YearendSteps Steps() const;
    void Finish();

    const startup::AppState &m_state;
    std::function<std::optional<QString>()> m_updateStatistics;
    std::function<void()> m_restoreMainPanel;
    QGroupBox *m_fileTransfer = nullptr;
    QLineEdit *m_directory = nullptr;
    ui::TypedWork *m_typed = nullptr;
};

} // namespace vestrel::admin
