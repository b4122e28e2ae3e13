#pragma once

#include "ui/FormBase.h"
#include "ui/ShownTexts.h"
#include "ui/TypedWork.h"

#include <QStringList>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vestrel::startup {
struct AppState;
struct SystemRowValues;
} // namespace vestrel::startup

namespace vestrel::shell {

// Edits the church row of the system database: pastor, religion, telephone, fax, e-mail, data
// folder, tax number, working year, editor, state or province and language. Accept checks the
// boxes again, saves the row, refreshes the program-wide values and runs the start-up upgrade.
class ChurchInfoForm : public ui::FormDialog, public ui::RecordWindow
{
    Q_OBJECT
public:
    // What the form calls on outside itself; unset entries are skipped (Browse and the special
    // characters stay hidden or do nothing).
    struct Hooks
    {
        std::function<void()> upgradeDatabases;
        std::function<void()> restoreMainPanel;
        // The folder picker: the chosen folder, or "" on Cancel.
        std::function<QString()> browseFolder;
        // The special-character picker on a box, the caret at the end of its text.
        std::function<void(QLineEdit *)> showSpecialChars;
        // The church's name and address were set (after the upgrade ran): whatever shows them is filled
        // again; oldName is the name they replaced.
        std::function<void(const QString &oldName)> churchNamed;
    };

    // Pastor to language, the boxes Text(0) .. Text(10).
    static constexpr int kBoxCount = 11;
    // Name, street, city, province and postal code, the boxes AddressText(0) .. AddressText(4), there only
    // while the church row holds the supplied placeholders.
    static constexpr int kAddressCount = 5;

    ChurchInfoForm(startup::AppState &state, const ui::Services &services, Hooks hooks,
                   QWidget *parent = nullptr);

    void Accept();
    void Cancel();
    // False when the church row could not be read (the error was shown).
    bool Loaded() const { return m_loaded; }
    // A box typed into and neither accepted nor cancelled.
    bool EditPending() const override { return m_typed && m_typed->Pending(); }
    // The first box to fill: the church's name while it is a placeholder, else the pastor.
    void FocusFirstBox();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    void EscapePressed() override { Cancel(); }
    void ExitRequested() override { Cancel(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *Box(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    int BoxIndex(const QObject *object) const;
    void FocusBox(int index);
    // Every box in the order the keys move through them: the address boxes first when they are shown.
    QList<QLineEdit *> Order() const;
    int AddressIndex(const QObject *object) const;
    // An address box empty where the church must have text; false (with the message shown) then.
    bool CheckAddressBox(int index);
    void BuildAddressBoxes();
    // The check made when a box is left; false (with the message shown) when the box must be corrected.
    bool LeaveBox(int index);
    void Browse();
    void Close();
    // Fills the boxes from the church row, each noted as shown; a box typed into keeps its text.
    void Fill(const startup::SystemRowValues &row);
    // After a save refused as changed elsewhere: says so and shows the row as it now stands.
    void ShowRowAgain();
    // What Accept says of values longer than the record boxes they fill (empty: nothing).
    QString DefaultsThatDoNotFit(const QStringList &values, const QStringList &address) const;

    startup::AppState &m_state;
    Hooks m_hooks;
    bool m_loaded = false;
    bool m_closing = false;
    std::array<QLineEdit *, kBoxCount> m_boxes{};
    std::array<QLineEdit *, kAddressCount> m_address{};
    bool m_addressEditable = false;
    ui::TypedWork *m_typed = nullptr;
    // What each of Text(0) .. Text(10) showed: Accept writes only the boxes changed.
    ui::ShownTexts m_shown;
    // The state or province box takes the church's province until the user types into it (a first start).
    bool m_provinceFollowsChurch = false;
    QLineEdit *m_pastDir = nullptr;
    QPushButton *m_browse = nullptr;
};

} // namespace vestrel::shell
