/*
 * Builds the marriage register form and handles its applicant-only fields. The constructor sizes
 * the Data1 bar and the couple's panel from the widest name, widening the record area when the row
 * cannot hold both. It then builds three tabs: groom and bride pages from the gText and bText
 * arrays, and an Other Details page with the Text array, the course and the wedding-church choice.
 * ShowRecordCaption and ModeShown keep the couple's caption in step with the record and mode.
 * ShowApplicantFields and ClearApplicantFields fill and empty the phone and wedding-place boxes,
 * passing each through OwnShown. WriteOwnFields later uses OwnShown and m_localShown to decide
 * what to write back. SaveChurches hands the church blocks typed in this change to the lookup
 * database.
 */
#include "sacraments/MarriageForm.h"

#include "sacraments/rules/MarriageRules.h"
#include "ui/CaptionLabel.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace vestrel::sacraments {

namespace {

// Builds an array element's name. Name("gText", 0) gives the box that WriteOwnFields finds as
// "gText(0)".
QString Name(const char *array, int index)
{
    return ui::ArrayName(QString::fromLatin1(array), index);
}

// The field names of a person's page, by array index ("Groom" or "Bride" before each).
const char *const kPersonFields[] = {"Last Name",   "First Name",      "Middle Name",    "Religion",
                                     "Father",      "Mother",          "Baptism Church", "Church Address",
                                     "Church City", "Church Province", "Reference"};

} // namespace

MarriageForm::MarriageForm(startup::AppState &state, const ui::Services &services, QWidget *parent)
    : RegisterForm(MarriageTraits(), state, services, parent)
{
    // The couple's panel holds both last names at their longest, and the record bar beside it the groom's
    // (its caption gives way by the bride's name). Where the record's width cannot hold both, the record
    // grows, the lists beside it moving right.
    constexpr int kArrows = 4 * 300;
    // Example for the widening: if bar is 200 px, gap 1 px and panel 350 px against a 520 px
    // record width, then widen = max(0, 551 - 520) = 31. The record, tabs and remarks all grow by
    // 31 px. When the sum fits, widen is 0 and nothing moves.
    const QString name = ui::WidestName();
    const int bar =
        ui::Px(kArrows) + ui::CaptionLabel::kTextMargins + fontMetrics().horizontalAdvance(name) + 1;
    // The panel first gets the full row, so that CaptionRect is measured at a known width. The
    // panel's space outside its caption, plus the text "name - name", gives the width the panel
    // needs.
    m_couplePanel = new ui::Panel3D(QStringLiteral("Couple's Name"), this);
    m_couplePanel->setObjectName(QStringLiteral("CouplePanel"));
    m_couplePanel->setGeometry(ui::TwipsRect(kRecordLeft, kRecordTop, kRecordWidth, 300));
    const int panel = m_couplePanel->width() - m_couplePanel->CaptionRect().width() +
                      fontMetrics().horizontalAdvance(name + QStringLiteral(" - ") + name) + 1;
    const int gap = ui::Px(15);
    const int widen = std::max(0, bar + gap + panel - ui::Px(kRecordWidth));
    const int recordWidth = ui::Px(kRecordWidth) + widen;
    const QRect row = ui::TwipsRect(kRecordLeft, kRecordTop, kRecordWidth, 300);
    // The bar is never narrower than 3120 twips, even when the widest name needs less.
    const int barWidth = std::max(bar, ui::Px(3120));
    Data1().setGeometry(row.x(), row.y(), barWidth, row.height());
    // The couple's panel takes whatever is left of the possibly widened row after the bar and the
    // gap.
    m_couplePanel->setGeometry(row.x() + barWidth + gap, row.y(), recordWidth - barWidth - gap, row.height());
    if (widen > 0)
        WidenRecordArea(widen);
    m_couplePanel->SetBevelOuter(ui::Panel3D::Inset);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(ui::TwipsRect(kRecordLeft, kRecordTop + 360, kRecordWidth, 3540));
    // The tabs take the same widened width as the record row.
    m_tabs->resize(recordWidth, m_tabs->height());
    auto *groom = new QWidget;
    groom->setObjectName(QStringLiteral("Picture2"));
    auto *bride = new QWidget;
    bride->setObjectName(QStringLiteral("PictureBride"));
    auto *others = new QWidget;
    others->setObjectName(QStringLiteral("PictureOthers"));
    m_tabs->addTab(groom, QStringLiteral("Groom"));
    m_tabs->addTab(bride, QStringLiteral("Bride"));
    m_tabs->addTab(others, QStringLiteral("Other Details"));
    // The prefix letter names each person's date and phone boxes ("gBaptDate", "bHPhone" and so
    // on).
    BuildPersonPage(groom, "gText", "g", QStringLiteral("Groom"));
    BuildPersonPage(bride, "bText", "b", QStringLiteral("Bride"));
    BuildOtherPage(others);
    // A page changed closes the lists: the field they served is out of sight.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { HideLookupLists(); });

    const int remarksTop = kRecordTop + 3960;
    Caption(this, QStringLiteral("Remarks:"), QRect(kRecordLeft, remarksTop, kCaption1Width, kRowHeight));
    QWidget *remarks =
        RegisterForm::Remarks(this, QRect(kRecordLeft + kBox1, remarksTop, kRecordWidth - kBox1,
                                          kRecordTop + kRecordHeight - remarksTop - 30));
    // The remarks box grows by the same widen as the record row.
    remarks->resize(remarks->width() + widen, remarks->height());
    FinishLayout();
}

void MarriageForm::BuildPersonPage(QWidget *page, const char *array, const char *prefix,
                                   const QString &person)
{
    // field(i) joins the person and kPersonFields[i]. For the bride, field(6) is "Bride Baptism
    // Church".
    const auto field = [&](int index) {
        return person + QLatin1Char(' ') + QString::fromLatin1(kPersonFields[index]);
    };
    const auto member = [&](int index, const QRect &twips, int limit) {
        return Box(page, Name(array, index), field(index), twips, limit);
    };
    const QString p = QString::fromLatin1(prefix);
    LeftCaption(page, QStringLiteral("Last Name:"), 120);
    member(0, NameBox(120), 20);
    CaptionBesideName(page, QStringLiteral("Other Names:"), 120);
    member(2, RightBox(120), 40);
    LeftCaption(page, QStringLiteral("First Name:"), 480);
    member(1, NameBox(480), 20);
    CaptionBesideName(page, QStringLiteral("Religion:"), 480);
    member(3, RightBox(480), 20);
    LeftCaption(page, QStringLiteral("Father:"), 840);
    member(4, LeftBox(840), 40);
    RightCaption(page, QStringLiteral("Baptism Date:"), 840);
    Box(page, p + QStringLiteral("BaptDate"), person + QStringLiteral(" Baptism Date"),
        RightBox(840, kDateWidth));
    LeftCaption(page, QStringLiteral("Mother:"), 1200);
    member(5, LeftBox(1200), 40);
    Caption(page, QStringLiteral("Church of Baptism:"), QRect(kCaption2 + 120, 1200, 2400, kRowHeight),
            false);
    LeftCaption(page, QStringLiteral("Birth Date:"), 1560);
    Box(page, p + QStringLiteral("BirthDate"), p + QStringLiteral("Birth Date"), LeftBox(1560, kDateWidth),
        20);
    QStringList church;
    QStringList churchFields;
    // Indexes 6 to 9 of the array form the four-line church block. Their boxes are named through
    // Name(array, i).
    for (int i = 6; i <= 9; ++i) {
        church << Name(array, i);
        churchFields << field(i);
    }
    // The block is named from the person's first letter: "lblGChurch" or "lblBChurch".
    Block(page, QStringLiteral("lbl") + person.left(1) + QStringLiteral("Church"), church, churchFields,
          QRect(kCaption2 + 120, 1560, kBox2 + kBoxWidth - kCaption2 - 120, 1140));

    // The applicants' phones, under the birth date.
    auto *phones = new QWidget(page);
    phones->setObjectName(QStringLiteral("App") + person + QStringLiteral("Box"));
    phones->setGeometry(ui::TwipsRect(0, 1920, kCaption2, kRowPitch + kRowHeight));
    // The phone panel starts hidden.
    phones->hide();
    Caption(phones, QStringLiteral("Home Phone:"), QRect(kCaption1, 0, kCaption1Width, kRowHeight));
    Box(phones, p + QStringLiteral("HPhone"), QString(), LeftBox(0), 20);
    Caption(phones, QStringLiteral("Work Phone:"), QRect(kCaption1, kRowPitch, kCaption1Width, kRowHeight));
    Box(phones, p + QStringLiteral("WPhone"), QString(), LeftBox(kRowPitch), 20);

    Caption(page, QStringLiteral("Baptism Reference:"), QRect(kCaption1, 2820, 1800, kRowHeight), false);
    member(10, QRect(1920, 2820, kBox2 + kBoxWidth - 1920, kRowHeight), 0);
}

void MarriageForm::BuildOtherPage(QWidget *page)
{
    // The other page's single-line boxes share a width of 1920 twips.
    constexpr int width = 1920;
    // "Wedding Date:" needs the page's whole left margin.
    const auto OtherCaption = [this](QWidget *parent, const QString &text, int y) {
        Caption(parent, text, QRect(0, y, kBox1 - 60, kRowHeight));
    };
    OtherCaption(page, QStringLiteral("License:"), 120);
    Box(page, Name("Text", 0), QStringLiteral("License"), LeftBox(120, width), 15);
    OtherCaption(page, QStringLiteral("Banns:"), 480);
    Box(page, Name("Text", 1), QStringLiteral("Banns"), LeftBox(480, width), 15);
    OtherCaption(page, QStringLiteral("Wedding Date:"), 840);
    Box(page, QStringLiteral("WedDate"), QStringLiteral("Wedding Date"), LeftBox(840, kDateWidth));
    OtherCaption(page, QStringLiteral("Minister:"), 1200);
    Box(page, Name("Text", 2), QStringLiteral("Minister"), LeftBox(1200, width), 30);
    OtherCaption(page, QStringLiteral("1st Witness:"), 1560);
    Box(page, Name("Text", 3), QStringLiteral("First Witness"), LeftBox(1560, width), 30);
    OtherCaption(page, QStringLiteral("2nd Witness:"), 1920);
    Box(page, Name("Text", 4), QStringLiteral("Second Witness"), LeftBox(1920, width), 30);

    // The applicant panel starts 60 twips to the right of those boxes and runs to the right edge
    // of the right box column.
    constexpr int panelLeft = kBox1 + width + 60;
    constexpr int panelWidth = kBox2 + kBoxWidth - panelLeft;
    QWidget *applicant = ApplicantPanel(page, QRect(panelLeft, 60, panelWidth, 3000));
    Check(applicant, QStringLiteral("chkCourse"), QStringLiteral("Course:"), QString(),
          QRect(60, 60, 1020, kRowHeight));
    Caption(applicant, QStringLiteral("Date:"), QRect(1080, 60, 540, kRowHeight));
    Box(applicant, QStringLiteral("courseDate"), QString(), QRect(1680, 60, kDateWidth, kRowHeight));

    QGroupBox *frame = Frame(applicant, QStringLiteral("Church of Wedding"), QRect(0, 420, panelWidth, 2520));
    frame->setObjectName(QStringLiteral("Frame3D1"));
    QRadioButton *local =
        Option(frame, QStringLiteral("Option3D1"), QStringLiteral("Local"), QRect(120, 300, 900, kRowHeight));
    QRadioButton *other = Option(frame, QStringLiteral("Option3D2"), QStringLiteral("Other church"),
                                 QRect(1140, 300, 1500, kRowHeight));
    // clicked is emitted only by the user, not by setChecked. The options set by ShowWeddingPlace
    // therefore never reach PlaceChosen.
    connect(local, &QRadioButton::clicked, this, [this] { PlaceChosen(true); });
    connect(other, &QRadioButton::clicked, this, [this] { PlaceChosen(false); });
    Caption(frame, QStringLiteral("Time:"), QRect(120, 660, 600, kRowHeight));
    Box(frame, QStringLiteral("wedTime"), QString(), QRect(780, 660, 1200, kRowHeight), 10);
    QStringList church;
    for (int i = 6; i <= 9; ++i)
        church << Name("wedChurch", i);
    // No field names are passed for the wedding church, so fields.value(i) gives each of its boxes
    // an empty field name.
    Block(frame, QStringLiteral("lblWedChurch"), church, {}, QRect(120, 1020, panelWidth - 240, 1140));
}

// A church block: the four borderless lines of an address on a white label that frames them.
QLabel *MarriageForm::Block(QWidget *parent, const QString &name, const QStringList &boxes,
                            const QStringList &fields, const QRect &twips)
{
    auto *block = new QLabel(parent);
    block->setObjectName(name);
    block->setGeometry(ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    block->setFrameShape(QFrame::Box);
    block->setAutoFillBackground(true);
    // The four lines share the block's height minus 60 twips of border. For 1140 twips each line
    // is 270 tall, with boxes at 30, 300, 570 and 840. Each box is borderless and limited to 40
    // characters.
    const int line = (twips.height() - 60) / 4;
    for (int i = 0; i < boxes.size(); ++i) {
        QLineEdit *box =
            Box(block, boxes[i], fields.value(i), QRect(30, 30 + i * line, twips.width() - 60, line), 40);
        box->setFrame(false);
    }
    return block;
}

void MarriageForm::ShowFirstPage()
{
    m_tabs->setCurrentIndex(0);
}

// F3: the next page, and while a record is typed its first box.
bool MarriageForm::SwitchPage()
{
    // The page cycles Groom, Bride, Other Details and back to Groom.
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count());
    if (Editing())
        MoveFocus(EditFocus());
    return true;
}

QWidget *MarriageForm::EditFocus() const
{
    static const char *const first[] = {"gText(0)", "bText(0)", "Text(0)"};
    // qBound keeps the index within the three names. An index of -1 falls back to "gText(0)".
    return Named(QString::fromLatin1(first[qBound(0, m_tabs->currentIndex(), 2)]));
}

void MarriageForm::ShowRecordCaption()
{
    // The couple's caption is shown only when a current record exists among more than one.
    // Otherwise both the bar and the panel get a single blank.
    const bool shown = Data1().HasCurrent() && Data1().RecordCount() > 1;
    const QString caption = shown ? CoupleCaption(Data1().Field(Traits().lastNameField).Value(),
                                                  Data1().Field(Traits().firstNameField).Value())
                                  : QStringLiteral(" ");
    Data1().SetCaption(caption);
    SetCouplePanel(caption);
}

void MarriageForm::ModeShown()
{
    RegisterForm::ModeShown();
    switch (RecordMode()) {
    case ViewMode:
        // With no current record, CouplePanelText gets null values in place of both names.
        SetCouplePanel(CouplePanelText(
            Data1().HasCurrent() ? Data1().Field(Traits().lastNameField).Value() : QVariant(),
            Data1().HasCurrent() ? Data1().Field(Traits().firstNameField).Value() : QVariant()));
        break;
    case AddMode:
        SetCouplePanel(QStringLiteral(" "));
        break;
    case EditMode:
        // The place of an applicant couple's wedding is one or the other while it is changed.
        if (ApplicantView() && Data1().HasCurrent()) {
            // While an applicant couple is being edited, one of the two options is always chosen,
            // taken from the stored Local value. When the fields are shown, neither option may be
            // chosen.
            const bool local = Data1().Field(QStringLiteral("Local")).ToBool();
            ShowWeddingPlace(local, !local);
        }
        break;
    default:
        break;
    }
}

void MarriageForm::SetCouplePanel(const QString &text)
{
    m_couplePanel->SetCaption(text);
    m_couplePanel->update();
}

void MarriageForm::ShowApplicantFields()
{
    RegisterForm::ShowApplicantFields();
    const auto value = [this](const char *field) {
        return Data1().Field(QString::fromLatin1(field)).Value();
    };
    const std::pair<const char *, const char *> phones[] = {{"gHPhone", "Groom Telephone"},
                                                            {"gWPhone", "Groom Workphone"},
                                                            {"bHPhone", "Bride Telephone"},
                                                            {"bWPhone", "Bride Workphone"}};
    for (const auto &[box, field] : phones)
        OwnShown().Show(Line(QString::fromLatin1(box)), value(field));
    const WeddingPlace place = WeddingPlaceOf(value("Local"), value("Wedding Time"),
                                              {value("Wedding Place"), value("Church Address1"),
                                               value("Church Address2"), value("Church Address3")});
    ShowWeddingPlace(place.local, place.otherChurch);
    // The place as shown is kept so that WriteOwnFields can tell whether the user switched between
    // Local and Other church.
    m_localShown = place.local;
    // Each box is noted with OwnShown after its text is set, so the text shown becomes the base
    // for detecting a change.
    Line(QStringLiteral("wedTime"))->setText(place.time);
    OwnShown().Note(Line(QStringLiteral("wedTime")));
    for (int i = 0; i < 4; ++i) {
        Line(Name("wedChurch", 6 + i))->setText(place.church[std::size_t(i)]);
        OwnShown().Note(Line(Name("wedChurch", 6 + i)));
    }
}

void MarriageForm::ClearApplicantFields()
{
    RegisterForm::ClearApplicantFields();
    for (const char *box : {"gHPhone", "gWPhone", "bHPhone", "bWPhone", "wedTime"}) {
        Line(QString::fromLatin1(box))->clear();
        OwnShown().Note(Line(QString::fromLatin1(box)));
    }
    for (int i = 6; i <= 9; ++i) {
        Line(Name("wedChurch", i))->clear();
        OwnShown().Note(Line(Name("wedChurch", i)));
    }
    // With the fields emptied, neither option stays chosen, and the stored choice is reset to
    // false to match.
    ShowWeddingPlace(false, false);
    m_localShown = false;
}

// Neither option may be chosen (a couple whose place is not known).
void MarriageForm::ShowWeddingPlace(bool local, bool otherChurch)
{
    auto *localOption = findChild<QRadioButton *>(QStringLiteral("Option3D1"));
    auto *otherOption = findChild<QRadioButton *>(QStringLiteral("Option3D2"));
    // An auto-exclusive radio button that is checked cannot be unchecked by setChecked(false).
    // Turning exclusivity off lets both options end up unchecked, and it is then turned back on.
    for (QRadioButton *option : {localOption, otherOption})
        option->setAutoExclusive(false);
    localOption->setChecked(local);
    otherOption->setChecked(otherChurch);
    for (QRadioButton *option : {localOption, otherOption})
        option->setAutoExclusive(true);
}

// Choosing where the wedding is held empties the other choice's boxes and moves to its own.
void MarriageForm::PlaceChosen(bool local)
{
    // Outside editing, a click on either option changes no boxes and leaves the focus where it is.
    if (!Editing())
        return;
    if (local) {
        for (int i = 6; i <= 9; ++i)
            Line(Name("wedChurch", i))->clear();
        MoveFocus(Named(QStringLiteral("wedTime")));
    } else {
        Line(QStringLiteral("wedTime"))->clear();
        MoveFocus(Named(Name("wedChurch", 6)));
    }
}

void MarriageForm::WriteOwnFields(db::Recordset &row)
{
    // Adding a record writes every phone and place field and the Couple field, whatever OwnShown
    // reports.
    const bool adding = RecordMode() == AddMode;
    // The couple's name follows the two last names: written again only when one of them was changed.
    QWidget *groom = Named(QStringLiteral("gText(0)"));
    QWidget *bride = Named(QStringLiteral("bText(0)"));
    // When neither last name was changed in an edit, the Couple field keeps its stored value.
    if (adding || !Data1().Unchanged(groom) || !Data1().Unchanged(bride))
        row.Field(QStringLiteral("Couple")) =
            CoupleField(LineText(QStringLiteral("gText(0)")), LineText(QStringLiteral("bText(0)")));
    // Outside the applicant view only the Couple field is written.
    if (!ApplicantView())
        return;
    const bool local = findChild<QRadioButton *>(QStringLiteral("Option3D1"))->isChecked();
    // The boxes of the place not chosen are never shown: their fields are written (emptied) only when the
    // choice was changed in this change; otherwise a box is written only when its text was changed, an
    // empty box leaving its field Null.
    const bool placeChanged = adding || local != m_localShown;
    const auto write = [&row, this](const char *field, const QString &box, bool always) {
        QLineEdit *line = Line(box);
        // A forced write stores the box's text, or Null when the box is empty.
        if (always) {
            row.Field(QString::fromLatin1(field)) =
                line->text().isEmpty() ? QVariant() : QVariant(line->text());
            return;
        }
        // Otherwise the field is written only when OwnShown returns a value for the box.
        if (const std::optional<QVariant> value = OwnShown().Written(line))
            row.Field(QString::fromLatin1(field)) = *value;
    };
    write("Groom Telephone", QStringLiteral("gHPhone"), adding);
    write("Groom Workphone", QStringLiteral("gWPhone"), adding);
    write("Bride Telephone", QStringLiteral("bHPhone"), adding);
    write("Bride Workphone", QStringLiteral("bWPhone"), adding);
    write("Wedding Time", QStringLiteral("wedTime"), placeChanged);
    write("Wedding Place", Name("wedChurch", 6), placeChanged);
    write("Church Address1", Name("wedChurch", 7), placeChanged);
    write("Church Address2", Name("wedChurch", 8), placeChanged);
    write("Church Address3", Name("wedChurch", 9), placeChanged);
    // Local is written only together with the place boxes, so an edit that keeps the place leaves
    // it untouched.
    if (placeChanged)
        row.Field(QStringLiteral("Local")) = local;
}

void MarriageForm::SaveChurches()
{
    // Each block reads the four boxes at indexes 6 to 9 of the given array.
    const auto block = [this](const char *array) {
        return ChurchOfBaptism{LineText(Name(array, 6)), LineText(Name(array, 7)), LineText(Name(array, 8)),
                               LineText(Name(array, 9))};
    };
    const auto typed = [this](const char *array) {
        return ChurchBlockTyped(
            {Line(Name(array, 6)), Line(Name(array, 7)), Line(Name(array, 8)), Line(Name(array, 9))});
    };
    // Only a block typed in this change joins the list of churches.
    const auto blockIf = [&](const char *array) { return typed(array) ? block(array) : ChurchOfBaptism{}; };
    // All three blocks are always passed. A block not typed in this change goes as an empty
    // ChurchOfBaptism, and ApplicantView() says which view the change was made in.
    AddCoupleChurches(LookupDb(), {blockIf("gText"), blockIf("bText"), blockIf("wedChurch")},
                      ApplicantView());
}

QString MarriageForm::RecordName() const
{
    // The record's name is the last-name field, " - ", then the first-name field, read from the
    // current record.
    return CurrentText(Traits().lastNameField) + QStringLiteral(" - ") + CurrentText(Traits().firstNameField);
}

QLineEdit *MarriageForm::Line(const QString &name) const
{
    // findChild returns null when no box has the name. LineText then gives an empty string.
    return findChild<QLineEdit *>(name);
}

QString MarriageForm::LineText(const QString &name) const
{
    const QLineEdit *line = Line(name);
    return line ? line->text() : QString();
}

} // namespace vestrel::sacraments
