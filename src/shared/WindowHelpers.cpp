#include "shared/WindowHelpers.h"

#include "os/Launcher.h"
#include "os/Screen.h"
#include "shared/CalendarForm.h"
#include "shared/SpecialChar.h"
#include "startup/AppState.h"
#include "ui/Formats.h"
#include "ui/Services.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace vestrel::shared {

QPoint CentredPosition(const QSize &windowSize, const QRect &available)
{
    const int left = available.left() + available.width() / 2 - windowSize.width() / 2;
    const int top = available.top() + available.height() / 2 - windowSize.height() / 2 + ui::Px(150);
    return {std::max(left, available.left()), std::max(top, available.top())};
}

void CentreForm(QWidget &window, const os::Screen &screen)
{
    // The frame counts once the window has one; before it is shown only the client size is known.
    const QSize outer = window.isVisible() ? window.frameGeometry().size() : window.size();
    // A child window's place counts from its parent's corner: the window area holds it, not the screen.
    const QRect available = window.isWindow() || !window.parentWidget() ? screen.AvailableGeometry()
                                                                        : window.parentWidget()->rect();
    window.move(CentredPosition(outer, available));
}

void OpenNotepad(const startup::AppState &state, const ui::Services &services)
{
    const QString notes = state.NotepadPath();
    // The desktop's opener says later, when it ends, that no application took the notes; the window is not
    // held meanwhile.
    ui::MessageBoxes &boxes = services.boxes;
    const os::LaunchResult result =
        services.launcher.Start(state.gEditor, {notes}, [&boxes, notes](int code) {
            if (code == 0)
                return;
            boxes.Show(
                QStringLiteral("No application on this computer opened the notes, %1. Set one to open "
                               "documents of this kind in the desktop's settings, or open the file from "
                               "its folder.")
                    .arg(QDir::toNativeSeparators(notes)),
                QStringLiteral("Open Error"), ui::MsgIcon::Exclamation);
        });
    if (result == os::LaunchResult::Started)
        return;
    if (result == os::LaunchResult::Failed) {
        services.boxes.Show(state.gEditor + QStringLiteral(" could not be started."),
                            QStringLiteral("Open Error"), ui::MsgIcon::Exclamation);
        return;
    }
    // A Windows editor's name stands for the desktop's opener here: name what is missing and how to get it.
    const QString missing = os::ProcessLauncher::IsWindowsOnlyProgram(state.gEditor)
                                ? QStringLiteral("xdg-open (package xdg-utils) was not found.")
                                : state.gEditor + QStringLiteral(" not found.");
    services.boxes.Show(missing, QStringLiteral("Open Error"), ui::MsgIcon::Exclamation);
}

void ShowCalendar(const QString &text, QWidget *target, const ui::Services &services)
{
    const QDate start = ui::ParseDate(text).value_or(services.clock.Today());
    CalendarForm calendar(services);
    calendar.OpenCalendar(start, CalendarForm::WriteInto(target));
    services.modal.Run(calendar);
}

void ShowSpecialChars(int caret, QWidget *target, const ui::Services &services)
{
    {
        SpecialChar picker(services);
        picker.OpenSpecialChar(caret, target);
        services.modal.Run(picker);
    }
    if (QWidget *focused = QApplication::focusWidget()) {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &end);
    }
}

void RefusedDateBecomesToday(QLineEdit *box, const ui::Services &services)
{
    box->setText(ui::FormatDate(services.clock.Today()));
    box->selectAll();
}

} // namespace vestrel::shared
