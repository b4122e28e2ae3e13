#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::parish {

// What the family record form needs of the main window it opens in.
struct ParFormHost
{
    // Places the form in the main window's window area and shows it.
    std::function<void(QWidget *form)> showChild;
    // Brings the main panel back once no module window is visible.
    std::function<void()> restoreMainPanel;
    // Opens the parishioner report dialog on a data folder; the form's Reports command stays closed without.
    std::function<void(const QString &folder)> openReports;
};

// The opener of the one family record form, for the main window's dispatcher and for other modules (the
// donation form's "New Parishioner"), which receive it as a plain function. The first call makes the form
// (a load that fails was reported and brings the main panel back); every call shows it maximised over the
// main window with AddButton focused. Once the form has closed the next call makes a new one.
std::function<void()> MakeParFormOpener(startup::AppState &state, const ui::Services &services,
                                        ParFormHost host);

} // namespace vestrel::parish
