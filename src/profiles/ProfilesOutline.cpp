#include "profiles/Profiles.h"

#include "profiles/UpdateStatisticsTable.h"
#include "profiles/rules/ProfileChoices.h"
#include "shared/UserDefinedCriterionForm.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

namespace vestrel::profiles {

namespace {

constexpr int kEntryRole = Qt::UserRole;

QIcon Picture(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

void ClearOptions(std::initializer_list<QRadioButton *> options)
{
    for (QRadioButton *option : options) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

void Profiles::FillOutline()
{
    m_outline->clear();
    QTreeWidgetItem *group = nullptr;
    int index = 0;
    for (const OutlineEntry &entry : OutlineEntries()) {
        QTreeWidgetItem *item =
            entry.indent == 1 || !group ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(group);
        item->setText(0, QString::fromLatin1(entry.text));
        item->setData(0, kEntryRole, index++);
        item->setIcon(0, Picture(entry.IsHeading() ? QStyle::SP_DirClosedIcon : QStyle::SP_FileIcon));
        if (entry.indent == 1)
            group = entry.IsHeading() ? item : nullptr;
    }
    m_outline->setCurrentItem(m_outline->topLevelItem(0));
}

void Profiles::OutlineChosen(QTreeWidgetItem *item)
{
    if (m_arrowMove) {
        m_arrowMove = false;
        return;
    }
    if (!item)
        return;
    const int entry = item->data(0, kEntryRole).toInt();
    if (OutlineEntries()[size_t(entry)].IsHeading()) {
        item->setExpanded(!item->isExpanded());
        item->setIcon(0, Picture(item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
        return;
    }
    Choose(entry);
}

void Profiles::Choose(int entry)
{
    const OutlineEntry &chosen = OutlineEntries()[size_t(entry)];
    m_scopeFrame->hide();
    ClearOptions({m_optionBar, m_optionPie});
    m_lblGraphData->hide();
    m_combo1->hide();
    m_fundLabel->hide();
    m_profileCode = chosen.code;
    m_table = QString::fromLatin1(chosen.table);
    // The graph report can be chosen only while the last graph drawn is this profile's.
    if (!GraphIsChosenProfiles())
        m_chkGraph->setChecked(false);
    m_chkGraph->setEnabled(GraphIsChosenProfiles());
    m_dataFile = DemographicFile(chosen.code);
    m_criterion.clear();
    m_outside.reset();
    const QString name = ProfileName(chosen);
    {
        const ui::BusyCursor busy;
        m_outline->hide();
        m_optionBar->setEnabled(true);
        m_optionPie->setEnabled(true);
        m_reportName->setText(name);
        m_reportName->show();
        switch (m_profileCode) {
        case 2:
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 15:
        case 16:
        case 17:
        case 18:
            m_profileBuilt = CreateProTable();
            break;
        default:
            m_profileBuilt = false;
            if (m_profileCode == 10 || m_profileCode == 11) {
                SetGraphFrameWide(false);
                m_dataAmountFrame->show();
            }
            break;
        }
    }
    ChooseCode(entry);
}

void Profiles::ChooseCode(int entry)
{
    const OutlineEntry &chosen = OutlineEntries()[size_t(entry)];
    const int code = m_profileCode;
    m_report.Formulas[3] = ChoiceTitleFormula(code, m_reportName->text(), m_table);
    m_report.Formulas[4] = ChoiceItemFormula(code);
    const auto showRange = [this](const char *caption) {
        m_rangeFrame->setTitle(QString::fromLatin1(caption));
        m_rangeFrame->show();
        m_fromRange[0]->setText(QStringLiteral("0"));
        m_fromRange[0]->setFocus(Qt::OtherFocusReason);
    };
    switch (code) {
    case 2:
        if (!m_statisticsUpdated)
            m_statisticsUpdated = UpdateStatisticsTable(m_state, services());
        FillGraphCombo();
        m_graphCombo->setFocus(Qt::OtherFocusReason);
        break;
    case 3:
    case 14:
        showRange("Age Range");
        break;
    case 9:
    case 19: {
        QString description;
        QString condition;
        shared::UserDefinedCriterionForm::Ask(
            services(), m_state.gDataDir, m_state.gDataDir, QString::fromLatin1(chosen.table), m_dataFile,
            shared::criterion::Form::Sql,
            [&](const QString &shown, const QString &sql) {
                description = shown;
                condition = sql;
            },
            this);
        m_lblSQL->setText(description);
        m_sqlUDF->setText(condition);
        m_criterion = condition;
        if (m_criterion.isEmpty()) {
            Exit();
            return;
        }
        m_report.Formulas[4] = CriterionSubTitle(m_lblSQL->text());
        ShowPastYears();
        m_txtYear[0]->setFocus(Qt::OtherFocusReason);
        break;
    }
    case 10:
        m_scopeFrame->setTitle(QStringLiteral("Scope"));
        m_scopeFrame->show();
        showRange("Donations Range");
        break;
    case 11:
        m_rangeFrame->hide();
        m_scopeFrame->setTitle(QStringLiteral("Scope"));
        m_scopeFrame->show();
        m_allOption->setFocus(Qt::OtherFocusReason);
        break;
    case 12:
        m_scopeFrame->hide();
        m_rangeFrame->hide();
        ShowPastYears();
        SpecialFunds();
        m_combo1->setFocus(Qt::OtherFocusReason);
        break;
    case 13:
        m_rangeFrame->hide();
        m_scopeFrame->hide();
        ShowPastYears();
        m_txtYear[0]->setFocus(Qt::OtherFocusReason);
        break;
    case 20:
    case 21:
        if (code == 20) {
            m_scopeFrame->hide();
        } else {
            m_optionBar->hide();
            m_scopeFrame->setTitle(QStringLiteral("Graph Scope"));
            m_scopeFrame->show();
        }
        m_optionPie->setText(QStringLiteral("Line"));
        m_rangeFrame->hide();
        m_pastYearFrame->hide();
        m_acceptButton->setFocus(Qt::OtherFocusReason);
        break;
    default:
        m_acceptButton->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void Profiles::ReturnToOutline()
{
    m_profileCode = -1;
    m_reportName->hide();
    m_rangeFrame->hide();
    m_pastYearFrame->hide();
    m_scopeFrame->hide();
    m_combo1->hide();
    m_fundLabel->hide();
    for (size_t slot = 2; slot <= 4; ++slot)
        m_report.Formulas[slot].clear();
    m_outline->show();
    m_optionBar->show();
    m_optionBar->setEnabled(false);
    m_optionPie->setEnabled(false);
    m_optionPie->setText(QStringLiteral("Pie"));
    m_chkGraph->setChecked(false);
    m_chkGraph->setEnabled(false);
    m_graphCombo->hide();
    m_profileBuilt = false;
    SetGraphFrameWide(true);
    m_dataAmountFrame->hide();
    m_outline->setFocus(Qt::OtherFocusReason);
}

} // namespace vestrel::profiles
