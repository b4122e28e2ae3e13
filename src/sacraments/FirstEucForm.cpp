/*
 * Builds the first eucharist register's single record panel, all in the constructor, on the same
 * grid as the confirmation form. It lays out the name lines with the first eucharist date, the
 * parents, the birth date and place, the baptism date, the church-of-baptism block beside the
 * school, teacher, phone and course rows, and the remarks, with FinishLayout last.
 */
#include "sacraments/FirstEucForm.h"

namespace vestrel::sacraments {

FirstEucForm::FirstEucForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : RegisterForm(FirstEucTraits(), state, services, parent)
{
    QWidget *panel = RecordPanel();
    NameLines(panel, kPanelTop, QStringLiteral("1st Euch. Date:"), 20, 40);

    LeftCaption(panel, QStringLiteral("Father:"), 1230);
    Member(panel, 3, QStringLiteral("Father"), LeftBox(1230), 30);
    RightCaption(panel, QStringLiteral("Mother:"), 1230);
    Member(panel, 4, QStringLiteral("Mother"), RightBox(1230), 30);
    LeftCaption(panel, QStringLiteral("Birth Date:"), 1590);
    Box(panel, QStringLiteral("bDate"), QStringLiteral("Birth Date"),
        QRect(kBox1, 1590, kDateWidth, kRowHeight));
    RightCaption(panel, QStringLiteral("Birth Place:"), 1590);
    Member(panel, 11, QStringLiteral("Birth Place"), RightBox(1590), 40);
    LeftCaption(panel, QStringLiteral("Baptism Date:"), 1950);
    Box(panel, QStringLiteral("baptDate"), QStringLiteral("Baptism Date"),
        QRect(kBox1, 1950, kDateWidth, kRowHeight));

    Caption(panel, QStringLiteral("Church of Baptism:"), QRect(kCaption1, 2340, 2400, kRowHeight), false);
    // The church block's fields start at index 5 of the field array; the confirmation form starts
    // its block at 10. The block runs from 2625 to 3765 twips.
    ChurchBlock(panel, 5, QRect(kCaption1, 2625, kCaption2 - kCaption1, 1140));
    RightCaption(panel, QStringLiteral("School"), 2340);
    // The box takes 30 characters of the field's 40.
    Member(panel, 9, QStringLiteral("School"), RightBox(2340), 30);
    RightCaption(panel, QStringLiteral("Teacher:"), 2700);
    Member(panel, 10, QStringLiteral("Teacher"), RightBox(2700), 30);
    // The phone and course area takes two rows from 3060, ending just before the remarks at 3900.
    PhoneAndCourse(panel, QRect(kCaption2, 3060, kBox2 + kBoxWidth - kCaption2, kRowPitch + kRowHeight));

    LeftCaption(panel, QStringLiteral("Remarks:"), 3900);
    // The remarks box is 1200 twips tall, so it ends at 5100.
    Remarks(panel, QRect(kBox1, 3900, kBox2 + kBoxWidth - kBox1, 1200));
    FinishLayout();
}

} // namespace vestrel::sacraments
