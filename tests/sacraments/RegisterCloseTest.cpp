/*
 * For every register kind, with both an edit and an add under way, places the form in an MDI
 * frame, types a last name and tries to close the frame. The close must be refused with one
 * information box titled with the register's caption, leaving the mode and the typed text as they
 * were. After Accept or Cancel the frame closes and no further box appears. The edit round also
 * checks that the accepted name reached the record.
 */
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace vestrel::test {
namespace {

using sacraments::RegisterForm;
using sacraments::RegisterKind;

class RegisterCloseTest : public RegisterFixture
{
};

// A register window asked to close (its frame's close box, or the program's exit closing each frame) while a
// record is added or changed says so and stays as it was, the typing kept; once the record is accepted or
// cancelled it closes.
TEST_F(RegisterCloseTest, ARecordBeingChangedKeepsEveryRegisterWindowOpen)
{
    // The caption paired with each kind is the title the box must carry.
    const std::pair<RegisterKind, const char *> registers[] = {
        {RegisterKind::Baptism, "Baptism"},
        {RegisterKind::Confirmation, "Confirmation"},
        {RegisterKind::FirstEucharist, "First Eucharist"},
        {RegisterKind::Marriage, "Marriage"},
        {RegisterKind::Death, "Death"}};
    for (const auto &[kind, caption] : registers) {
        for (const char *command : {"EditButton", "AddButton"}) {
            const bool editing = QLatin1String(command) == QLatin1String("EditButton");
            // A new area for each round keeps a frame closed in one round from affecting the next.
            QMdiArea area;
            RegisterForm *form = sacraments::MakeRegisterForm(kind, state, services);
            QMdiSubWindow *frame = area.addSubWindow(form);
            ASSERT_TRUE(form->Load());
            area.show();
            frame->show();
            // The area is made active so the button clicks reach the form.
            QApplication::setActiveWindow(&area);
            form->Data1().MoveLast();
            Click(form, QString::fromLatin1(command));
            const qint16 mode = form->RecordMode();
            ASSERT_EQ(mode, editing ? RegisterForm::EditMode : RegisterForm::AddMode) << caption;
            // The last-name box is found by the member name that the traits give for
            // lastNameIndex.
            auto *lastName =
                form->findChild<QLineEdit *>(form->Traits().Member(form->Traits().lastNameIndex));
            ASSERT_NE(lastName, nullptr) << caption;
            lastName->setText(QStringLiteral("Zimmerman"));

            // The box count is noted, and an OK answer is queued for the box the refused close
            // will show.
            const std::size_t said = services.boxes.Boxes().size();
            services.boxes.Answer(ui::MsgAnswer::OK);
            // close() returns false when the form refuses to close.
            EXPECT_FALSE(frame->close()) << caption << " " << command;
            ASSERT_EQ(services.boxes.Boxes().size(), said + 1) << caption;
            const auto box = services.boxes.Last();
            EXPECT_EQ(box.text, QStringLiteral("Accept or cancel the record being changed before closing."));
            EXPECT_EQ(box.title, QString::fromLatin1(caption));
            EXPECT_EQ(box.icon, ui::MsgIcon::Information);
            EXPECT_TRUE(frame->isVisible()) << caption;
            EXPECT_EQ(form->RecordMode(), mode) << caption;
            EXPECT_EQ(lastName->text(), QStringLiteral("Zimmerman")) << caption;

            if (editing) {
                // Nothing was lost: the change is there to accept.
                Click(form, QStringLiteral("AcceptButton"));
                ASSERT_EQ(form->RecordMode(), RegisterForm::ViewMode) << caption;
                EXPECT_EQ(form->Data1().Field(form->Traits().lastNameField).ToString(),
                          QStringLiteral("Zimmerman"))
                    << caption;
            } else {
                Click(form, QStringLiteral("CancelButton"));
            }
            // Once the record is settled, close succeeds and the count shows no new box.
            EXPECT_TRUE(frame->close()) << caption << " " << command;
            EXPECT_EQ(services.boxes.Boxes().size(), said + 1) << caption;
        }
    }
}

} // namespace
} // namespace vestrel::test
