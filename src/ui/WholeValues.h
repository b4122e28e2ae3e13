#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QFont;
class QTableView;
class QLabel;
class QLineEdit;
class QWidget;

namespace vestrel::ui {

// The widest text a stored value of each kind shows, so a control that shows one is given room for it: money
// up to the largest a total reaches (seven figures), a date, a 16-bit number, a six-character envelope and a
// name.
QString WidestMoney();
QString WidestDate();
QString WidestNumber();
QString WidestEnvelope();
// A first or last name of twenty letters, wide as real ones run.
QString WidestName();

// The pixels the text takes in the font, its fraction of a pixel counted whole: a list cell elides a text
// even a fraction wider than its room.
int TextWidth(const QFont &font, const QString &text);
// The width a control needs to show the text whole in its own font, frame and margins included.
int LabelWidthFor(const QLabel *label, const QString &widest);
int BoxWidthFor(const QLineEdit *box, const QString &widest);
// The width a list's column needs for a cell of the text, its header's caption, and the list's cell margins.
int ColumnWidthFor(const QAbstractItemView *view, int column, const QString &widest);
// The largest point size, from the font's own down to `smallest`, at which the text fits in `room` pixels on
// one line; `smallest` when none does.
qreal PointSizeToFit(const QFont &font, const QString &text, int room, qreal smallest);
// Shows the text in the label whole where it fits; where the label has no more room, cut at its end with "…"
// and the whole text as the label's tooltip, where the secretary reads it by pointing at it. Kept as the
// label is resized.
void ShowWhole(QLabel *label, const QString &text);
// Gives a grid's column what its other columns leave of the grid's width, but never less than the widest of
// its cells in sight: the grid then scrolls sideways rather than cut a value. Kept so as rows, the grid's
// size and its scrolling change.
void StretchWithoutCutting(QTableView *view, int column);
// Keeps a grid's column at least as wide as the widest of its cells in sight and its header, never narrower
// than the width it has now; the grid scrolls sideways when its columns outgrow it.
void WidenToWidest(QTableView *view, int column);

// The width a closed list box needs to show the text whole beside its arrow.
int ComboWidthFor(const QComboBox *combo, const QString &widest);
// A list narrower than its widest entry: it scrolls sideways as far as that entry reaches (also a list whose
// entries are laid out as one size), and the pointer resting on an entry the list's edge cuts shows it whole.
void ShowsEntriesWhole(QAbstractItemView *list);
// A closed list box: its drop-down list is as wide as its widest entry, and the pointer resting on the box
// shows the entry it holds whole when the box is too narrow for it. Called again on one box, it does nothing
// more.
void DropsDownWhole(QComboBox *combo);
// A box whose text can be longer than the box: the pointer resting on it shows the text whole, in view mode
// as in edit mode, and the box shows its text from its start when the program sets it while the box is not
// being typed in, and when the secretary leaves it. Called again on one box, it does nothing more.
void TellsWholeText(QLineEdit *box);
// A grid or list whose cells can be narrower than their values (a window restored smaller than its own
// size): the pointer resting on a cell its column or the grid's edge cuts shows the value whole.
void TellsWholeCells(QAbstractItemView *view);
// Every box of the form as TellsWholeText makes one: the form base calls it as a form first shows.
void TellWholeTexts(QWidget *form);

} // namespace vestrel::ui
