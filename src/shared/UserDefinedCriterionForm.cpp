/*
 * Builds a criterion of one or two comparisons on one table's fields and answers it as a
 * description and a condition. The constructor lays out two lines of controls: field list,
 * operator list, and start and finish boxes. OpenForm resets all state and fills the lists from
 * the table. The event filter and PreviewKey route focus changes, Enter and arrow keys to
 * ChooseField, ChooseOperator, LeaveStart and LeaveFinish. Those check values through the
 * criterion rules, store accepted ones in m_criterion, and redraw the description with Assemble. A
 * refused value is remembered in m_fixFirst, and Accept sends the focus back there before it runs
 * Complete and Reply.
 */
#include "shared/UserDefinedCriterionForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/TextCollation.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "shared/WindowHelpers.h"
#include "ui/ControlArray.h"
#include "ui/FirstKey.h"
#include "ui/Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vestrel::shared {

using criterion::Conjunction;
using criterion::FieldSpec;
using criterion::Refusal;

namespace {

// Title of the "Select a field first." messages from LeaveStart and Complete.
const QString kTitle = QStringLiteral("User-Defined Query");

// Positions are in twips and converted with ui::Px; only the position is set, so the label keeps
// its default size. An empty name is allowed, and BuildLine renames such labels with NameMember.
QLabel *Label(QWidget *parent, const QString &name, const QString &caption, int x, int y)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(ui::Px(x), ui::Px(y));
    return label;
}

// Unlike Label, takes its geometry already in pixels, as ui::TwipsRect returns it.
QGroupBox *Frame(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setGeometry(geometry);
    return frame;
}

// Adds a separator only when the folder lacks a trailing '/' or '\': "data" and "data/" with
// "a.mdb" both give "data/a.mdb".
QString JoinFolder(const QString &folder, const QString &file)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + file;
    return folder + QLatin1Char('/') + file;
}

} // namespace

// Builds every control once; OpenForm clears and refills them, so all per-use state is set there
// rather than here.
UserDefinedCriterionForm::UserDefinedCriterionForm(const ui::Services &services, const QString &dataDir,
                                                   QWidget *parent)
    : PickerDialog(services, parent), m_dataDir(dataDir)
{
    FixedDialog(this, QStringLiteral("UserDefinedCriterionForm"), QStringLiteral("User Defined Query"), 8880,
                3915);
    SetHelpContextID(22);

    m_acceptButton = CommandButton(this, QStringLiteral("AcceptButton"), QStringLiteral(" &Accept"),
                                   ui::TwipsRect(360, 180, 795, 375));
    auto *helpButton = CommandButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                                     ui::TwipsRect(360, 600, 795, 375));
    m_cancelButton = CommandButton(this, QStringLiteral("CancelButton"), QStringLiteral(" &Cancel"),
                                   ui::TwipsRect(360, 1020, 795, 375));
    connect(m_acceptButton, &QPushButton::clicked, this, &UserDefinedCriterionForm::accept);
    connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &UserDefinedCriterionForm::reject);
    // A click on Cancel leaves the value box without checking it; Tab still reaches the button.
    m_cancelButton->setFocusPolicy(Qt::TabFocus);

    auto *relationship = Frame(this, QStringLiteral("Relationship"), ui::TwipsRect(105, 1500, 1380, 1155));
    // All three buttons share the Relationship frame as their parent, so Qt keeps exactly one of
    // them checked at a time.
    auto option = [relationship](const QString &name, const QString &caption, int y) {
        auto *button = new QRadioButton(caption, relationship);
        button->setObjectName(name);
        button->move(ui::Px(210), ui::Px(y));
        return button;
    };
    m_orOption = option(QStringLiteral("OrOption"), QStringLiteral("OR"), 300);
    m_andOption = option(QStringLiteral("AndOption"), QStringLiteral("AND"), 540);
    m_noneOption = option(QStringLiteral("NoneOption"), QStringLiteral("NONE"), 780);
    // toggled fires for the button turned off as well; acting only on `on` sets the conjunction
    // once per change.
    connect(m_orOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetConjunction(Conjunction::Or);
    });
    connect(m_andOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetConjunction(Conjunction::And);
    });
    connect(m_noneOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetConjunction(Conjunction::None);
    });

    auto *first = Frame(this, QStringLiteral("First Query"), ui::TwipsRect(1680, 180, 7050, 1215));
    BuildLine(0, first, 210, 480);
    auto *second = Frame(this, QStringLiteral("Second Query"), ui::TwipsRect(1680, 1500, 7050, 1155));
    m_secondPict = new QWidget(second);
    m_secondPict->setObjectName(QStringLiteral("SecondPict"));
    m_secondPict->setGeometry(ui::TwipsRect(210, 240, 6735, 855));
    BuildLine(1, m_secondPict, 0, 240);

    auto *defined = Frame(this, QStringLiteral("Defined Queries"), ui::TwipsRect(105, 2760, 8625, 975));
    m_lblCriterion = new QLabel(QStringLiteral(" "), defined);
    m_lblCriterion->setObjectName(QStringLiteral("lblCriterion"));
    m_lblCriterion->setGeometry(ui::TwipsRect(105, 240, 8415, 675));
    m_lblCriterion->setWordWrap(true);
    m_lblCriterion->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setTabOrder(m_lines[0].field, m_lines[0].op);
    setTabOrder(m_lines[0].op, m_lines[0].start);
    setTabOrder(m_lines[0].start, m_lines[0].finish);
    setTabOrder(m_lines[0].finish, m_lines[1].field);
    setTabOrder(m_lines[1].field, m_lines[1].op);
    setTabOrder(m_lines[1].op, m_lines[1].start);
    setTabOrder(m_lines[1].start, m_lines[1].finish);
    setTabOrder(m_lines[1].finish, m_acceptButton);
    setTabOrder(m_acceptButton, helpButton);
    setTabOrder(helpButton, m_cancelButton);
}

void UserDefinedCriterionForm::BuildLine(int line, QWidget *parent, int x0, int y0)
{
    // Line 1's boxes stand a little further left than line 0's, as its picture box starts further in.
    const int valueX = line == 0 ? 4800 : 4620;
    const int operatorX = x0 + 2100;
    // `line` is only ever 0 or 1 here, indexing both per-line arrays.
    LineControls &c = m_lines[size_t(line)];
    Label(parent, ui::ArrayName(QStringLiteral("Label1"), line), QStringLiteral("Field Name"), x0, y0 - 240);
    Label(parent, ui::ArrayName(QStringLiteral("Label2"), line), QStringLiteral("Comparison Operator"),
          operatorX, y0 - 240);
    Label(parent, ui::ArrayName(QStringLiteral("Label3"), line), QStringLiteral("Field Value"), valueX,
          y0 - 240);

    c.field = ui::NameMember(new QComboBox(parent), QStringLiteral("FieldCombo"), line);
    c.field->setGeometry(ui::TwipsRect(x0, y0, 1905, 315));
    c.op = ui::NameMember(new QComboBox(parent), QStringLiteral("OperatorCombo"), line);
    c.op->setGeometry(ui::TwipsRect(operatorX, y0, 1800, 315));
    c.start = ui::NameMember(new QLineEdit(parent), QStringLiteral("Start"), line);
    c.start->setGeometry(ui::TwipsRect(valueX, y0, 2010, 285));
    c.finish = ui::NameMember(new QLineEdit(parent), QStringLiteral("Finish"), line);
    c.finish->setGeometry(ui::TwipsRect(valueX, y0 + 300, 2010, 285));
    c.from = ui::NameMember(Label(parent, {}, QStringLiteral("From:"), valueX - 570, y0 + 30),
                            QStringLiteral("lblFrom"), line);
    c.to = ui::NameMember(Label(parent, {}, QStringLiteral(" To:"), valueX - 570, y0 + 330),
                          QStringLiteral("lblTo"), line);
    // A new line shows one value box; only the range operator brings back the finish box and its
    // labels.
    ShowRange(line, false);

    // eventFilter reacts to focus and double clicks on these four controls.
    for (QWidget *control : {static_cast<QWidget *>(c.field), static_cast<QWidget *>(c.op),
                             static_cast<QWidget *>(c.start), static_cast<QWidget *>(c.finish)})
        control->installEventFilter(this);
    // An arrow step through a closed list (see PreviewKey) also emits activated; that one signal
    // is swallowed and clears the mark, so only Enter or a mouse pick chooses.
    connect(c.field, &QComboBox::activated, this, [this, line] {
        if (m_browseMark) {
            m_browseMark = false;
            return;
        }
        ChooseField(line);
    });
    connect(c.op, &QComboBox::activated, this, [this, line] {
        if (m_browseMark) {
            m_browseMark = false;
            return;
        }
        ChooseOperator(line);
    });
}

bool UserDefinedCriterionForm::OpenForm(const QString &ReturnPath, const QString &pTable,
                                        const QString &pFile, criterion::Form form, Answer ReturnForm)
{
    // Stored before any early return, so the answer can still be given even when the table cannot
    // be read.
    m_answer = std::move(ReturnForm);
    ExpectAnswer();
    m_criterion = criterion::Criterion{};
    m_criterion.form = form;
    m_criterion.table = pTable;
    m_choice = {};
    m_fields.clear();
    m_browseMark = false;
    for (LineControls &c : m_lines) {
        c.field->clear();
        c.op->clear();
        c.start->clear();
        c.finish->clear();
    }
    m_noneOption->setChecked(true);
    SetConjunction(Conjunction::None);

    // An empty ReturnPath falls back to the data folder given to the constructor.
    const QString folder = ReturnPath.isEmpty() ? m_dataDir : ReturnPath;
    // With no folder or file, the dialog still opens and reports success, but both field lists
    // stay empty.
    if (folder.isEmpty() || pFile.isEmpty())
        return true;
    try {
        const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(JoinFolder(folder, pFile));
        // Opening the table first reports a missing one by its name.
        database.OpenRecordset(pTable, db::RecordsetType::Table).Close();
        for (const db::Field &field : database.TableDefs().Item(pTable).Fields())
            m_fields.append({field.Name(), field.Type()});
    } catch (const db::EngineError &error) {
        // Any engine error while opening is shown; the lists stay empty and the caller is told not
        // to show the dialog.
        services().boxes.Error(error.Description());
        return false;
    }
    // The list order must match m_fields, because ChooseField maps the list index straight into
    // m_fields.
    std::sort(m_fields.begin(), m_fields.end(),
              [](const FieldSpec &a, const FieldSpec &b) { return db::CompareText(a.name, b.name) < 0; });
    for (LineControls &c : m_lines) {
        for (const FieldSpec &field : m_fields)
            c.field->addItem(field.name);
        // The operator list follows criterion::Operators, and ChooseOperator stores the list index
        // as the operator. Indices such as criterion::kEqual and kRange therefore name entries of
        // this list.
        for (const criterion::Operator &op : criterion::Operators())
            c.op->addItem(op.listText);
        // No item is selected, so the lines start with no field and no operator chosen until the
        // user picks one.
        c.field->setCurrentIndex(-1);
        c.op->setCurrentIndex(-1);
    }
    // Centred before the dialog is shown, so CentreForm works from the client size.
    CentreForm(*this, services().screen);
    m_lines[0].field->setFocus();
    return true;
}

bool UserDefinedCriterionForm::Ask(const ui::Services &services, const QString &dataDir,
                                   const QString &ReturnPath, const QString &pTable, const QString &pFile,
                                   criterion::Form form, Answer ReturnForm, QWidget *parent)
{
    // The dialog lives only for this call; the answer reaches the caller through ReturnForm before
    // it is destroyed.
    UserDefinedCriterionForm builder(services, dataDir, parent);
    // The && skips the modal run when OpenForm failed and its error was already shown.
    return builder.OpenForm(ReturnPath, pTable, pFile, form, std::move(ReturnForm)) &&
           services.modal.Run(builder) == QDialog::Accepted;
}

// Picking a field restarts its line: operator back to equal, both boxes emptied, range hidden, and
// the stored piece erased. Focus then moves to the operator list.
void UserDefinedCriterionForm::ChooseField(int line)
{
    LineControls &c = m_lines[size_t(line)];
    const int index = c.field->currentIndex();
    // -1 means nothing is selected, as after OpenForm; then nothing changes.
    if (index < 0)
        return;
    // A new choice drops any pending correction, so Accept no longer waits for the control that
    // was refused.
    m_fixFirst = nullptr;
    LineChoice &choice = m_choice[size_t(line)];
    choice.hasField = true;
    // QList::value gives a default FieldSpec for an index outside the list instead of failing.
    choice.field = m_fields.value(index);
    choice.op = criterion::kEqual;
    c.op->setCurrentIndex(criterion::kEqual);
    c.start->clear();
    c.finish->clear();
    ShowRange(line, false);
    // The line's old piece named the old field: it goes until the new value is left.
    m_criterion.lines[size_t(line)] = criterion::Line{};
    // Changing the first line's field sets NONE, which hides the second line.
    if (line == 0)
        m_noneOption->setChecked(true);
    Assemble();
    c.op->setFocus();
}

// Only m_choice changes here; the line's piece in m_criterion takes the new operator when the
// start box is next left.
void UserDefinedCriterionForm::ChooseOperator(int line)
{
    LineControls &c = m_lines[size_t(line)];
    const int index = c.op->currentIndex();
    if (index >= 0) {
        m_fixFirst = nullptr;
        m_choice[size_t(line)].op = index;
        ShowRange(line, index == criterion::kRange);
    }
    // Focus moves to the start box even when no operator is selected.
    c.start->setFocus();
}

// The start box always stays visible; only the finish box and its From/To labels follow `shown`.
void UserDefinedCriterionForm::ShowRange(int line, bool shown)
{
    const LineControls &c = m_lines[size_t(line)];
    c.from->setVisible(shown);
    c.to->setVisible(shown);
    c.finish->setVisible(shown);
}

// The second line's stored piece stays in m_criterion while hidden; Complete asks UsesSecondLine
// before checking it.
void UserDefinedCriterionForm::SetConjunction(Conjunction conjunction)
{
    m_criterion.conjunction = conjunction;
    m_secondPict->setVisible(conjunction != Conjunction::None);
    Assemble();
}

// The refusal decides what the box now reads and whether the user goes back to the operator list
// or to the box itself.
void UserDefinedCriterionForm::Refuse(const Refusal &refusal, int line, QLineEdit *box)
{
    services().boxes.Show(refusal.text, refusal.title, ui::MsgIcon::Information);
    if (refusal.boxText)
        box->setText(*refusal.boxText);
    SendBack(refusal.toOperator ? static_cast<QWidget *>(m_lines[size_t(line)].op) : box);
}

void UserDefinedCriterionForm::SendBack(QWidget *control)
{
    // QPointer clears itself if the control is destroyed, so accept never focuses a deleted
    // widget.
    m_fixFirst = control;
    control->setFocus();
}

// Runs when focus leaves a start box (see eventFilter). It refuses a line with no field, checks
// the text against the field and operator, and stores the accepted value in the line's piece.
// Returns false whenever the user is sent back.
bool UserDefinedCriterionForm::LeaveStart(int line)
{
    LineControls &c = m_lines[size_t(line)];
    gHelper.onLostFocus(c.start);
    const LineChoice &choice = m_choice[size_t(line)];
    if (!choice.hasField) {
        services().boxes.Show(QStringLiteral("Select a field first."), kTitle, ui::MsgIcon::Information);
        SendBack(c.field);
        return false;
    }
    // The check gets the field, the operator chosen now, the raw text and today's date from the
    // services clock.
    const criterion::Checked checked =
        criterion::CheckStart(choice.field, choice.op, c.start->text(), services().clock.Today());
    if (checked.refusal) {
        Refuse(*checked.refusal, line, c.start);
        return false;
    }
    m_fixFirst = nullptr;
    // The box shows the value as the check returned it, the same text the piece stores.
    c.start->setText(checked.value);
    criterion::Line &piece = m_criterion.lines[size_t(line)];
    piece.field = choice.field;
    piece.op = choice.op;
    piece.hasStart = true;
    piece.start = checked.value;
    // A new first line starts the criterion over: its range end and the second line count again
    // only once their boxes are left again.
    if (line == 0) {
        // Clearing only flags keeps the old texts, but Complete and the description treat those
        // parts as not entered.
        piece.hasEnd = false;
        m_criterion.lines[1].hasStart = false;
        m_criterion.lines[1].hasEnd = false;
    }
    Assemble();
    return true;
}

// Entering a range's finish box with an empty start box sends the user back to the start box.
bool UserDefinedCriterionForm::EnterFinish(int line)
{
    LineControls &c = m_lines[size_t(line)];
    if (c.start->text().isEmpty() && m_choice[size_t(line)].op == criterion::kRange) {
        services().boxes.Show(FieldWords(line) + QStringLiteral(" must have a value."),
                              QStringLiteral("Field Value"), ui::MsgIcon::Information);
        SendBack(c.start);
        return false;
    }
    gHelper.onGotFocus(this, c.finish, QStringLiteral(" "));
    return true;
}

// Runs when focus leaves a finish box, and from Complete for a range whose end was never entered.
bool UserDefinedCriterionForm::LeaveFinish(int line)
{
    LineControls &c = m_lines[size_t(line)];
    const LineChoice &choice = m_choice[size_t(line)];
    if (!c.finish->text().isEmpty())
        gHelper.onLostFocus(c.finish);
    const criterion::Checked checked = criterion::CheckEnd(choice.field, c.start->text(), c.finish->text());
    if (checked.refusal) {
        Refuse(*checked.refusal, line, c.finish);
        return false;
    }
    m_fixFirst = nullptr;
    c.finish->setText(checked.value);
    criterion::Line &piece = m_criterion.lines[size_t(line)];
    piece.hasEnd = true;
    // The end is stored before the order check. A reversed range therefore stays in the piece, and
    // Complete refuses it again at Accept.
    piece.end = checked.value;
    Assemble();
    // The order check needs the start stored by LeaveStart; without one, only CheckEnd has judged
    // the end.
    if (piece.hasStart && criterion::EndBeforeStart(piece.field, piece.start, piece.end)) {
        Refuse(criterion::OrderRefusal(), line, c.start);
        return false;
    }
    return true;
}

QString UserDefinedCriterionForm::FieldWords(int line) const
{
    const QString &name = m_choice[size_t(line)].field.name;
    return line == 0 ? QStringLiteral("It consists of those whose ") + name : name;
}

void UserDefinedCriterionForm::Assemble()
{
    // Called after every change to m_criterion, so the label always shows the criterion as stored,
    // not as typed.
    m_lblCriterion->setText(criterion::Description(m_criterion));
}

void UserDefinedCriterionForm::OpenCalendar(int line, bool onFinish)
{
    LineControls &c = m_lines[size_t(line)];
    const LineChoice &choice = m_choice[size_t(line)];
    // Only lines whose chosen field is a date open the calendar; a double click does nothing
    // otherwise.
    if (!choice.hasField || choice.field.type != db::FieldType::Date)
        return;
    QLineEdit *target = onFinish ? c.finish : c.start;
    // A finish box first takes the start's text, so the calendar opens on the range's start date.
    if (onFinish)
        target->setText(c.start->text());
    ShowCalendar(target->text(), target, services());
}

// What Accept needs beyond the boxes already left: every range used has an end in order, and a
// second line follows a first.
bool UserDefinedCriterionForm::Complete()
{
    // With AND or OR chosen, an accepted second line needs an accepted first line.
    if (m_criterion.conjunction != Conjunction::None && m_criterion.lines[1].hasStart &&
        !m_criterion.lines[0].hasStart) {
        services().boxes.Show(QStringLiteral("Select a field first."), kTitle, ui::MsgIcon::Information);
        SendBack(m_lines[0].field);
        return false;
    }
    for (int line = 0; line < 2; ++line) {
        const criterion::Line &piece = m_criterion.lines[size_t(line)];
        if (!piece.hasStart || !piece.IsRange() || (line == 1 && !m_criterion.UsesSecondLine()))
            continue;
        if (!piece.hasEnd) {
            // The finish box is shown and checked as if it had just been left; an empty or bad end
            // stops Accept with its message.
            ShowRange(line, true);
            if (!LeaveFinish(line))
                return false;
        } else if (criterion::EndBeforeStart(piece.field, piece.start, piece.end)) {
            Refuse(criterion::OrderRefusal(), line, m_lines[size_t(line)].start);
            return false;
        }
    }
    return true;
}

void UserDefinedCriterionForm::accept()
{
    // The value just refused (when the click on Accept left its box) is put right first.
    if (m_fixFirst) {
        m_fixFirst->setFocus();
        return;
    }
    if (!Complete())
        return;
    QString condition;
    try {
        // Building the condition can raise an engine error; it is shown and the dialog stays open.
        condition = criterion::Condition(m_criterion);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    Reply(criterion::Description(m_criterion), condition, QDialog::Accepted);
}

void UserDefinedCriterionForm::reject()
{
    // Cancel answers with two empty texts.
    Reply(QString(), QString(), QDialog::Rejected);
}

void UserDefinedCriterionForm::Reply(const QString &description, const QString &condition, int result)
{
    Finish(
        [&] {
            // The answer is called only if the opener supplied one; a default Answer is skipped.
            if (m_answer)
                m_answer(description, condition);
        },
        result);
}

// Returning true consumes the key; false lets it reach the focused control. Only closed lists,
// start boxes and finish boxes of the two lines are handled.
bool UserDefinedCriterionForm::PreviewKey(QKeyEvent *event)
{
    const int key = event->key();
    auto *focused = QApplication::focusWidget();
    for (int line = 0; line < 2; ++line) {
        LineControls &c = m_lines[size_t(line)];
        for (QComboBox *combo : {c.field, c.op}) {
            // While a list is dropped down, its own keys choose, so it is left alone.
            if (focused != combo || combo->view()->isVisible())
                continue;
            // Stepping through a closed list with the arrows does not choose; Enter does.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // Only a step that changes the item is a selection change to pass over.
                const int next = combo->currentIndex() + (key == Qt::Key_Down ? 1 : -1);
                // At the list's ends the step changes nothing and no activated signal comes, so no
                // mark is set. Index 0 with Up gives -1, and the mark stays false.
                m_browseMark = next >= 0 && next < combo->count();
                return false;
            }
            if (ui::IsEnterKey(key)) {
                m_browseMark = false;
                if (combo == c.field)
                    ChooseField(line);
                else
                    ChooseOperator(line);
                // Enter chooses directly; the mark is cleared first so the next activated signal
                // is not swallowed.
                return true;
            }
        }
        if (focused == c.start && ui::IsEnterKey(key)) {
            // Enter in a start box moves to the finish box when the range shows it, otherwise to
            // Accept.
            if (c.finish->isVisible())
                c.finish->setFocus();
            else
                m_acceptButton->setFocus();
            return true;
        }
        if (focused == c.finish && ui::IsEnterKey(key)) {
            m_acceptButton->setFocus();
            return true;
        }
        // The first key typed at the start replaces the value and begins it in capitals.
        if (focused == c.start && ui::TypeFirstKey(c.start, event, ui::FirstKey::Capital))
            return true;
    }
    return false;
}

bool UserDefinedCriterionForm::eventFilter(QObject *watched, QEvent *event)
{
    // The event is checked against each line's four controls; at most one of them can match.
    for (int line = 0; line < 2; ++line) {
        LineControls &c = m_lines[size_t(line)];
        const QEvent::Type type = event->type();
        if (watched == c.start) {
            if (type == QEvent::FocusIn)
                gHelper.onGotFocus(this, c.start, QStringLiteral(" "));
            else if (type == QEvent::FocusOut && ui::LeavesField(static_cast<QFocusEvent *>(event)))
                LeaveStart(line);
            else if (type == QEvent::MouseButtonDblClick)
                OpenCalendar(line, false);
        } else if (watched == c.finish) {
            // Focus arriving by a click on the finish box itself is also judged by LeavesField
            // before EnterFinish runs.
            if (type == QEvent::FocusIn && ui::LeavesField(static_cast<QFocusEvent *>(event)))
                EnterFinish(line);
            else if (type == QEvent::FocusOut && ui::LeavesField(static_cast<QFocusEvent *>(event)))
                LeaveFinish(line);
            else if (type == QEvent::MouseButtonDblClick)
                OpenCalendar(line, true);
        } else if (watched == c.op && type == QEvent::FocusIn) {
            // The range boxes go while another operator may be chosen; they stay for a range.
            ShowRange(line, m_choice[size_t(line)].op == criterion::kRange);
        } else if (watched == c.field && line == 0 && type == QEvent::FocusIn &&
                   ui::LeavesField(static_cast<QFocusEvent *>(event))) {
            // Working on the first line again hides the second, and a hidden line is no part of the
            // criterion.
            m_noneOption->setChecked(true);
        }
    }
    // The filter never consumes an event; PickerDialog still sees every one and decides the
    // result.
    return PickerDialog::eventFilter(watched, event);
}

} // namespace vestrel::shared
