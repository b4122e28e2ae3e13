/*
 * Builds the death and burial register's form. It renames the strip under the toolbar, sets the
 * toolbar's buttons and their order, and lays out one record panel. That panel has a left caption
 * column wider than the other registers', holding the dates of death and burial, the last address,
 * the place of burial and the minister. A tall remarks box at the bottom is given the "Next of
 * Kin" field. Unlike the other registers' headers, DeathForm's declares no open member.
 */
#include "sacraments/DeathForm.h"

#include <QLabel>

namespace vestrel::sacraments {

namespace {

// The death record's captions are longer than the other registers': its left column is wider.
constexpr int kCaptionWidth = 1440;
constexpr int kBoxLeft = 1560;
// With boxes starting at 1560, single-line boxes run to the 6660-twip right edge that the remarks
// box also uses, giving 6660 - 1560 = 5100 twips.
constexpr int kLineWidth = 6660 - kBoxLeft;

} // namespace

DeathForm::DeathForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : RegisterForm(DeathTraits(), state, services, parent)
{
    // The strip under the toolbar holds only the tool tip and the find list's source.
    if (QWidget *strip = findChild<QWidget *>(QStringLiteral("Panel3D1")))
        strip->setObjectName(QStringLiteral("Panel3D2"));
    // The toolbar gets exactly these ten buttons, in this order.
    ArrangeToolbar({QStringLiteral("AddButton"), QStringLiteral("EditButton"), QStringLiteral("FindButton"),
                    QStringLiteral("SortButton"), QStringLiteral("CertificateButton"),
                    QStringLiteral("ReportButton"), QStringLiteral("NotePadButton(0)"),
                    QStringLiteral("PastYearButton"), QStringLiteral("HelpButton"),
                    QStringLiteral("ExitButton")});

    QWidget *panel = RecordPanel();
    // Besides the date caption ("Age:" here) and the two numbers the other forms pass, NameLines
    // gets a box name "Text(3)", the field "Age" and 3.
    NameLines(panel, kPanelTop, QStringLiteral("Age:"), 20, 40, QStringLiteral("Text(3)"),
              QStringLiteral("Age"), 3);

    // Left captions go through this lambda rather than LeftCaption so that they take the wider
    // kCaptionWidth. The right column keeps RightCaption and kBox2.
    const auto caption = [this, panel](const QString &text, int y) {
        Caption(panel, text, QRect(kCaption1, y, kCaptionWidth, kRowHeight));
    };
    caption(QStringLiteral("Date of Death:"), 1290);
    Box(panel, QStringLiteral("deathDate"), QStringLiteral("Date of Death"),
        QRect(kBoxLeft, 1290, kDateWidth, kRowHeight));
    RightCaption(panel, QStringLiteral("Date of Burial:"), 1290);
    Box(panel, QStringLiteral("sacDate"), QStringLiteral("Date of Burial"),
        QRect(kBox2, 1290, kDateWidth, kRowHeight));
    caption(QStringLiteral("Last Address:"), 1650);
    Member(panel, 4, QStringLiteral("Last Address"), QRect(kBoxLeft, 1650, kLineWidth, kRowHeight), 60);
    caption(QStringLiteral("Place of Burial:"), 2010);
    Member(panel, 5, QStringLiteral("Place of Burial"), QRect(kBoxLeft, 2010, kLineWidth, kRowHeight), 60);
    caption(QStringLiteral("Minister:"), 2370);
    Member(panel, 6, QStringLiteral("Minister"), QRect(kBoxLeft, 2370, kLineWidth, kRowHeight), 30);

    Caption(panel, QStringLiteral("Next of Kin and other remarks:"), QRect(kCaption1, 2760, 3000, kRowHeight),
            false);
    // The remarks box runs from 3045 to 5085 twips across the full panel width. Its field is "Next
    // of Kin", where the other forms leave Remarks at its default.
    Remarks(panel, QRect(kCaption1, 3045, 6660 - kCaption1, 2040), QStringLiteral("Next of Kin"));
    FinishLayout();
}

} // namespace vestrel::sacraments
