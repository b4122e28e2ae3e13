#pragma once

#include "shared/PickerDialog.h"

#include <functional>

class QLineEdit;

namespace vestrel::shared {

// Asks which closed year's data files to show and in which folder they lie. It answers the
// code that opened it exactly once: the year and the folder on Accept, two empty texts on
// Cancel (callers take an empty folder as cancelled).
class PastYearForm : public PickerDialog
{
    Q_OBJECT
public:
    using Answer = std::function<void(const QString &pYear, const QString &pDir)>;

    // The working year and the data folder give the year and folder proposed at opening.
    PastYearForm(const ui::Services &services, const QString &currentYear, const QString &dataDir,
                 QWidget *parent = nullptr);

    // Who receives the answer (its `PutPastYear`); the caller then shows the dialog modally.
    void SetPastYear(Answer ReturnForm);

    // The year box holds a year from 1000 to 3000; otherwise says so and puts the focus there.
    bool CheckYear();

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Browse();
    void ShowDefaultFolder();
    void Reply(const QString &year, const QString &folder, int result);

    QString m_dataDir;
    Answer m_answer;
    bool m_browsed = false;
    QString m_shownDefault;

    QLineEdit *m_year = nullptr;
    QLineEdit *m_dir = nullptr;
};

} // namespace vestrel::shared
