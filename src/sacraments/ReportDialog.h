#pragma once

#include "db/FieldType.h"
#include "shared/ReportFrame.h"
#include "shared/rules/ReportRange.h"

#include <QMap>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::sacraments {

// What the sacrament and applicant report dialogs share: the report, scope, name, range, include and
// selection frames, the Print, Exit and Help buttons, one report control for the dialog's life, and the
// state the choices build (scope, range, the selection and its description). Each dialog adds its own
// report choices and differences.
class ReportDialog : public shared::ReportFrame
{
    Q_OBJECT
public:
    ~ReportDialog() override;

    // Stores the table and the folder (empty: the data folder), then reads the table's fields from the
    // data file, making the file in the data folder when it is missing there. False when it cannot be
    // read: the error has been shown and the caller does not show the dialog.
    bool OpenForm(const QString &SacTable, const QString &PastDir);

    // The dialog state, under the names the report dialogs share.
    const QString &SacTable() const { return m_sacTable; }
    const QString &PastDir() const { return m_pastDir; }
    const QString &RangeField() const { return m_rangeField; }
    const QString &RangeCondition() const { return m_rangeCondition; }

protected:
    // The formula slots of the report dialogs.
    static constexpr size_t kChurchName = 0, kChurchAddress = 1, kPrintingDate = 2, kName = 3, kBride = 4,
                            kRite = 5, kSignature = 6, kState = 7, kStartPage = 8;
    // The notifications' contact line has a slot of its own, so the groom's name keeps slot 3.
    static constexpr size_t kFax = 9, kLastSlot = kFax;
    // Slot 4 carries the school or teacher heading of the applicant lists.
    static constexpr size_t kHeading = kBride;

    // The data file the dialog reads ("/Sacramen.mdb" or "/Applican.mdb").
    ReportDialog(const startup::AppState &state, const ui::Services &services, std::function<void()> onExit,
                 const QString &dataFile, QWidget *parent);

    // What a dialog sets up when it loads, after the shared steps: captions, the report number, formulas.
    virtual void LoadChoices() = 0;
    // Checks before printing and the dialog's own formula slots; false prints nothing.
    virtual bool PrintChecks() { return true; }
    // Letterhead and print date into slots 0 to 3, as the chosen report wants them.
    virtual void WriteLetterheadAndDate();
    // True while the range is built on the last name by the dialog's order.
    virtual bool OrdersByLastName() const { return false; }
    // Where a report choice sends the focus while the range frame is hidden.
    virtual void FocusWithoutRange() { FocusPrint(); }
    // Start's own keys and highlighting (the applicant dialog has none).
    virtual bool StartHasKeys() const { return true; }

    // The shared steps of a report choice's reset: conditions, slots 0 to 8, sort entry 1, default range,
    // the print-date box shown; then the name formulas while the name frame is shown.
    void ResetCommon();
    // The range boxes' defaults for the range field: the working year's first and last day for a date,
    // True for a Yes/No field, "A" to "Zzzz" otherwise.
    void DefaultRange();
    // The certificate formulas of slots 5 to 7, from the trimmed church defaults.
    void SetCertificateFormulas(bool trimmed);
    void SetNameFormula();
    void ChooseAllRecords();
    void ChooseUserDefined();
    // Puts a field into the range frame: caption, Value box for single-value fields.
    void SetRangeField(const QString &field, const QString &caption);
    void ShowSingleValue(bool single);
    void SetDescription(const QString &text);
    void ShowDescription();
    void FocusStart();
    void FocusPrint();
    // A plain message box with an error's text: what the Part's choices show when their focus step fails.
    void ChoiceError(const QString &text);
    void ShowRefusal(const shared::reportrange::Refusal &refusal);

    void Print();
    void Exit() override;

    // The range field as the range rules take it.
    shared::reportrange::Field ChosenRangeField() const;
    db::FieldType TypeOf(const QString &field) const;

    const startup::AppState &m_state;
    std::function<void()> m_onExit;
    QString m_dataFile;
    QString m_sacTable;
    QString m_pastDir;
    QString m_fieldPrefix;
    int m_reportNumber = -1;
    QString m_rangeField;
    QString m_rangeCondition;
    QString m_criterionCondition;
    QString m_scopeText;
    QString m_rangeText;
    bool m_arrowMove = false;
    QMap<QString, db::FieldType> m_fieldTypes; // by field name, without regard to case
    QStringList m_fieldNames;

    QGroupBox *m_reportFrame = nullptr;
    std::array<QRadioButton *, 5> m_reportOptions{};
    QGroupBox *m_scopeFrame = nullptr;
    QRadioButton *m_allOption = nullptr;
    QRadioButton *m_userDefinedOption = nullptr;
    QGroupBox *m_nameFrame = nullptr;
    QRadioButton *m_firstNameOption = nullptr;
    QRadioButton *m_lastNameOption = nullptr;
    QGroupBox *m_rangeFrame = nullptr;
    QLabel *m_lblFrom = nullptr;
    QLabel *m_lblTo = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_finish = nullptr;
    QGroupBox *m_includeFrame = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkPrintDate = nullptr;
    QCheckBox *m_chkRef = nullptr;
    QGroupBox *m_selectionFrame = nullptr;
    QLabel *m_lblSQL = nullptr;
    QLabel *m_sqlUDF = nullptr;
    QWidget *m_acceptButton = nullptr;

private:
    void Load();
    // Leaving a range box; false when the box has taken the focus back.
    bool LeaveStart();
    bool LeaveFinish();
    void StartEnter();
    void StartDoubleClick();
    void FinishDoubleClick();
    // A Yes/No value box: empty becomes True; True or False moves on to Print; anything else is refused.
    void CheckBooleanValue();
};

} // namespace vestrel::sacraments
