#include "ui/ShownTexts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace vestrel;

namespace {

const QString kCrLf = QStringLiteral("To St.\u00a0Anne,\r\n\r\nYours,\r\nFr.\u00a0Kell");

struct Case
{
    const char *what;
    QVariant stored;
    // What the user does to the box; nothing when null.
    const char *typed;
    std::optional<QVariant> written;
};

// Each stored value in a line box and a multi-line box, left alone or typed over.
TEST(ShownTextsTest, ABoxIsWrittenOnlyWhenItsTextDiffersFromWhatItShowed)
{
    const Case cases[] = {
        {"Null left alone", QVariant(), nullptr, std::nullopt},
        {"empty text left alone", QVariant(QString("")), nullptr, std::nullopt},
        {"CR LF and no-break spaces left alone", kCrLf, nullptr, std::nullopt},
        {"Null typed into", QVariant(), "Fax", QVariant(QStringLiteral("Fax"))},
        {"text emptied", QVariant(QStringLiteral("Fax")), "", QVariant()},
        {"typed back as it was", QVariant(QStringLiteral("Fax")), "Fax", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit line;
        QPlainTextEdit plain;
        for (QWidget *box : {static_cast<QWidget *>(&line), static_cast<QWidget *>(&plain)}) {
            ui::ShownTexts shown;
            shown.Show(box, c.stored);
            if (c.typed) {
                if (box == &line)
                    line.setText(QString::fromUtf8(c.typed));
                else
                    plain.setPlainText(QString::fromUtf8(c.typed));
            }
            EXPECT_EQ(shown.Written(box), c.written);
        }
    }
}

// A letter changed keeps its line ends and no-break spaces everywhere else.
TEST(ShownTextsTest, AChangedMultiLineBoxKeepsTheStoredLineEndsAndNoBreakSpaces)
{
    QPlainTextEdit plain;
    ui::ShownTexts shown;
    shown.Show(&plain, kCrLf);
    // A multi-line box shows CR LF as one line end and a no-break space as a blank.
    EXPECT_NE(plain.toPlainText(), kCrLf);
    plain.moveCursor(QTextCursor::End);
    plain.insertPlainText(QStringLiteral("\nPastor"));
    EXPECT_EQ(shown.Written(&plain), QVariant(kCrLf + QStringLiteral("\r\nPastor")));

    QPlainTextEdit lf;
    shown.Show(&lf, QStringLiteral("One\nTwo"));
    lf.moveCursor(QTextCursor::End);
    lf.insertPlainText(QStringLiteral("\nThree"));
    EXPECT_EQ(shown.Written(&lf), QVariant(QStringLiteral("One\nTwo\nThree")));
}

// What a multi-line box writes keeps the stored text wherever the box still shows it as it was; what was
// typed takes the stored text's line end.
TEST(ShownTextsTest, StoredTextIsKeptAroundWhatWasTyped)
{
    const struct
    {
        const char *what;
        QString stored;
        QString shown; // what the box shows once typed into (BoxText: no-break spaces kept, lines ended LF)
        QString written;
    } cases[] = {
        {"a letter at the end", kCrLf, QStringLiteral("To St.\u00a0Anne,\n\nYours,\nFr.\u00a0KellX"),
         kCrLf + QStringLiteral("X")},
        {"a letter inside a line", QStringLiteral("A\u00a0B\r\nC\u00a0D\r\nE"),
         QStringLiteral("A\u00a0B\nCX\u00a0D\nE"), QStringLiteral("A\u00a0B\r\nCX\u00a0D\r\nE")},
        {"each line end kept as stored", QStringLiteral("A\r\nB\nC\rD\u2029E"),
         QStringLiteral("A\nBX\nC\nD\nE"), QStringLiteral("A\r\nBX\nC\rD\u2029E")},
        {"a new line in LF text", QStringLiteral("One\nTwo"), QStringLiteral("One\nTwo\nThree"),
         QStringLiteral("One\nTwo\nThree")},
        {"a new line in CR text", QStringLiteral("One\rTwo"), QStringLiteral("One\nTwo\nThree"),
         QStringLiteral("One\rTwo\rThree")},
        {"a new line in a text of one line", QStringLiteral("Fr.\u00a0Kell"),
         QStringLiteral("Fr.\u00a0Kell\nPastor"), QStringLiteral("Fr.\u00a0Kell\r\nPastor")},
        {"a new text", QString(), QStringLiteral("One\n\nTwo"), QStringLiteral("One\r\n\r\nTwo")},
        {"a line end deleted", QStringLiteral("One\r\nTwo\r\nThree"), QStringLiteral("OneTwo\nThree"),
         QStringLiteral("OneTwo\r\nThree")},
        {"a repeated letter doubled", QStringLiteral("aa\r\naa"), QStringLiteral("aa\naaa"),
         QStringLiteral("aa\r\naaa")},
        {"a no-break space typed over by a blank", QStringLiteral("St.\u00a0Anne"),
         QStringLiteral("St. Anne"), QStringLiteral("St. Anne")},
        {"everything deleted", kCrLf, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::StoredPlainText(c.stored, c.shown), c.written);
    }
}

// A default the program puts into an untouched box leaves it untouched; over a typed box it is typed.
TEST(ShownTextsTest, TheProgramsOwnTextKeepsAnUntouchedBoxUntouched)
{
    QLineEdit box;
    ui::ShownTexts shown;
    shown.Show(&box, QVariant());
    shown.ProgramSets(&box, QStringLiteral("Write.exe"));
    EXPECT_FALSE(shown.Changed(&box));
    EXPECT_EQ(shown.Written(&box), std::nullopt);

    box.setText(QStringLiteral("gedit "));
    shown.ProgramSets(&box, QStringLiteral("gedit"));
    EXPECT_TRUE(shown.Changed(&box));
    EXPECT_EQ(shown.Written(&box), QVariant(QStringLiteral("gedit")));
}

} // namespace
