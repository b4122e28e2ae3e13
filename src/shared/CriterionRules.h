#pragma once

#include "db/FieldType.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace vestrel::shared::criterion {

// The two texts a criterion is answered in: the condition of an SQL statement, which the bulk
// commands execute, or a selection formula of the report engine.
enum class Form { Sql, Formula };

enum class Conjunction { None, And, Or };

// One comparison of the operator lists: the text listed, the operator written into the condition
// and its words in the description.
struct Operator
{
    QString listText;
    QString code;
    QString words;
};
// The seven operators in list order; the last is the range.
const std::array<Operator, 7> &Operators();
inline constexpr int kEqual = 0;
inline constexpr int kNotEqual = 1;
inline constexpr int kRange = 6;

struct FieldSpec
{
    QString name;
    db::FieldType type = db::FieldType::Text;
};

// One condition line as it stood when its boxes were last left. A value is kept as the box shows
// it (an envelope padded to six characters); it is checked before it gets here.
struct Line
{
    FieldSpec field;
    int op = kEqual;
    bool hasStart = false;
    QString start; // empty: the field is Null (or not, with "Not Equal to")
    bool hasEnd = false;
    QString end;

    bool IsRange() const { return op == kRange; }
};

// The whole criterion: it is written out as text only at the end, each value through the quoting
// of its form, so nothing typed changes the condition's shape.
struct Criterion
{
    Form form = Form::Sql;
    QString table;
    Conjunction conjunction = Conjunction::None;
    std::array<Line, 2> lines;

    // The second line counts only while a conjunction is chosen and the first line is set.
    bool UsesSecondLine() const
    {
        return conjunction != Conjunction::None && lines[0].hasStart && lines[1].hasStart;
    }
};

// The condition: the first line, its range end, then the second line after its conjunction. A field
// name that cannot stand in brackets is refused (db::EngineError 3125).
QString Condition(const Criterion &criterion);
// The same in words, ending in "."; one blank while the first line is not set.
QString Description(const Criterion &criterion);

// A value refused: the message, what the box shows afterwards (nothing: it keeps its text) and
// whether the focus goes to the operator list rather than back to the box.
struct Refusal
{
    QString text;
    QString title;
    std::optional<QString> boxText;
    bool toOperator = false;
};

// A value accepted, as the box shows it afterwards, or why it is refused. The value rules go by the
// field: "Envelope" is padded to six characters, "Sex" takes M or F, other Yes/No fields True or
// False, dates a date in the program's formats, numbers a number; an empty value takes only
// "Equal to" and "Not Equal to".
struct Checked
{
    QString value;
    std::optional<Refusal> refusal;
};
Checked CheckStart(const FieldSpec &field, int op, const QString &text, const QDate &today);
// The range end; an empty or unreadable end gives the box the start value back.
Checked CheckEnd(const FieldSpec &field, const QString &start, const QString &text);

// A range whose end lies before its start, compared by the field's type (dates as dates, numbers
// as numbers, the rest as text), is refused with this message.
bool EndBeforeStart(const FieldSpec &field, const QString &start, const QString &end);
Refusal OrderRefusal();

} // namespace vestrel::shared::criterion
