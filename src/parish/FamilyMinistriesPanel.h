#pragma once

#include "db/Database.h"
#include "parish/FamilyPanels.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QListWidget;

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::parish {

// The family form's ministry panel: the ministries of the person the form's tab shows, and a membership
// added, marked inactive or active again, or removed (FamilyStore writes a new one). The form hands it the
// family on each family shown and opens and closes it with its side panel; the panel asks the form who the
// person is and says when an addition begins and ends. Its files are FamilyMinistriesPanel.h and
// FamilyMinistriesPanel.cpp.
class FamilyMinistriesPanel : public QWidget
{
    Q_OBJECT
public:
    // What the panel asks of the form.
    struct Hooks
    {
        // The person of the tab shown: 0 the head of the family, -1 the spouse, else the child's ID.
        std::function<int()> person;
        // That person's last and first names, as the tab shows them, and the row it shows them from (a
        // bookmark over their table; empty when not known).
        std::function<std::pair<QString, QString>()> names;
        std::function<QByteArray()> row;
        // A membership was refused as the person (numbered as `person` gives it) was removed, changed or
        // replaced meanwhile: the tab shows the family's person in that place as they now stand.
        std::function<void(int person)> showPersonAgain;
        // The past year's folder shown; empty for the current year.
        std::function<QString()> pastYearDir;
        // The family file the form shows, where a new membership's person is looked for inside its save.
        std::function<db::Database()> familyDb;
    };

    // The panel spans its parent, the form's side panel.
    FamilyMinistriesPanel(startup::AppState &state, const ui::Services &services, SidePanelButtons buttons,
                          Hooks hooks, QWidget *parent);

    // The form shows another family.
    void ShowFamily(int familyId);
    // Reads the person's memberships into the list; a failure is said and leaves the list empty.
    void Load();

    // The commands of the side panel's buttons.
    void AddMinistry();
    void AcceptMinistry();
    void CancelMinistry();
    void MarkMinistry();
    void RemoveMinistry();

signals:
    // A command starts (the tool tip goes).
    void CommandStarted();
    // A ministry is being chosen to join, and no longer: the rest of the form waits meanwhile.
    void ChangeBegan();
    void ChangeEnded();
    // Escape in the list while nothing is added: the form's own exit.
    void ExitAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenMinistryDb();
    void EndAdd();
    std::optional<int> ChosenMinistry();
    void MembershipNotFound();
    bool ListEvent(QEvent *event);

    startup::AppState &m_state;
    const ui::Services &m_services;
    SidePanelButtons m_buttons;
    Hooks m_hooks;
    int m_familyId = -1;
    db::Database m_ministryDb;
    bool m_adding = false;

    QListWidget *m_minList = nullptr;
};

} // namespace vestrel::parish
