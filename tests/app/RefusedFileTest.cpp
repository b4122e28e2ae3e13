#include "datastore/Upgrade.h"
#include "donations/DonEntriesForm.h"
#include "parish/ParForm.h"
#include "shell/MDIForm1.h"

#include "EveryFileParish.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vestrel;

namespace {

using RefusedFileTest = test::EveryFileParish;

// Another data file copied into the family file's place, or a family file that lost a key, is refused at
// start-up. The windows that would make what the family file lacks (its pledges table) leave it byte for byte
// as it is; where they come to make it, they say why in the start-up's words. The donation window, which
// would post gifts into it, says those words instead of opening on it.
TEST_F(RefusedFileTest, AFileThatDoesNotFitItsNameIsWrittenByNoWindow)
{
    const QString parish = state.gDataDir + "/Parishio.mdb";
    const QString sacramentInItsPlace = folders.Path("sacrament.mdb");
    ASSERT_TRUE(QFile::copy(state.gDataDir + "/Sacramen.mdb", sacramentInItsPlace));
    const QString lostKey = folders.Path("lostkey.mdb");
    ASSERT_TRUE(QFile::copy(parish, lostKey));
    QString output;
    QString errors;
    ASSERT_EQ(test::RunSqliteShell(lostKey, "DROP INDEX \"Parishioners.ParID\";", output, errors), 0)
        << errors.toStdString();
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.OpenWithoutLogin();

    const std::function<void()> family = [&] {
        window.ShowChild(new parish::ParForm(state, services.Get()));
    };
    const std::function<void()> donation = [&] {
        auto *form = new donations::DonEntriesForm(state, services.Get());
        if (form->Load())
            window.ShowChild(form);
        else
            delete form;
    };
    const struct
    {
        const char *what;
        const QString &file;
        const std::function<void()> &open;
        bool makesPledges;
        bool refusesToOpen;
    } cases[] = {
        {"another file, the family window", sacramentInItsPlace, family, true, false},
        {"another file, the donation window", sacramentInItsPlace, donation, false, true},
        {"a lost key, the donation window", lostKey, donation, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (QMdiSubWindow *sub : window.findChild<QMdiArea *>()->subWindowList())
            delete sub;
        ASSERT_TRUE(QFile::remove(parish));
        ASSERT_TRUE(QFile::copy(c.file, parish));
        const auto before = test::FolderFiles(state.gDataDir);
        const std::size_t shown = services.boxes.Boxes().size();
        for (int i = 0; i < 4; ++i)
            services.boxes.Answer(ui::MsgAnswer::OK);
        c.open();
        services.boxes.ClearAnswers();
        QStringList said;
        for (std::size_t i = shown; i < services.boxes.Boxes().size(); ++i)
            said << services.boxes.Boxes()[i].text;
        EXPECT_FALSE(said.isEmpty());
        if (c.makesPledges) {
            EXPECT_TRUE(said.join('|').contains("is not the file this program reads under that name"))
                << said.join('|').toStdString();
        }
        if (c.refusesToOpen) {
            const std::optional<QString> startWords =
                datastore::RefusedDataFile(state.gDataDir, datastore::DataFile::Parish);
            ASSERT_TRUE(startWords);
            EXPECT_EQ(said, QStringList{*startWords});
            EXPECT_TRUE(window.findChild<QMdiArea *>()->subWindowList().isEmpty());
        }
        EXPECT_EQ(test::FolderFiles(state.gDataDir), before);
    }
}

} // namespace
