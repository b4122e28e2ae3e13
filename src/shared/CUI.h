#pragma once

#include <QString>

class QWidget;

namespace vestrel::shared {

// The form helper the record and report forms share: it highlights the text box that has the
// focus, shows or hides a form's calendar and special-character buttons by the kind of field,
// and places the tool tip under a toolbar button. It keeps no state and acts only on the form
// and control it is handed, so it works the same after a modal dialog has come and gone.
class CUI
{
public:
    // For a text box (`control`): select its whole text and colour it yellow on navy; then by
    // the field kind set `form`'s `CalendarButton` and `SpCharButton`: "D" calendar shown and
    // special characters hidden, "T" the reverse, "N" both hidden, anything else as they were.
    // Any other kind of control is left alone.
    void onGotFocus(QWidget *form, QWidget *control, const QString &ControlType) const;
    // The buttons alone, by the same field kinds, for a field that is not highlighted (a church line).
    void SetFieldButtons(QWidget *form, const QString &ControlType) const;

    // A text box goes back to black on white with the caret at the start; others are left alone.
    void onLostFocus(QWidget *txt) const;

    // Shows `form`'s `ToolTipBox` under the toolbar button of code 1 to 27, with its label
    // `txtToolTip` set to the button's caption and width. A control the form lacks ends the step
    // quietly, keeping what was set; an unknown code shows the box where it last stood.
    void ToolTip(QWidget *form, int nButton) const;
};

// The one helper of the program. It holds nothing, so sharing it is safe.
extern const CUI gHelper;

} // namespace vestrel::shared
