#pragma once

#include "datastore/Schema.h"

#include "EveryFileParish.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace vestrel::ui {
class CaptionLabel;
class Panel3D;
} // namespace vestrel::ui

namespace vestrel::test {

// The largest figure a stored money value reaches: a year's gifts of a large family, a week's collections of
// a large parish, a building campaign's pledge. Seven figures, as the batch totals are sized for.
inline constexpr double kLargestMoney = 9999999.99;
// The largest a 16-bit whole number holds: record numbers, counts of masses and entries.
inline constexpr int kLargestNumber = 32767;
// A date with two-digit day and month.
inline const QDate kLongestDate(2026, 12, 28);

// Words run on until the field is full, cut at its size.
QString Filled(const QString &words, int size);
// A text at the longest its field holds, as real entries of that field read.
QString LongestText(const QString &name, int size);
// The longest value a field of the table holds.
QVariant Longest(const QString &table, const datastore::FieldSpec &field);
// Gives every table of every data file in the folder a record with every field at the longest it holds, all
// of them joined by the one number (the family, its gifts, pledges and children, the ministry and its member,
// the stipend and its mass).
void FillWithLongestValues(const QString &dataDir);

// A parish whose every table holds a record at the longest values, opened at full access.
class LongestValuesParish : public EveryFileParish
{
protected:
    LongestValuesParish()
    {
        state.gAccessLevel = 0;
        state.gLookupOn = 0;
        services.clock.Set(QDateTime(QDate(2026, 12, 29), QTime(9, 0)));
        FillWithLongestValues(state.gDataDir);
        // The church's name and address as long as a real one runs in their fields.
        state.gChurchName = QStringLiteral("Sainte-Marguerite-Bourgeoys Co-Cathedral");
        state.gChurchStreet = QStringLiteral("1250 Boulevard du Séminaire Nord");
        state.gChurchCity = QStringLiteral("Saint-Jean-sur-Richelieu");
        state.gChurchProv = QStringLiteral("Québec");
        state.gChurchZip = QStringLiteral("J3B 8C6");
    }
};

// The text without its mnemonic marks.
QString Plain(const QString &text);
// The widest line of the text, its fraction of a pixel counted whole.
int Widest(const QFont &font, const QString &text);
int Widest(const QFontMetrics &metrics, const QString &text);
// One line of a fault: the control, what of it, the text, and the pixels it needs and has.
QString Describe(const QWidget *widget, const QString &what, const QString &text, int needs, int room);

// Each adds to `cut` a line for every text of the control wider than its room.
void CheckLabel(const QLabel *label, QStringList &cut);
void CheckRecordCaption(const ui::CaptionLabel *caption, QStringList &cut);
void CheckPanel(const ui::Panel3D *panel, QStringList &cut);
void CheckLine(const QLineEdit *line, QStringList &cut);
void CheckCombo(const QComboBox *combo, QStringList &cut);
void CheckView(const QAbstractItemView *view, QStringList &cut);

// Every control shown in the window whose text is wider than its room.
QStringList CutTexts(const QWidget *window);
// The window, and each page of its tab controls in turn.
QStringList CutOnEveryPage(QWidget *window);

} // namespace vestrel::test
