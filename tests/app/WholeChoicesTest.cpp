#include "parish/ChildrenListForm.h"
#include "shell/MDIForm1.h"
#include "ui/CaptionLabel.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/TitleWidth.h"

#include "EveryWindow.h"
#include "WholeValuesCheck.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace vestrel;

namespace {

// Names as the parish's longest read at their 20 letters: wide letters and double names.
const QString kLastName = QStringLiteral("Wojciechowska-Dumont");
const QString kFirstName = QStringLiteral("Maximiliano-Wolfgang");

// What the lists where a record is chosen show, at the longest: names, codes and envelopes of "W", a fund's
// 20 letters, a mass's 30-letter intention, a family's place in full.
QVariant LongestShown(const QString &table, const datastore::FieldSpec &field)
{
    const auto is = [&field](const char *what) {
        return field.name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
    };
    if (field.type != db::FieldType::Text)
        return test::Longest(table, field);
    if (is("Envelope") || (field.size == 1 && !is("Sex")))
        return QString(field.size, QLatin1Char('W'));
    if (field.name.contains(QLatin1String("Last Name"), Qt::CaseInsensitive))
        return kLastName.left(field.size);
    if (field.name.contains(QLatin1String("First Name"), Qt::CaseInsensitive))
        return kFirstName.left(field.size);
    if (is("Intention"))
        return QStringLiteral("Repose of the Soul of Margaret").left(field.size);
    if (is("Street Name"))
        return QStringLiteral("Saint-Jean-Baptiste Boulevard").left(field.size);
    if (is("City"))
        return QStringLiteral("Saint-Jean-sur-Richelieu").left(field.size);
    return test::Longest(table, field);
}

// Every table holds a record at the longest, all joined by the one number; the fund of the gifts and
// pledges has a 20-letter name.
class WholeChoicesTest : public test::EveryFileParish
{
protected:
    WholeChoicesTest()
    {
        state.gAccessLevel = 0;
        state.gLookupOn = 1;
        services.clock.Set(QDateTime(QDate(2026, 12, 29), QTime(9, 0)));
        for (const datastore::DatabaseSpec *file :
             {&datastore::ParishSchema(), &datastore::SacramentSchema(), &datastore::ApplicantSchema(),
              &datastore::LookupSchema(), &datastore::MinistrySchema()})
            for (const datastore::TableSpec &table : file->tables) {
                const QString path = state.gDataDir + QLatin1Char('/') + file->fileName;
                if (table.name == QLatin1String("Funds")) {
                    test::QueryRows(path, QStringLiteral("update Funds set Name = ? where Code = 'W'"),
                                    {QStringLiteral("Cemetery Maintenance")});
                    continue;
                }
                std::vector<std::pair<QString, QVariant>> row;
                for (const datastore::FieldSpec &field : table.fields)
                    row.emplace_back(field.name, LongestShown(table.name, field));
                test::InsertRow(path, table.name, row);
            }
    }
};

// The tool tip the pointer resting at the point of the control shows; empty when none.
QString TipAt(QWidget *control, const QPoint &at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A list where the secretary chooses: every entry whole in sight or by scrolling sideways, and an entry the
// list's edge cuts whole under the pointer.
void CheckList(QAbstractItemView *list, QStringList &cut)
{
    test::CheckView(list, cut);
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString text = index.data().toString();
        const QRect cell = list->visualRect(index);
        const int needs = list->fontMetrics().horizontalAdvance(text);
        if (cell.left() + needs <= list->viewport()->width())
            continue;
        const QString tip = TipAt(list->viewport(), cell.center());
        if (tip != text)
            cut << test::Describe(list, QStringLiteral("row %1 under the pointer").arg(row), tip, needs,
                                  list->viewport()->width());
    }
}

// A closed list box: the entry it holds whole in the box; where the box has no room for it, whole in the
// open list and under the pointer.
void CheckListBox(QComboBox *combo, QStringList &cut)
{
    QStringList closed;
    test::CheckCombo(combo, closed);
    if (closed.isEmpty())
        return;
    const int widest = combo->fontMetrics().horizontalAdvance(combo->currentText());
    if (combo->view()->minimumWidth() < widest)
        cut << test::Describe(combo->view(), QStringLiteral("open list"), combo->currentText(), widest,
                              combo->view()->minimumWidth());
    if (TipAt(combo, combo->rect().center()) != combo->currentText())
        cut << closed;
}

// The control where a record is chosen or read, and every control on it.
QStringList CutIn(QWidget *surface)
{
    QStringList cut;
    if (auto *combo = qobject_cast<QComboBox *>(surface))
        CheckListBox(combo, cut);
    else if (auto *list = qobject_cast<QAbstractItemView *>(surface))
        CheckList(list, cut);
    else if (const auto *panel = qobject_cast<const ui::Panel3D *>(surface))
        test::CheckPanel(panel, cut);
    else
        cut << test::CutTexts(surface);
    return cut;
}

QWidget *Named(QWidget *form, const char *name)
{
    return test::Control(form, QString::fromLatin1(name));
}

void ClickPage(QWidget *form, int page)
{
    QTabBar *tabs = form->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    test::RunDeferred();
}

QWidget *FindList(QWidget *form)
{
    test::Click(form, QStringLiteral("FindButton"));
    return form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"))->ListBox();
}

using Opener = std::function<QWidget *(startup::AppState &, const ui::Services &, shell::MDIForm1 &)>;

struct ChoiceCase
{
    const char *name;
    Opener open;
    // Brings the surface into sight; it and what stands on it are checked.
    std::function<std::vector<QWidget *>(QWidget *form)> reach;
};

const ChoiceCase kCases[] = {
    {"children tab", test::Opens(test::AppWindow::Family),
     [](QWidget *form) -> std::vector<QWidget *> {
         test::Click(form, QStringLiteral("Data1Last"));
         ClickPage(form, 3);
         return {Named(form, "ChildrenGrid")};
     }},
    {"pledge fund box", test::Opens(test::AppWindow::Family),
     [](QWidget *form) -> std::vector<QWidget *> {
         test::Click(form, QStringLiteral("Data1Last"));
         ClickPage(form, 4);
         return {Named(form, "DBComboFund")};
     }},
    {"baptism find list", test::Opens(test::AppWindow::Baptism),
     [](QWidget *form) -> std::vector<QWidget *> { return {FindList(form)}; }},
    {"marriage find list", test::Opens(test::AppWindow::Marriage),
     [](QWidget *form) -> std::vector<QWidget *> { return {FindList(form)}; }},
    {"marriage couple", test::Opens(test::AppWindow::Marriage),
     [](QWidget *form) -> std::vector<QWidget *> {
         test::Click(form, QStringLiteral("Data1Last"));
         return {Named(form, "CouplePanel"), Named(form, "Data1")};
     }},
    {"donor list", test::Opens(test::AppWindow::DonationReports),
     [](QWidget *form) -> std::vector<QWidget *> {
         auto *reports = qobject_cast<QComboBox *>(Named(form, "Combo1"));
         reports->setCurrentIndex(3);
         emit reports->activated(3);
         test::RunDeferred();
         auto *donors = qobject_cast<QComboBox *>(Named(form, "Combo2"));
         donors->hidePopup();
         donors->setCurrentIndex(donors->findText(kLastName, Qt::MatchStartsWith));
         return {donors};
     }},
    {"stipend pick list", test::Opens(test::AppWindow::Mass),
     [](QWidget *form) -> std::vector<QWidget *> {
         test::Click(form, QStringLiteral("Data1Last"));
         test::Click(form, QStringLiteral("EditButton"));
         ClickPage(form, 4);
         test::EnterAfresh(Named(form, "Text(4)"));
         return {test::PickList(form, 2)->ListBox()};
     }},
    {"children picker",
     [](startup::AppState &s, const ui::Services &v, shell::MDIForm1 &w) -> QWidget * {
         auto *picker = new parish::ChildrenListForm(v, s.gDataDir, &w);
         picker->setAttribute(Qt::WA_DeleteOnClose);
         EXPECT_TRUE(
             picker->OpenForm(test::kLargestNumber, parish::PickerFor::MinistryMember, kLastName, {}));
         picker->show();
         return picker;
     },
     [](QWidget *form) -> std::vector<QWidget *> {
         EXPECT_GE(form->frameGeometry().width(), ui::TitleFitWidth(form->windowTitle()));
         return {Named(form, "List1")};
     }},
};

} // namespace

// Where a secretary reads who a record is and chooses between records, the longest names, funds and
// intentions the files hold read whole: in the box where it has room, else in the list's own column, the open
// list, or under the pointer.
TEST_F(WholeChoicesTest, EveryChoiceShowsTheLongestValuesWhole)
{
    for (const ChoiceCase &c : kCases) {
        SCOPED_TRACE(c.name);
        shell::MDIForm1 main(state, services.Get());
        main.show();
        main.OpenWithoutLogin();
        const QPointer<QWidget> form = c.open(state, services.Get(), main);
        ASSERT_TRUE(form);
        test::RunDeferred();
        for (QWidget *surface : c.reach(form)) {
            ASSERT_TRUE(surface);
            test::RunDeferred();
            EXPECT_TRUE(surface->isVisible()) << surface->objectName().toStdString();
            const QStringList cut = CutIn(surface);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        }
        test::Discard(form);
    }
}
