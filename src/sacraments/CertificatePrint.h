#pragma once

#include "sacraments/RegisterDialogs.h"
#include "shared/ReportFrame.h"

#include <QPixmap>

#include <functional>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class Panel3D;
}

namespace vestrel::sacraments {

// Prints the certificate of one register record, with or without its remarks, or for confirmations and
// marriages the notification letter to the church of baptism. It stays open after a print, so another
// can follow; Exit and Escape close it and bring back the main panel.
class CertificatePrint : public shared::ReportFrame
{
    Q_OBJECT
public:
    CertificatePrint(const startup::AppState &state, const ui::Services &services,
                     std::function<void()> restoreMainPanel, QWidget *parent = nullptr);

    // Takes the record to print (an empty folder is the data folder) and readies the dialog for it.
    void OpenCertificate(const QString &cTable, qint16 IDNum, const QString &PastDir);

    const QString &Table() const { return m_cTable; }
    qint16 RecordId() const { return m_idNum; }
    const QString &Folder() const { return m_pastDir; }

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A failed print says what failed in a plain box; the dialog then closes.
    void ShowJobError(const QString &error) override;
    void Exit() override;

private:
    void Load();
    void SetNameFormulas();
    void Print();
    bool HasNotification() const;

    const startup::AppState &m_state;
    std::function<void()> m_restoreMainPanel;
    QString m_cTable;
    qint16 m_idNum = 0;
    QString m_pastDir;
    QPixmap m_background;

    ui::Panel3D *m_certificatePanel = nullptr;
    QRadioButton *m_firstNameOption = nullptr;
    QRadioButton *m_lastNameOption = nullptr;
    QCheckBox *m_chkLetHead = nullptr;
    QCheckBox *m_chkRemarks = nullptr;
    QGroupBox *m_reportFrame = nullptr;
    QRadioButton *m_optionCertificate = nullptr;
    QRadioButton *m_optionNotification = nullptr;
};

// The opener the program hands to the register forms: each call shows a fresh dialog over the active
// window and frees it (and any preview it opened) when it closes.
CertificateOpener MakeCertificateOpener(const startup::AppState &state, const ui::Services &services,
                                        std::function<void()> restoreMainPanel);

} // namespace vestrel::sacraments
