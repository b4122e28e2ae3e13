#pragma once

#include "db/Database.h"
#include "db/Recordset.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

namespace vestrel::ui {

class CaptionLabel;
class MessageBoxes;

// What a data control does when a move leaves its records: before the first record it shows the
// last and after the last the first (Wrap), or it stays on the first or the last (Stay).
enum class EndRule { Wrap, Stay };

// The data control of a record form: one recordset opened on a record source, the current record,
// the boxes bound to its fields, and a navigation bar (first, previous, next, last, and a caption)
// that can be shown or hidden. Every record form binds its boxes through one of these.
//
// Bound boxes show the current record and are emptied while there is none. A change is pending
// between AddNew or Edit and UpdateRecord or CancelUpdate; UpdateRecord assigns only bound fields,
// and of those only the ones whose box changed (every filled box of a new record), so fields the
// form does not show, or changed by another form meanwhile, are never overwritten.
//
// Moves made through the control apply its end rule, fill the bound boxes and raise Reposition.
// Errors of the bar's own work raise Error and then show the engine's message in a plain box;
// the control's other members throw db::EngineError to their caller.
class DataControl : public QWidget
{
    Q_OBJECT
public:
    // Whether an error of the bar's work is still shown after the Error signal.
    enum class ErrorResponse { Display, Continue };
    // How a bound box shows its field; the default shows dates as dd/MM/yyyy, money with two decimals,
    // Yes/No in check boxes and everything else as text.
    using Formatter = std::function<QString(const db::FieldValue &)>;

    // name becomes the objectName ("Data1"); the arrows are named name + "First", "Previous", "Next",
    // "Last" and the caption name + "Caption".
    DataControl(MessageBoxes &boxes, const QString &name, QWidget *parent = nullptr);
    ~DataControl() override;

    // The file the control opens at its next Refresh (never created here: 3024 when missing).
    void SetDatabaseName(const QString &path);
    QString DatabaseName() const { return m_databaseName; }
    // An open handle instead of a file name; SetDatabaseName drops it.
    void SetDatabase(const db::Database &database);
    db::Database Database() const { return m_database; }
    // A table name, a stored query or SQL text in the system's dialect.
    void SetRecordSource(const QString &source) { m_recordSource = source; }
    QString RecordSource() const { return m_recordSource; }
    void SetRecordsetType(db::RecordsetType type) { m_type = type; }
    // Options of the recordset the next Refresh opens (db::RecordsetOption, or-ed).
    void SetRecordsetOptions(int options) { m_options = options; }
    void SetEndRule(EndRule rule) { m_endRule = rule; }
    EndRule GetEndRule() const { return m_endRule; }

    // Opens the recordset on the record source again (dropping a pending change); its first record
    // becomes current and Reposition is raised. Throws db::EngineError; the old recordset is kept
    // then.
    void Refresh();
    // As Refresh, with a recordset opened on the record source already (so a caller that opens it to see
    // that it opens does not read it twice).
    void SetRecordset(const db::Recordset &recordset);
    bool IsOpen() const { return m_recordset.IsOpen(); }
    // The recordset itself. Moving it directly shows nothing: call ShowCurrent afterwards.
    db::Recordset &Recordset() { return m_recordset; }
    const db::Recordset &Recordset() const { return m_recordset; }
    // The current record's field (3021 when there is none; the pending values while one is changed).
    db::FieldValue Field(const QString &name) const { return m_recordset.Field(name); }

    int RecordCount() const;
    // A record is current (not before the first or after the last, and the recordset is open).
    bool HasCurrent() const;

    // Moves with the control's end rule (or the one given), then shows the current record.
    void MoveFirst();
    void MoveLast();
    void MoveNext() { Step(1, m_endRule); }
    void MovePrevious() { Step(-1, m_endRule); }
    void Step(int direction, EndRule rule);
    // Makes the record of a bookmark current (3159 when it is no record of this recordset).
    void GoTo(const QByteArray &bookmark);
    // The first record meeting a condition in the system's dialect becomes current; false (and no
    // move) when none does.
    bool FindFirst(const QString &criteria);
    // After the recordset was moved directly: applies the end rule, fills the boxes, raises Reposition.
    void ShowCurrent();

    // Binds a box to a field of the current record: a line edit, a multi-line box, a label, a
    // check box (Yes/No fields) or an editable combo box. Typing into a box of a text field stops at as many
    // characters as the field holds, in whichever file is shown; a longer value the program puts in the box
    // is refused by UpdateRecord in words that name it, never cut.
    void Bind(QWidget *box, const QString &field, Formatter format = {});
    // The boxes bound, each with its field.
    std::vector<std::pair<QWidget *, QString>> Bound() const;
    // Fills the bound boxes from the current record again (emptied when there is none).
    void UpdateControls();
    // The box is bound to a field the shown recordset lacks (an older file): it shows nothing and is never
    // written, so it must not take typing.
    bool LacksField(const QWidget *box) const;
    // The bound box still shows what the record filled it with, so a change leaves its field as stored
    // (money kept to the ten-thousandth though shown to the cent).
    bool Unchanged(const QWidget *box) const;

    // Begins a new record (the bound boxes are emptied) or a change of the current one.
    void AddNew();
    void Edit();
    db::EditMode EditMode() const;
    // Writes the pending change from the bound boxes and makes the saved record current (raising
    // Reposition). On an error the change stays pending and the error goes to the caller.
    void UpdateRecord();
    // Drops the pending change and fills the bound boxes from the current record again.
    void CancelUpdate();
    // Begins the same kind of change again after a refused save (its write refused or rolled back), keeping
    // what the boxes show; the record that was current (its bookmark, when there was one) is current again,
    // and the next write still goes only onto the row as the window showed it when the change began, so a
    // row changed or replaced elsewhere meanwhile is refused, never written over. A change of a
    // record that is gone meanwhile (deleted elsewhere) never goes on as a change of another one: it becomes
    // the adding of what the boxes show, and RecordLost is raised so the form takes it as a record it adds.
    void ResumeChange(db::EditMode mode, const QByteArray &bookmark);
    // What a form says when a save failed: the words for a change whose record was deleted meanwhile when
    // the last ResumeChange found it gone, else the engine's own message.
    QString SaveFailureText(const db::EngineError &error) const;
    // Deletes the current record and shows the next one, or the previous one after the last.
    void DeleteRecord();
    // Fills the bound boxes from the current record as it is stored now, raising RowsChanged and Reposition,
    // unless a change is pending; run after a delete of it was refused because it changed elsewhere.
    void ShowAsNowStands();
    // The rows changed other than through UpdateRecord or DeleteRecord (a grid re-reads them).
    void NotifyRowsChanged() { emit RowsChanged(); }

    void SetCaption(const QString &caption);
    QString Caption() const;

signals:
    // The current record changed; the bound boxes show it.
    void Reposition();
    // Rows were added, changed, deleted or read again.
    void RowsChanged();
    // The record being changed was deleted elsewhere: the change is now an add of what the boxes show.
    void RecordLost();
    // An error of the bar's work; a handler may set the response to Continue to show nothing.
    void Error(int number, const QString &description, vestrel::ui::DataControl::ErrorResponse *response);
    // The mouse was pressed on the bar.
    void BarPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Binding
    {
        QPointer<QWidget> box;
        QString field;
        Formatter format;
        QString shown;        // what the box showed when it was filled
        QString stored;       // the text of the field it was filled from
        QString began;        // what it showed when the change under way began
        QString beganStored;  // and the field's text then
        bool missing = false; // the shown recordset has no such field
        int ownLimit = 0;     // the form's typing limit, kept for a field that is not text; 0: no typed box
    };

    void BarMove(const std::function<void()> &move);
    void ApplyEndRule(EndRule rule);
    void FillBox(Binding &binding, bool current);
    // A text field's size limits the typing of its box (ui::SetTypingLimit).
    void LimitBox(const Binding &binding) const;
    void AssignBox(const Binding &binding, bool adding);
    // What a text field is given from its box: a multi-line box's text keeps what stays of the stored text.
    static QString WrittenText(const Binding &binding, const QString &text);
    // Throws one refusal naming every box whose text its field cannot hold.
    void RefuseTooLong(bool adding) const;
    void LayOutBar();

    MessageBoxes &m_boxes;
    QString m_databaseName;
    db::Database m_database;
    QString m_recordSource;
    db::RecordsetType m_type = db::RecordsetType::Dynaset;
    int m_options = db::NoOptions;
    EndRule m_endRule = EndRule::Wrap;
    db::Recordset m_recordset;
    std::vector<Binding> m_bindings;
    bool m_recordLost = false; // the last ResumeChange turned a change of a deleted record into an add
    bool m_began = false;      // a change begun by Edit is under way: the bindings hold what it began from

    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    CaptionLabel *m_caption = nullptr;
};

// One save of a data control's pending change together with what the form writes beside it in the same
// transaction (a family's spouse, a stipend's count). Declared inside the try that holds the transaction, so
// it ends after the transaction: a save that did not reach Done (the row refused, or a later step failed and
// the transaction rolled back, which ends the change) has its change begun again on what the boxes show, so a
// corrected Accept saves it.
class ChangeSave
{
public:
    explicit ChangeSave(DataControl &data);
    ~ChangeSave();
    ChangeSave(const ChangeSave &) = delete;
    ChangeSave &operator=(const ChangeSave &) = delete;

    // The save is committed: nothing to begin again.
    void Done() { m_done = true; }

private:
    DataControl &m_data;
    db::EditMode m_mode;
    QByteArray m_bookmark;
    bool m_done = false;
};

// What a form says when the record being changed was deleted elsewhere before its save.
inline constexpr const char *kRecordLostText = "This record was deleted while you were editing it.";

// What a form says of a write the engine refused: a record deleted elsewhere in the plain words above
// (nothing was written, onto a record that may now stand in its place or any other), else the engine's own.
QString WriteErrorText(const db::EngineError &error);

// How a bound box shows a field unless it is given a formatter: dates as dd/MM/yyyy, money with two decimals,
// Yes/No as "1" or "" (a check box checked or not), Null as "", everything else as text.
QString FieldText(const db::FieldValue &field);

// The text a bound box shows, and sets it (line edits, multi-line boxes, labels, combo boxes; a check box
// shows "1" when checked). A multi-line box's text keeps its no-break spaces and has its lines ended in LF.
QString BoxText(const QWidget *box);
void SetBoxText(QWidget *box, const QString &text);
// The box shows its text in lines, each line end of the text as one (so its field's text is written through
// StoredPlainText).
bool ShowsLines(const QWidget *box);

} // namespace vestrel::ui
