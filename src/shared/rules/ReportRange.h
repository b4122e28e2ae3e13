#pragma once

#include "db/FieldType.h"
#include "ui/MessageBoxService.h"

#include <QString>

#include <optional>

namespace vestrel::shared::reportrange {

// The From/To range of the report dialogs: the part of a selection formula that keeps the rows
// whose field lies between two typed bounds, and the sentence that describes it. Every bound goes
// in checked and, for text, through the formula quoting helper, so what is typed stays a value.

// How a field takes its bounds. LastName is a text range described with the words "It Includes". Envelope
// bounds are compared as the numbers are stored, six characters right-aligned, and described as typed.
enum class Kind { LastName, Date, Boolean, Integer, Currency, Sex, Text, Envelope };

// The field's kind by its name and type: "Sex" takes one letter, Yes/No one of True or False.
Kind KindOf(const QString &name, db::FieldType type);
// Sex and Yes/No fields take one value, shown in a single "Value" box.
bool IsSingleValue(Kind kind);

struct Field
{
    QString prefix; // "{Table."
    QString name;   // the field, as the formula names it
    Kind kind = Kind::Text;
    QString words; // the field as the description names it; the name when empty
    // An envelope bound longer than six characters is refused rather than compared as typed.
    bool envelopeOfSixAtMost = false;
};

// A refused bound: "Error" (stop icon) for a value the field cannot take, "Entry error" and "Date error"
// (information icon) for a box to fill in again.
using Refusal = ui::Refusal;

// A range as built from the boxes: the condition and its description (". It includes only those
// whose ..."), and the bounds as the boxes show them afterwards (a date in the program's format, a
// Yes/No value as True or False); or why it was refused, with nothing built.
struct Range
{
    std::optional<Refusal> refusal;
    QString condition;
    QString text;
    QString start;
    QString finish;
};

// The lower bound alone (or the one value of a single-value field), described as "from ... on".
Range LowerBound(const Field &field, const QString &start);
// Leaving To: both bounds anew, so the range never holds two upper bounds.
Range WholeRange(const Field &field, const QString &start, const QString &finish);
// Leaving From: both bounds while To holds a value it takes, so the range and its sentence are whole;
// the lower bound alone otherwise.
Range StartRange(const Field &field, const QString &start, const QString &finish);

// What "Records Included" shows: the scope's sentence and the range's, as one sentence with one full
// stop at its end; empty when both are.
QString RecordsSentence(const QString &scope, const QString &range);
// To lies below From, compared by the field's kind (dates as dates, numbers as numbers, the rest as
// text in the program's order): the dialog warns and keeps the range.
bool FinishBelowStart(const Field &field, const QString &start, const QString &finish);

// The warning for a range given backwards.
Refusal OrderWarning();

} // namespace vestrel::shared::reportrange
