#include "ui/DataControl.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "ui/CaptionLabel.h"
#include "ui/Colours.h"
#include "ui/Formats.h"
#include "ui/MessageBoxes.h"
#include "ui/ShownTexts.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"
#include "ui/WholeValues.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace vestrel::ui {

namespace {

// The engine's "Data type conversion error." for a box whose text the field's type cannot take.
[[noreturn]] void ConversionError()
{
    throw db::EngineError(db::ErrorNumber::ConversionError);
}

bool IsCheckBox(const QWidget *box)
{
    const auto *button = qobject_cast<const QAbstractButton *>(box);
    return button && button->isCheckable();
}

} // namespace

QString FieldText(const db::FieldValue &field)
{
    const db::FieldType type = field.Type();
    // A text reads once, straight from the row: lists fill thousands of them.
    if (type != db::FieldType::Date && type != db::FieldType::Currency && type != db::FieldType::Boolean)
        return field.ToString();
    const QVariant value = field.Value();
    if (db::IsNull(value))
        return QString();
    switch (type) {
    case db::FieldType::Date:
        return FormatDate(value.toDateTime().date());
    case db::FieldType::Currency:
        return value.value<db::Currency>().ToText(2);
    default:
        return value.toBool() ? QStringLiteral("1") : QString();
    }
}

namespace {

// A document's text with its no-break spaces, which a plain-text reading turns into blanks, and its lines
// ended in LF.
QString DocumentText(const QTextDocument *document)
{
    QString text = document->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xfdd0) ||
            c == QChar(0xfdd1))
            c = u'\n';
    }
    return text;
}

} // namespace

QString BoxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return DocumentText(plain->document());
    if (const auto *rich = qobject_cast<const QTextEdit *>(box))
        return DocumentText(rich->document());
    if (const auto *label = qobject_cast<const QLabel *>(box))
        return label->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    if (IsCheckBox(box))
        return static_cast<const QAbstractButton *>(box)->isChecked() ? QStringLiteral("1") : QString();
    return QString();
}

bool ShowsLines(const QWidget *box)
{
    return qobject_cast<const QPlainTextEdit *>(box) || qobject_cast<const QTextEdit *>(box);
}

void SetBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        TellsWholeText(line);
        line->setText(text);
        line->setCursorPosition(0); // a text longer than the box shows its start
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->setPlainText(text);
    else if (auto *label = qobject_cast<QLabel *>(box))
        label->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(box)) {
        combo->setCurrentText(text);
        // A list box one types in shows the start of a value longer than it, and the whole value pointed at.
        if (QLineEdit *edit = combo->lineEdit()) {
            TellsWholeText(edit);
            edit->setCursorPosition(0);
        }
    } else if (IsCheckBox(box))
        static_cast<QAbstractButton *>(box)->setChecked(!text.isEmpty());
}

DataControl::DataControl(MessageBoxes &boxes, const QString &name, QWidget *parent)
    : QWidget(parent), m_boxes(boxes)
{
    setObjectName(name);
    const struct
    {
        QToolButton **button;
        const char *suffix;
        const char *text;
    } arrows[] = {{&m_first, "First", "|<"},
                  {&m_previous, "Previous", "<"},
                  {&m_next, "Next", ">"},
                  {&m_last, "Last", ">|"}};
    for (const auto &arrow : arrows) {
        auto *button = new QToolButton(this);
        button->setObjectName(name + QString::fromLatin1(arrow.suffix));
        button->setText(QString::fromLatin1(arrow.text));
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        *arrow.button = button;
    }
    m_caption = new CaptionLabel(this);
    m_caption->setObjectName(name + QStringLiteral("Caption"));
    m_caption->setAutoFillBackground(true);
    SetBackColor(m_caption, kWhite);
    m_caption->installEventFilter(this);
    connect(m_first, &QToolButton::clicked, this, [this] { BarMove([this] { MoveFirst(); }); });
    connect(m_previous, &QToolButton::clicked, this, [this] { BarMove([this] { MovePrevious(); }); });
    connect(m_next, &QToolButton::clicked, this, [this] { BarMove([this] { MoveNext(); }); });
    connect(m_last, &QToolButton::clicked, this, [this] { BarMove([this] { MoveLast(); }); });
    resize(Px(3000), Px(300));
}

DataControl::~DataControl() = default;

void DataControl::SetDatabaseName(const QString &path)
{
    m_databaseName = path;
    m_database = db::Database();
}

void DataControl::SetDatabase(const db::Database &database)
{
    m_database = database;
    m_databaseName = database.IsOpen() ? database.Name() : QString();
}

void DataControl::Refresh()
{
    db::Database database = m_database;
    if (!database.IsOpen())
        database = db::DBEngine::Workspaces(0).OpenDatabase(m_databaseName);
    db::Recordset recordset = database.OpenRecordset(m_recordSource, m_type, m_options);
    m_database = database;
    SetRecordset(recordset);
}

void DataControl::SetRecordset(const db::Recordset &recordset)
{
    m_recordset = recordset;
    m_began = false;
    // A delete refused because the record changed elsewhere, by whichever store asked for it, leaves the
    // window showing the record as it now stands; shown once the delete's transaction has ended.
    m_recordset.WhenDeleteRefused([control = QPointer<DataControl>(this), state = recordset.State().get()] {
        if (control && control->m_recordset.State().get() == state)
            QMetaObject::invokeMethod(control, &DataControl::ShowAsNowStands, Qt::QueuedConnection);
    });
    UpdateControls();
    // Another file may hold the fields at other sizes.
    for (const Binding &binding : m_bindings)
        LimitBox(binding);
    emit RowsChanged();
    emit Reposition();
}

int DataControl::RecordCount() const
{
    return IsOpen() ? m_recordset.RecordCount() : 0;
}

bool DataControl::HasCurrent() const
{
    return IsOpen() && !m_recordset.Eof() && !m_recordset.Bof();
}

void DataControl::MoveFirst()
{
    if (RecordCount() > 0)
        m_recordset.MoveFirst();
    ShowCurrent();
}

void DataControl::MoveLast()
{
    if (RecordCount() > 0)
        m_recordset.MoveLast();
    ShowCurrent();
}

void DataControl::Step(int direction, EndRule rule)
{
    if (IsOpen() && RecordCount() > 0) {
        const bool pastEnd = direction > 0 ? m_recordset.Eof() : m_recordset.Bof();
        if (!pastEnd)
            m_recordset.Move(direction);
        ApplyEndRule(rule);
    }
    ShowCurrent();
}

void DataControl::GoTo(const QByteArray &bookmark)
{
    m_recordset.SetBookmark(bookmark);
    ShowCurrent();
}

bool DataControl::FindFirst(const QString &criteria)
{
    m_recordset.FindFirst(criteria);
    if (m_recordset.NoMatch())
        return false;
    ShowCurrent();
    return true;
}

void DataControl::ShowCurrent()
{
    ApplyEndRule(m_endRule);
    UpdateControls();
    emit Reposition();
}

void DataControl::ApplyEndRule(EndRule rule)
{
    if (!IsOpen() || RecordCount() == 0)
        return;
    if (m_recordset.Bof()) {
        if (rule == EndRule::Wrap)
            m_recordset.MoveLast();
        else
            m_recordset.MoveFirst();
    } else if (m_recordset.Eof()) {
        if (rule == EndRule::Wrap)
            m_recordset.MoveFirst();
        else
            m_recordset.MoveLast();
    }
}

namespace {

QLineEdit *TypedLine(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->isEditable())
        return combo->lineEdit();
    return nullptr;
}

} // namespace

void DataControl::Bind(QWidget *box, const QString &field, Formatter format)
{
    const QLineEdit *line = TypedLine(box);
    m_bindings.push_back({box, field, std::move(format), QString(), QString(), QString(), QString(), false,
                          line ? TypingLimit(line) : 0});
    FillBox(m_bindings.back(), HasCurrent());
    LimitBox(m_bindings.back());
}

std::vector<std::pair<QWidget *, QString>> DataControl::Bound() const
{
    std::vector<std::pair<QWidget *, QString>> bound;
    for (const Binding &binding : m_bindings) {
        if (binding.box)
            bound.emplace_back(binding.box, binding.field);
    }
    return bound;
}

void DataControl::LimitBox(const Binding &binding) const
{
    QLineEdit *line = TypedLine(binding.box);
    if (!line || binding.ownLimit <= 0)
        return;
    int limit = binding.ownLimit;
    if (IsOpen() && !binding.missing) {
        const db::FieldValue field = m_recordset.Field(binding.field);
        if (field.Type() == db::FieldType::Text && field.Size() > 0)
            limit = field.Size();
    }
    SetTypingLimit(line, limit);
}

void DataControl::UpdateControls()
{
    const bool current = HasCurrent();
    for (Binding &binding : m_bindings)
        FillBox(binding, current);
}

void DataControl::FillBox(Binding &binding, bool current)
{
    if (!binding.box)
        return;
    QString text;
    binding.stored.clear();
    // A box of a field the file lacks shows nothing, never the value of the record shown before.
    binding.missing = IsOpen() && !m_recordset.Fields().Contains(binding.field);
    if (current && !binding.missing) {
        const db::FieldValue field = m_recordset.Field(binding.field);
        text = binding.format ? binding.format(field) : FieldText(field);
        if (field.Type() == db::FieldType::Text || field.Type() == db::FieldType::Memo)
            binding.stored = field.ToString();
    }
    SetBoxText(binding.box, text);
    binding.shown = BoxText(binding.box);
}

void DataControl::AddNew()
{
    m_recordLost = false;
    m_began = false;
    m_recordset.AddNew();
    for (Binding &binding : m_bindings) {
        if (binding.box)
            SetBoxText(binding.box, QString());
        binding.shown.clear();
        binding.stored.clear();
    }
}

void DataControl::Edit()
{
    m_recordLost = false;
    m_recordset.Edit();
    for (Binding &binding : m_bindings) {
        binding.began = binding.shown;
        binding.beganStored = binding.stored;
    }
    m_began = true;
}

db::EditMode DataControl::EditMode() const
{
    return IsOpen() ? m_recordset.EditMode() : db::EditMode::None;
}

bool DataControl::LacksField(const QWidget *box) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.box == box)
            return binding.missing;
    }
    return false;
}

bool DataControl::Unchanged(const QWidget *box) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.box == box)
            return BoxText(binding.box) == binding.shown;
    }
    return false;
}

void DataControl::AssignBox(const Binding &binding, bool adding)
{
    if (!binding.box || binding.missing)
        return;
    const QString text = BoxText(binding.box);
    if (!adding && text == binding.shown)
        return;
    db::FieldValue field = m_recordset.Field(binding.field);
    if (IsCheckBox(binding.box) || field.Type() == db::FieldType::Boolean) {
        field = !text.isEmpty() && text != QLatin1String("0") &&
                text.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
        return;
    }
    if (adding && text.isEmpty())
        return; // a new record's field stays Null
    switch (field.Type()) {
    case db::FieldType::Text:
    case db::FieldType::Memo:
        // Blanks are kept: an envelope of six blanks, a sex code of one blank.
        if (text.isEmpty())
            field = QVariant();
        else
            field = WrittenText(binding, text);
        return;
    default:
        break;
    }
    if (text.trimmed().isEmpty()) {
        field = QVariant();
        return;
    }
    if (field.Type() == db::FieldType::Date) {
        const std::optional<QDate> date = ParseDate(text);
        if (!date)
            ConversionError();
        field = *date;
    } else if (field.Type() == db::FieldType::Currency) {
        const std::optional<db::Currency> amount = db::ParseMoney(text);
        if (!amount)
            ConversionError();
        field = *amount;
    } else {
        field = text.trimmed();
    }
}

QString DataControl::WrittenText(const Binding &binding, const QString &text)
{
    // A letter typed in a long text leaves its other lines' ends and its no-break spaces as they were stored.
    return ShowsLines(binding.box) ? StoredPlainText(binding.stored, text) : text;
}

// A value the program put in a box (a family's names) may be longer than its field: refused, never cut, in
// words that name every such box at once by its caption, so one correction round is enough. A caption that
// several boxes share ("Religion") is told apart by the field.
void DataControl::RefuseTooLong(bool adding) const
{
    QStringList lines;
    for (const Binding &binding : m_bindings) {
        if (!binding.box || binding.missing || IsCheckBox(binding.box))
            continue;
        const QString shown = BoxText(binding.box);
        if ((!adding && shown == binding.shown) || shown.isEmpty())
            continue;
        const db::FieldValue field = m_recordset.Field(binding.field);
        if (field.Type() != db::FieldType::Text || field.Size() <= 0)
            continue;
        const QString text = WrittenText(binding, shown);
        if (text.size() <= field.Size())
            continue;
        QString label = BoxLabel(binding.box);
        if (label.isEmpty()) {
            label = binding.field;
        } else {
            for (const Binding &other : m_bindings) {
                if (other.box && other.box != binding.box && BoxLabel(other.box) == label) {
                    label += QStringLiteral(" (") + binding.field + QLatin1Char(')');
                    break;
                }
            }
        }
        lines << TooLongLine(label, field.Size(), int(text.size()));
    }
    if (lines.isEmpty())
        return;
    // One box on one line; several a line each.
    const QString text = lines.size() == 1 ? lines.front() + QStringLiteral(" Shorten it, then accept again.")
                                           : lines.join(QLatin1Char('\n')) +
                                                 QStringLiteral("\nShorten them, then accept again.");
    throw db::EngineError(db::ErrorNumber::FieldTooSmall, text);
}

void DataControl::UpdateRecord()
{
    const db::EditMode mode = m_recordset.EditMode();
    if (mode == db::EditMode::None)
        throw db::EngineError(db::ErrorNumber::UpdateWithoutEdit);
    try {
        RefuseTooLong(mode == db::EditMode::Add);
        for (const Binding &binding : m_bindings)
            AssignBox(binding, mode == db::EditMode::Add);
        m_recordset.Update();
    } catch (...) {
        // A fresh buffer, so the next try assigns again exactly what the boxes then hold.
        if (mode == db::EditMode::Add)
            m_recordset.AddNew();
        else
            m_recordset.Edit();
        throw;
    }
    m_recordset.SetBookmark(m_recordset.LastModified());
    UpdateControls();
    emit RowsChanged();
    emit Reposition();
}

void DataControl::CancelUpdate()
{
    m_recordLost = false;
    m_began = false;
    if (IsOpen())
        m_recordset.CancelUpdate();
    UpdateControls();
}

void DataControl::ResumeChange(db::EditMode mode, const QByteArray &bookmark)
{
    m_recordLost = false;
    m_recordset.Requery();
    bool found = false;
    if (!bookmark.isEmpty()) {
        try {
            m_recordset.SetBookmark(bookmark);
            found = HasCurrent();
        } catch (const db::EngineError &) {
            // the record is gone
        }
    }
    // A change whose record is gone is never begun on whatever record now stands first: what the boxes show
    // is added as a new record instead.
    m_recordLost = mode == db::EditMode::InProgress && !found;
    const bool adding = mode == db::EditMode::Add || m_recordLost;
    // A change goes on from what the boxes were filled with when it began (a write rolled back may have
    // filled them since): the recordset still compares the row with it as shown, and a box left as it was
    // shown writes nothing, whatever is stored there now.
    for (Binding &binding : m_bindings) {
        if (adding || !found) {
            binding.shown.clear();
            binding.stored.clear();
        } else if (m_began) {
            binding.shown = binding.began;
            binding.stored = binding.beganStored;
        }
    }
    emit RowsChanged();
    if (adding)
        m_recordset.AddNew();
    else if (found)
        m_recordset.Edit();
    if (m_recordLost)
        emit RecordLost();
}

QString WriteErrorText(const db::EngineError &error)
{
    return error.Is(db::ErrorNumber::RecordDeleted) ? QString::fromLatin1(kRecordLostText)
                                                    : error.Description();
}

QString DataControl::SaveFailureText(const db::EngineError &error) const
{
    return m_recordLost ? QString::fromLatin1(kRecordLostText) : error.Description();
}

void DataControl::ShowAsNowStands()
{
    if (!IsOpen() || EditMode() != db::EditMode::None)
        return;
    try {
        // Shown afresh, so the next delete goes onto the record as it is shown now.
        CancelUpdate();
        emit RowsChanged();
        emit Reposition();
    } catch (const db::EngineError &) {
        // gone meanwhile: the next move shows what stands
    }
}

void DataControl::DeleteRecord()
{
    m_recordset.Delete();
    m_recordset.MoveNext();
    if (m_recordset.Eof() && RecordCount() > 0)
        m_recordset.MoveLast();
    emit RowsChanged();
    ShowCurrent();
}

void DataControl::SetCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString DataControl::Caption() const
{
    return m_caption->text();
}

void DataControl::BarMove(const std::function<void()> &move)
{
    try {
        move();
    } catch (const db::EngineError &error) {
        ErrorResponse response = ErrorResponse::Display;
        emit Error(error.Number(), error.Description(), &response);
        if (response == ErrorResponse::Display)
            m_boxes.Plain(error.Description());
    }
}

void DataControl::mousePressEvent(QMouseEvent *event)
{
    emit BarPressed();
    QWidget::mousePressEvent(event);
}

bool DataControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isEnabled())
        emit BarPressed();
    return QWidget::eventFilter(watched, event);
}

void DataControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOutBar();
}

void DataControl::LayOutBar()
{
    const int arrow = Px(300);
    const int h = height();
    m_first->setGeometry(0, 0, arrow, h);
    m_previous->setGeometry(arrow, 0, arrow, h);
    m_next->setGeometry(width() - 2 * arrow, 0, arrow, h);
    m_last->setGeometry(width() - arrow, 0, arrow, h);
    m_caption->setGeometry(2 * arrow, 0, std::max(0, width() - 4 * arrow), h);
}

ChangeSave::ChangeSave(DataControl &data) : m_data(data), m_mode(data.EditMode())
{
    if (m_mode == db::EditMode::Add)
        return;
    try {
        if (data.HasCurrent())
            m_bookmark = data.Recordset().Bookmark();
    } catch (const db::EngineError &) {
        // the record is gone already: no bookmark, so a failed save adds what the boxes show
    }
}

ChangeSave::~ChangeSave()
{
    if (m_done)
        return;
    try {
        m_data.ResumeChange(m_mode, m_bookmark);
    } catch (const db::EngineError &) {
        // The form shows why the save failed; Cancel still ends the change.
    }
}

} // namespace vestrel::ui
