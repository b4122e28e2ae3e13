/*
 * Builds the baptism register's record area: the data control Data1 across the top, then a tab
 * widget with two pages filled by BuildMainPage and BuildSecondPage from RegisterForm's caption,
 * box, member and check helpers, with FinishLayout called last. Positions and sizes are in twips
 * and are turned into pixels by ui::TwipsRect. Page handling overrides two RegisterForm members:
 * ShowFirstPage returns to the first tab, and SwitchPage flips between the two tabs and, while a
 * record is being typed, moves the focus to the first field of the page now shown. Clicking a tab
 * also hides the lookup lists.
 */
#include "sacraments/BaptismForm.h"

#include "ui/DataControl.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

namespace vestrel::sacraments {

BaptismForm::BaptismForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : RegisterForm(BaptismTraits(), state, services, parent)
{
    // Data1 takes a 300-twip strip at the top of the record area. The tabs begin 360 twips down,
    // leaving a 60-twip gap, and fill the rest of kRecordHeight.
    Data1().setGeometry(ui::TwipsRect(kRecordLeft, kRecordTop, kRecordWidth, 300));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(ui::TwipsRect(kRecordLeft, kRecordTop + 360, kRecordWidth, kRecordHeight - 360));
    auto *main = new QWidget;
    auto *second = new QWidget;
    m_tabs->addTab(main, QStringLiteral("Main Page"));
    m_tabs->addTab(second, QStringLiteral("Second Page"));
    BuildMainPage(main);
    BuildSecondPage(second);
    // A page tab clicked closes the lists: the field they served may now be out of sight.
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, [this] { HideLookupLists(); });
    // FinishLayout comes only after both pages hold all their fields.
    FinishLayout();
}

void BaptismForm::BuildMainPage(QWidget *page)
{
    // The name rows start 60 twips down the page, with "Baptism Date:" as the date caption.
    // ConfirmForm and FirstEucForm pass 20 and 40 for the two numbers given here as zeros.
    NameLines(page, 60, QStringLiteral("Baptism Date:"), 0, 0);

    // From here the rows step down by 360 twips (900, 1260, 1620 and so on). Each row has a left
    // caption and box and may have a right caption and box.
    LeftCaption(page, QStringLiteral("Father:"), 900);
    Member(page, 4, QStringLiteral("Father"), LeftBox(900));
    RightCaption(page, QStringLiteral("Religion:"), 900);
    Member(page, 5, QStringLiteral("Father Religion"), RightBox(900));
    LeftCaption(page, QStringLiteral("Mother:"), 1260);
    Member(page, 6, QStringLiteral("Mother"), LeftBox(1260));
    RightCaption(page, QStringLiteral("Religion:"), 1260);
    Member(page, 7, QStringLiteral("Mother Religion"), RightBox(1260));

    LeftCaption(page, QStringLiteral("Birth Date:"), 1620);
    Box(page, QStringLiteral("birthDate"), QStringLiteral("Birth Date"),
        QRect(kBox1, 1620, kDateWidth, kRowHeight));
    // The Gender frame starts at 1560 twips, 60 above the birth date row, and is 690 tall. It
    // therefore fills the right column beside both the birth date row (1620) and the birth place
    // row (1980). Its two options sit 300 twips inside the frame.
    QGroupBox *gender = Frame(page, QStringLiteral("Gender"), QRect(kBox2, 1560, kBoxWidth, 690));
    Option(gender, QStringLiteral("OptionMale"), QStringLiteral("Male"), QRect(90, 300, 780, kRowHeight));
    Option(gender, QStringLiteral("OptionFemale"), QStringLiteral("Female"),
           QRect(870, 300, 900, kRowHeight));
    LeftCaption(page, QStringLiteral("Birth Place:"), 1980);
    Member(page, 3, QStringLiteral("Birth Place"), LeftBox(1980));

    // A sunken rule at 2370 twips separates the parents and birth rows from the minister and
    // sponsors. It runs from the left caption column to the right edge of the right box column.
    auto *line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(ui::TwipsRect(kCaption1, 2370, kBox2 + kBoxWidth - kCaption1, 30));

    LeftCaption(page, QStringLiteral("Minister:"), 2460);
    Member(page, 8, QStringLiteral("Minister"), LeftBox(2460));
    LeftCaption(page, QStringLiteral("1st Sponsor:"), 2820);
    Member(page, 9, QStringLiteral("First Sponsor"), LeftBox(2820));
    RightCaption(page, QStringLiteral("Religion:"), 2820);
    Member(page, 10, QStringLiteral("1stSponsor Religion"), RightBox(2820));
    LeftCaption(page, QStringLiteral("2nd Sponsor:"), 3180);
    Member(page, 11, QStringLiteral("Second Sponsor"), LeftBox(3180));
    RightCaption(page, QStringLiteral("Religion:"), 3180);
    Member(page, 12, QStringLiteral("2ndSponsor Religion"), RightBox(3180));

    // The Convert check box and the "Old Faith" member share the row at 3600 twips.
    Check(page, QStringLiteral("ChkConvert"), QStringLiteral("Convert"), QStringLiteral("Convert"),
          QRect(kBox1, 3600, 1500, kRowHeight));
    RightCaption(page, QStringLiteral("Convert from:"), 3600);
    Member(page, 13, QStringLiteral("Old Faith"), RightBox(3600));
}

void BaptismForm::BuildSecondPage(QWidget *page)
{
    // Inside a frame the captions end and the boxes start a little left of the page's columns.
    constexpr int caption = 1140;
    constexpr int box = 1200;
    constexpr int wide = 5340;
    // Rows inside the frames use the frame's own coordinates. The Confirmation frame (960 tall)
    // has rows at 270 and 630. The Marriage frame starts at 1050, leaving a 60-twip gap below the
    // first frame, and has rows at 270, 630 and 990. The trailing 80 and 40 are the boxes'
    // character limits.
    QGroupBox *confirmation = Frame(page, QStringLiteral("Confirmation"), QRect(30, 30, 6660, 960));
    Caption(confirmation, QStringLiteral("Date:"), QRect(0, 270, caption, kRowHeight));
    Box(confirmation, QStringLiteral("ConfirmDate"), QStringLiteral("Confirmation Date"),
        QRect(box, 270, kDateWidth, kRowHeight));
    Caption(confirmation, QStringLiteral("Church:"), QRect(0, 630, caption, kRowHeight));
    Box(confirmation, QStringLiteral("confirmChurch"), QStringLiteral("Confirmation Place"),
        QRect(box, 630, wide, kRowHeight), 80);

    QGroupBox *marriage = Frame(page, QStringLiteral("Marriage"), QRect(30, 1050, 6660, 1320));
    Caption(marriage, QStringLiteral("Date:"), QRect(0, 270, caption, kRowHeight));
    Box(marriage, QStringLiteral("WedDate"), QStringLiteral("Marriage Date"),
        QRect(box, 270, kDateWidth, kRowHeight));
    Caption(marriage, QStringLiteral("Spouse:"), QRect(0, 630, caption, kRowHeight));
    Box(marriage, QStringLiteral("Spouse"), QStringLiteral("Spouse"), QRect(box, 630, 3600, kRowHeight), 40);
    Caption(marriage, QStringLiteral("Church:"), QRect(0, 990, caption, kRowHeight));
    Box(marriage, QStringLiteral("wedChurch"), QStringLiteral("Marriage Place"),
        QRect(box, 990, wide, kRowHeight), 80);

    // The register's reference and the applicants' course and phone share one place.
    QLabel *reference =
        Caption(page, QStringLiteral("Reference:"), QRect(kCaption1, 2490, kCaption1Width, kRowHeight));
    // setBuddy ties the "Reference:" caption to the Reference member that Member returns.
    reference->setBuddy(Member(page, 14, QStringLiteral("Reference"), QRect(kBox1, 2490, wide, kRowHeight)));
    // The applicant panel spans 2430 to 2850 twips. That range covers the reference row at 2490.
    QWidget *applicant = ApplicantPanel(page, QRect(30, 2430, 6660, 420));
    // The applicant's check box and boxes get an empty field name, unlike the register's boxes
    // above.
    Check(applicant, QStringLiteral("ChkRCIA"), QStringLiteral("Course:"), QString(),
          QRect(60, 60, 1020, kRowHeight));
    Caption(applicant, QStringLiteral("Starting Date:"), QRect(1080, 60, 1260, kRowHeight));
    Box(applicant, QStringLiteral("CourseDate"), QString(), QRect(2400, 60, kDateWidth, kRowHeight));
    Caption(applicant, QStringLiteral("Phone:"), QRect(3720, 60, 660, kRowHeight));
    Box(applicant, QStringLiteral("Phone"), QString(), QRect(4440, 60, kBoxWidth, kRowHeight));

    Caption(page, QStringLiteral("Remarks:"), QRect(kCaption1, 2970, kCaption1Width, kRowHeight));
    // The remarks box is 1320 twips tall, so it reaches 4290.
    Remarks(page, QRect(kBox1, 2970, wide, 1320));
}

void BaptismForm::ShowFirstPage()
{
    m_tabs->setCurrentIndex(0);
}

// F3: the other page, and while a record is typed its first field.
bool BaptismForm::SwitchPage()
{
    // toSecond is read before the tab changes, and it chooses both the new tab and the focus
    // target. From the main page the focus goes to ConfirmDate; from the second page it goes back
    // to bText(0). The method always reports the key as handled.
    const bool toSecond = m_tabs->currentIndex() == 0;
    m_tabs->setCurrentIndex(toSecond ? 1 : 0);
    if (Editing())
        MoveFocus(Named(toSecond ? QStringLiteral("ConfirmDate") : QStringLiteral("bText(0)")));
    return true;
}

} // namespace vestrel::sacraments
