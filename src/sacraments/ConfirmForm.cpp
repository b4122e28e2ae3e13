/*
 * Builds the confirmation register's single record panel, all in the constructor. The name lines
 * carry the confirmation date. Paired left and right rows at 360-twip steps (1230 to 2310) hold
 * the parents, the confirmation name, the sponsors, the birth and baptism dates and the minister.
 * Below them come the church-of-baptism block beside the school, teacher, phone and course rows,
 * then the baptism reference and the remarks, with FinishLayout last. Neither ShowFirstPage nor
 * SwitchPage is overridden here.
 */
#include "sacraments/ConfirmForm.h"

#include <QLabel>
#include <QLineEdit>

namespace vestrel::sacraments {

ConfirmForm::ConfirmForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : RegisterForm(ConfirmTraits(), state, services, parent)
{
    QWidget *panel = RecordPanel();
    NameLines(panel, kPanelTop, QStringLiteral("Confirmation Date:"), 20, 40);

    LeftCaption(panel, QStringLiteral("Father:"), 1230);
    Member(panel, 3, QStringLiteral("Father"), LeftBox(1230), 30);
    RightCaption(panel, QStringLiteral("Confirm. Name:"), 1230);
    Member(panel, 7, QStringLiteral("Confirmation Name"), RightBox(1230));
    LeftCaption(panel, QStringLiteral("Mother:"), 1590);
    Member(panel, 4, QStringLiteral("Mother"), LeftBox(1590), 30);
    RightCaption(panel, QStringLiteral("1st Sponsor:"), 1590);
    Member(panel, 8, QStringLiteral("First Sponsor"), RightBox(1590), 30);
    LeftCaption(panel, QStringLiteral("Birth Date:"), 1950);
    Member(panel, 5, QStringLiteral("Birth Date"), QRect(kBox1, 1950, kDateWidth, kRowHeight));
    RightCaption(panel, QStringLiteral("2nd Sponsor:"), 1950);
    Member(panel, 9, QStringLiteral("Second Sponsor"), RightBox(1950), 30);
    LeftCaption(panel, QStringLiteral("Minister:"), 2310);
    Member(panel, 6, QStringLiteral("Minister"), LeftBox(2310), 30);
    RightCaption(panel, QStringLiteral("Baptism Date:"), 2310);
    Box(panel, QStringLiteral("baptDate"), QStringLiteral("Baptism Date"),
        QRect(kBox2, 2310, kDateWidth, kRowHeight));

    Caption(panel, QStringLiteral("Church of Baptism:"), QRect(kCaption1, 2700, 2400, kRowHeight), false);
    // The church block starts 285 twips below its caption and is 1140 tall, so it ends at 4125. It
    // spans the left side up to kCaption2. Beside it the school, teacher and phone rows fall at
    // 2700, 3060 and 3420.
    ChurchBlock(panel, 10, QRect(kCaption1, 2985, kCaption2 - kCaption1, 1140));
    RightCaption(panel, QStringLiteral("School:"), 2700);
    Member(panel, 14, QStringLiteral("School"), RightBox(2700), 40);
    RightCaption(panel, QStringLiteral("Teacher:"), 3060);
    Member(panel, 15, QStringLiteral("Teacher"), RightBox(3060), 30);
    // PhoneAndCourse gets two rows' height (kRowPitch plus kRowHeight) from 3420.
    PhoneAndCourse(panel, QRect(kCaption2, 3420, kBox2 + kBoxWidth - kCaption2, kRowPitch + kRowHeight));

    QLabel *reference =
        Caption(panel, QStringLiteral("Baptism Reference:"), QRect(kCaption1, 4260, 1800, kRowHeight), false);
    // The reference caption is 1800 twips wide, so its box starts at 1920 and runs to the right
    // edge of the right box column.
    reference->setBuddy(Member(panel, 16, QStringLiteral("Reference"),
                               QRect(1920, 4260, kBox2 + kBoxWidth - 1920, kRowHeight)));
    LeftCaption(panel, QStringLiteral("Remarks:"), 4620);
    // Only 510 twips are left for the remarks below the reference row.
    Remarks(panel, QRect(kBox1, 4620, kBox2 + kBoxWidth - kBox1, 510));
    FinishLayout();
}

} // namespace vestrel::sacraments
