#pragma once

#include "db/Database.h"
#include "sacraments/RegisterDialogs.h"
#include "sacraments/rules/RegisterTraits.h"
#include "shared/RecordFrame.h"
#include "ui/ShownTexts.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vestrel::sacraments {

// A sacrament register on the record frame: the register file (Sacramen.mdb) or a past year's register, and
// the applicants of the applicant file (Applican.mdb), one record at a time. What only the registers have
// lives here: the applicant view and its fields with the view switch (ApplicantButton), Transfer, the sex
// options, the church blocks, the certificate, and the family and child of the parish register a new record
// is linked to.
//
// Files by behaviour: RegisterForm.cpp (the views, the applicant fields, the layout helpers of the
// registers), RegisterFormSaving.cpp (Accept, Delete, Transfer, the certificate) and RegisterFormLinking.cpp
// (the family look-up of a new record).
class RegisterForm : public shared::RecordFrame
{
    Q_OBJECT
public:
    ~RegisterForm() override;

    // Binds the form to the file FileMode names: the register, or the applicants when it is "Applicant".
    void ChangeFile();
    // The family and children pickers' answers (the family lookup of a new record).
    void ParentId(qint16 nId);
    void ChildId(qint16 nId, bool Addch, const QString &chName);

    // The toolbar's register commands: the view switch, Transfer (applicants) and Certificate (register).
    void ApplicantClick();
    void AcceptRecord() override;
    void DeleteRecord() override;
    void TransferRecords();
    void CertificateClick();

    // The dialog behind Certificate. Until a form is given one, its button stays disabled and its key does
    // nothing.
    void SetCertificateOpener(CertificateOpener opener);

    const RegisterTraits &Traits() const { return m_traits; }
    const QString &FileMode() const { return m_fileMode; }
    bool ApplicantView() const override { return m_fileMode == QLatin1String("Applicant"); }
    qint16 ParentNo() const { return m_parentNo; }
    qint16 ChildNo() const { return m_childNo; }
    bool NewChild() const { return m_newChild; }
    bool LookupPending() const { return m_lookupPending; }
    const db::Database &ParishDb() const { return m_parishDb; }

protected:
    RegisterForm(const RegisterTraits &traits, startup::AppState &state, const ui::Services &services,
                 QWidget *parent = nullptr);

    // Called by each form's constructor once its record area is laid out: finds the applicant fields and
    // the options the traits name, then readies the frame.
    void FinishLayout();
    // Sets FileMode (the forms' OpenBaptism, OpenConfirm and OpenFirstEuc).
    void SetFileMode(const QString &cTable) { m_fileMode = cTable; }

    // The framed white label that holds the four lines of the church of baptism (borderless boxes).
    QLabel *ChurchBlock(QWidget *parent, int firstIndex, const QRect &twips);
    QWidget *ApplicantPanel(QWidget *parent, const QRect &twips);
    // The applicant box of a one-panel form: Phone, then the Course check box with its Date.
    QWidget *PhoneAndCourse(QWidget *parent, const QRect &twips);

    // What a form shows and writes beyond the register's own fields (the marriage form's couple and
    // wedding): the applicant view's unbound boxes filled from the row and emptied; the form's own fields
    // written into the row being saved; the churches a save adds to the church list; the name Delete asks
    // about.
    virtual void ShowApplicantFields();
    virtual void ClearApplicantFields();
    virtual void WriteOwnFields(db::Recordset &row) { (void)row; }
    virtual void SaveChurches();
    virtual QString RecordName() const;

    // The family look-up of a new record, run once by its triggers (Down or Enter in the Last Name box, a
    // name taken from the last-name list, and where the tables say so the focus entering a box) with the
    // last name typed (RegisterFormLinking.cpp).
    // Where the record holds several people (lookupPersons), `person` is the array of the one looked up.
    void RunPendingLookup(const QString &lastName, const QString &person = {});
    // Whether the look-up of that person (its array; "" for the one person) is still to run.
    bool LookupPendingFor(const QString &person) const;

    // The frame's hooks.
    void ResetView() override;
    void OpenMoreFiles() override;
    void ShowUnboundFields(bool placeholder) override;
    int NextId() override;
    void AddStarted() override;
    void LostRecordAdded() override;
    bool RunLookup(const QString &lastName) override;
    QString LastNameTaken(QWidget *field, const QString &lastName) override;
    void ModeShown() override;
    void ShowYearButtons() override;
    // The church blocks: lit as one while the focus is in one of its lines; the church list fills the
    // block's lines, or a church box with the name, city and province. A new record's course date starts
    // at the last one typed.
    void FieldEntered(QWidget *control, const shared::EntryControl &entry) override;
    bool FieldLeft(QWidget *control, const shared::EntryControl &entry, bool checked) override;
    bool PickListLeaving(QWidget *field, ui::SimpleCombo &combo) override;
    bool TakeOwnListValue(QWidget *field, ui::SimpleCombo &combo, const shared::PickListField &pick,
                          shared::Step &step) override;

    // What the unbound boxes of an applicant showed: a save writes only those changed.
    ui::ShownTexts &OwnShown() { return m_ownShown; }
    // A line of a church block was typed in the change being saved (noted before the save refills the boxes);
    // a church joins the list only then, so a block shown as stored adds nothing.
    bool ChurchBlockTyped(const std::vector<QWidget *> &lines) const;

private:
    // What a view shows: the title, the view switch's caption, and the applicant-only commands and fields.
    void SetApplicantMode();
    void ShowSex(const QString &sex);
    void LightChurchBlock(QWidget *line);
    void ResetChurchBlock();
    // The church list serves the first line of a church block: the next three members of its array.
    bool ServesChurchBlock(const QWidget *field) const;
    QWidget *BlockLine(const QWidget *field, int line) const;

    // Family linking (RegisterFormLinking.cpp).
    void FindParentFamily(const QString &lastName);
    void PickFamilyChild();
    void SetBox(const QString &name, const QString &text);
    // A box of the person being looked up: the traits name the boxes in fieldArray.
    QString PersonBox(const QString &name) const;
    QLineEdit *PersonMember(int index) const;

    // Saving (RegisterFormSaving.cpp).
    bool CheckAccept();
    void WriteUnboundFields(qint16 childNumber);
    QString ChildSex() const;

    const RegisterTraits &m_traits;

    QString m_fileMode;
    QString m_lastCourseDate;
    qint16 m_parentNo = 0;
    qint16 m_childNo = 0;
    // The family link of the record on show, which a record lost while changed is added again with.
    qint16 m_shownParentNo = -1;
    qint16 m_shownChildNo = 0;
    bool m_newChild = false;
    QString m_childName;
    bool m_lookupPending = false;
    QStringList m_pendingPersons;        // the people still to look up (lookupPersons)
    std::vector<QWidget *> m_pickFilled; // the boxes the look-up under way filled
    QString m_lookupArray;               // the person a look-up under way fills ("" the one person)
    CertificateOpener m_openCertificate;
    db::Database m_parishDb;

    // Controls of the record area that the register reads, found by the names the traits give.
    std::vector<QPointer<QWidget>> m_applicantPanels;
    QPointer<QCheckBox> m_course;
    QPointer<QLineEdit> m_courseDate;
    QPointer<QLineEdit> m_phone;
    QPointer<QWidget> m_referenceBox;
    QPointer<QRadioButton> m_optionMale;
    QPointer<QRadioButton> m_optionFemale;
    QPushButton *m_applicantButton = nullptr;
    // The church blocks: a label framing the four lines of an address, lit as one.
    std::vector<QPointer<QLabel>> m_churchBlocks;
    bool m_churchBlockLit = false;
    ui::ShownTexts m_ownShown;
    std::vector<const QWidget *> m_typedBoxes; // the line boxes changed in the change being saved
    QString m_sexShown = QStringLiteral(" ");  // the sex the options showed, as the field stores it
};

} // namespace vestrel::sacraments
