#pragma once

#include "sacraments/RegisterForm.h"

class QTabWidget;

namespace vestrel::sacraments {

// "Marriage": the marriage register and its applicant couples on the register frame. A record is one
// couple on three pages ("Groom", "Bride", "Other Details"), with the field arrays gText, bText and Text,
// three church blocks, and in the applicant view the couple's phones, course and the place of the wedding.
class MarriageForm : public RegisterForm
{
    Q_OBJECT
public:
    MarriageForm(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);

    // The dispatcher's open member: the register the form shows ("Marriage").
    void OpenMarriage(const QString &cTable) { SetFileMode(cTable); }

protected:
    void ShowRecordCaption() override;
    void ShowApplicantFields() override;
    void ClearApplicantFields() override;
    void WriteOwnFields(db::Recordset &row) override;
    void SaveChurches() override;
    QString RecordName() const override;
    QWidget *EditFocus() const override;
    void ModeShown() override;
    void ShowFirstPage() override;
    bool SwitchPage() override;

private:
    void BuildPersonPage(QWidget *page, const char *array, const char *prefix, const QString &person);
    void BuildOtherPage(QWidget *page);
    QLabel *Block(QWidget *parent, const QString &name, const QStringList &boxes, const QStringList &fields,
                  const QRect &twips);
    void ShowWeddingPlace(bool local, bool otherChurch);
    void PlaceChosen(bool local);
    QLineEdit *Line(const QString &name) const;
    QString LineText(const QString &name) const;
    void SetCouplePanel(const QString &text);

    QTabWidget *m_tabs = nullptr;
    ui::Panel3D *m_couplePanel = nullptr;
    bool m_localShown = false; // the wedding's place as the applicant couple showed it: "Local" chosen
};

} // namespace vestrel::sacraments
