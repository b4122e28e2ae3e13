#include "sacraments/CertificatePrint.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"

#include <QDir>
#include <QToolButton>

#include <memory>

namespace vestrel::test {
namespace {

using sacraments::CertificatePrint;
using sacraments::RegisterForm;
using sacraments::RegisterKind;
using sacraments::RegisterView;

struct Register
{
    RegisterKind kind;
    const char *table;
    qint16 id; // the record the fixture holds
};

// What a register form handed its Reports opener.
struct ReportCall
{
    QString table;
    QString folder;
    qint16 id;
    RegisterView view;
};

class RegisterToolbarTest : public RegisterFixture
{
protected:
    const Register kRegisters[3] = {{RegisterKind::Baptism, "Baptism", kBaptism},
                                    {RegisterKind::Confirmation, "Confirmation", kConfirmation},
                                    {RegisterKind::FirstEucharist, "First Eucharist", kFirstEucharist}};

    // Makes and loads a form as the dispatcher does, with the dialogs the program gives it.
    std::unique_ptr<RegisterForm> Open(RegisterKind kind, bool withDialogs = true)
    {
        std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(kind, state, services));
        if (withDialogs) {
            form->SetCertificateOpener(sacraments::MakeCertificateOpener(state, services, [] {}));
            form->SetReportOpener([this](const QString &table, const QString &folder, qint16 id,
                                         RegisterView view) { reports.push_back({table, folder, id, view}); });
        }
        EXPECT_TRUE(form->Load());
        form->show();
        return form;
    }
    static QToolButton *Button(const RegisterForm &form, const char *name)
    {
        return form.findChild<QToolButton *>(QString::fromLatin1(name));
    }

    std::vector<ReportCall> reports;
};

TEST_F(RegisterToolbarTest, ReportsAndCertificateStayDisabledUntilTheFormIsGivenTheirDialogs)
{
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind, false);
        EXPECT_FALSE(Button(*form, "ReportButton")->isEnabled()) << r.table;
        EXPECT_FALSE(Button(*form, "CertificateButton")->isEnabled()) << r.table;
        form->ReportClick();
        form->CertificateClick();
        EXPECT_TRUE(services.modal.Shown().empty());
    }
}

// The button prints the record on show, from the register of the data folder.
TEST_F(RegisterToolbarTest, CertificateButtonOpensTheDialogOnTheRecordShownAndPrintsIt)
{
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind);
        EXPECT_TRUE(Button(*form, "CertificateButton")->isEnabled());
        form->Data1().MoveLast();
        services.modal.Drive<CertificatePrint>([&](CertificatePrint &dialog) {
            EXPECT_EQ(dialog.Table(), QString::fromLatin1(r.table));
            EXPECT_EQ(dialog.RecordId(), r.id);
            EXPECT_EQ(dialog.Folder(), folders.DataDir());
            dialog.Report1().Destination = report::ReportDestination::Capture;
            Click(&dialog, QStringLiteral("AcceptButton"));
            const report::ReportResult *result = dialog.Report1().LastResult();
            ASSERT_NE(result, nullptr) << r.table;
            EXPECT_EQ(result->rows.size(), 1u) << r.table;
            Click(&dialog, QStringLiteral("CancelButton"));
        });
        Click(form.get(), QStringLiteral("CertificateButton"));
        EXPECT_EQ(services.modal.Pending(), 0u) << r.table;
        EXPECT_TRUE(services.boxes.Boxes().empty()) << r.table;
    }
}

// An applicant's ID would print whichever register record has it: the applicant view offers no certificate,
// while its Reports are the applicants'.
TEST_F(RegisterToolbarTest, TheApplicantViewHidesTheCertificateAndReportsOnTheApplicants)
{
    const auto form = Open(RegisterKind::Confirmation);
    Click(form.get(), QStringLiteral("ApplicantButton"));
    EXPECT_TRUE(Button(*form, "CertificateButton")->isHidden());
    form->CertificateClick();
    EXPECT_TRUE(services.modal.Shown().empty());
    form->Data1().MoveLast();
    Click(form.get(), QStringLiteral("ReportButton"));
    Click(form.get(), QStringLiteral("ApplicantButton"));
    EXPECT_FALSE(Button(*form, "CertificateButton")->isHidden());
    form->Data1().MoveLast();
    Click(form.get(), QStringLiteral("ReportButton"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].table, QStringLiteral("Confirmation"));
    EXPECT_EQ(reports[0].folder, folders.DataDir());
    EXPECT_EQ(reports[0].id, kApplicant);
    EXPECT_EQ(reports[0].view, RegisterView::Applicants);
    EXPECT_EQ(reports[1].id, kConfirmation);
    EXPECT_EQ(reports[1].view, RegisterView::Register);
}

TEST_F(RegisterToolbarTest, APlaceholderOnlyTableOpensNoDialog)
{
    state.gDataDir = folders.Path(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(state.gDataDir));
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind);
        for (const char *button : {"ReportButton", "CertificateButton"}) {
            services.boxes.Answer(ui::MsgAnswer::OK);
            Click(form.get(), QString::fromLatin1(button));
            const auto box = services.boxes.Last();
            EXPECT_EQ(box.text, QStringLiteral("There is no record in %1 table.").arg(QLatin1String(r.table)));
            EXPECT_EQ(box.title, QStringLiteral("No record"));
            EXPECT_EQ(box.icon, ui::MsgIcon::Information);
        }
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(services.modal.Shown().empty());
}

} // namespace
} // namespace vestrel::test
