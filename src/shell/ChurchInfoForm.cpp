#include "shell/ChurchInfoForm.h"

#include "db/EngineError.h"
#include "shared/WindowHelpers.h"
#include "shell/ChurchDefaultsFit.h"
#include "startup/AppState.h"
#include "startup/ChurchInfoRules.h"
#include "startup/SystemDb.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"
#include "ui/Panel3D.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"
#include "ui/WholeValues.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vestrel::shell {

namespace {

enum Boxes {
    Pastor,
    Religion,
    Telephone,
    Fax,
    EMail,
    DataLocation,
    TaxNumber,
    Year,
    Editor,
    Province,
    Language
};

struct BoxSpec
{
    const char *label;
    int maxLength;
};
// The data folder takes a full path on this system, longer than the old 30 characters.
constexpr std::array<BoxSpec, ChurchInfoForm::kBoxCount> kBoxes = {{{"Pastor:", 50},
                                                                    {"Religion:", 20},
                                                                    {"Telephone:", 20},
                                                                    {"Fax:", 20},
                                                                    {"E Mail:", 30},
                                                                    {"Database Location:", 255},
                                                                    {"Tax Registration Number:", 20},
                                                                    {"Current Year in Use:", 4},
                                                                    {"Default Text Editor:", 20},
                                                                    {"State or Province:", 20},
                                                                    {"Language:", 20}}};

// The name and address boxes, with the line under them, take the room of the heading and push the rest down
// (twips).
constexpr int kAddressShift = 1500;

struct AddressEntry
{
    const char *label;
    int maxLength;
    bool required; // start-up cannot run without it
    const char *missing;
};
constexpr std::array<AddressEntry, ChurchInfoForm::kAddressCount> kAddress = {
    {{"Church Name:", 40, true, "Enter the church's name."},
     {"Street:", 40, false, ""},
     {"City:", 30, true, "Enter the church's city."},
     {"Province:", 8, true, "Enter the church's province or state."},
     {"Postal Code:", 10, true, "Enter the church's postal code."}}};

QLabel *HeadingLabel(QWidget *parent, int index, const QString &text, int top, int height)
{
    auto *label = new QLabel(text, parent);
    ui::NameMember(label, QStringLiteral("Label"), index);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, ui::Px(top), ui::Px(6600), ui::Px(height));
    return label;
}

} // namespace

ChurchInfoForm::ChurchInfoForm(startup::AppState &state, const ui::Services &services, Hooks hooks,
                               QWidget *parent)
    : ui::FormDialog(services, parent), m_state(state), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ChurchInfoForm"));
    setWindowTitle(QStringLiteral("Church Information"));
    setAttribute(Qt::WA_DeleteOnClose);
    ui::SetFixedDialogFrame(this);
    SetHelpContextID(24);

    std::optional<startup::SystemRowValues> row;
    try {
        row = startup::ReadChurchRow(m_state.SystemDbPath());
    } catch (const startup::StartupError &e) {
        services.boxes.Plain(e.Message());
    }
    // A fresh build's placeholders are the parish's to replace, here and only while they are there.
    m_addressEditable = row && startup::HoldsPlaceholders(*row);
    const int shift = m_addressEditable ? kAddressShift : 0;
    setFixedSize(ui::Px(6600), ui::Px(6900 + shift));

    if (m_addressEditable) {
        BuildAddressBoxes();
    } else {
        auto *name = HeadingLabel(this, 0, m_state.gChurchName, 60, 420);
        QFont nameFont(QStringLiteral("DejaVu Serif"));
        nameFont.setPointSize(14);
        nameFont.setBold(true);
        // A long name in a smaller face, whole on its line.
        nameFont.setPointSizeF(
            ui::PointSizeToFit(nameFont, m_state.gChurchName, name->width() - ui::Px(120), 9));
        name->setFont(nameFont);
        HeadingLabel(this, 1, m_state.gChurchStreet, 480, 255);
        HeadingLabel(this, 2, m_state.CityAndProvince() + QStringLiteral("  ") + m_state.gChurchZip, 735,
                     255);
    }
    auto *rule = new ui::Panel3D(this);
    rule->setObjectName(QStringLiteral("Line3D"));
    rule->setGeometry(ui::TwipsRect(120, 1080 + shift, 6360, 30));
    rule->SetBevelOuter(ui::Panel3D::Inset);

    for (int i = 0; i < kBoxCount; ++i) {
        const int top = 1260 + shift + i * 420;
        auto *label = new QLabel(QString::fromLatin1(kBoxes[static_cast<size_t>(i)].label), this);
        label->setGeometry(ui::TwipsRect(120, top, 2400, 300));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QLineEdit(this);
        ui::NameMember(box, QStringLiteral("Text"), i);
        box->setGeometry(ui::TwipsRect(2640, top, i == Pastor || i == DataLocation ? 3840 : 2400, 300));
        ui::SetTypingLimit(box, kBoxes[static_cast<size_t>(i)].maxLength);
        ui::SetColours(box, ui::kWhite, ui::kTeal);
        box->installEventFilter(this);
        m_boxes[static_cast<size_t>(i)] = box;
    }
    m_pastDir = new QLineEdit(this);
    m_pastDir->setObjectName(QStringLiteral("PastDir"));
    m_pastDir->hide();

    // The buttons take no focus, so pressing one never leaves a box half checked.
    auto makeButton = [this](const QString &buttonName, const QString &caption, const QRect &place) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(buttonName);
        button->setGeometry(place);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    auto *accept = makeButton(QStringLiteral("AcceptButton"), QStringLiteral(" &Accept"),
                              ui::TwipsRect(1200, 6000 + shift, 1200, 420));
    auto *help = makeButton(QStringLiteral("HelpButton"), QStringLiteral("&Help"),
                            ui::TwipsRect(2700, 6000 + shift, 1200, 420));
    auto *cancel = makeButton(QStringLiteral("CancelButton"), QStringLiteral(" &Cancel"),
                              ui::TwipsRect(4200, 6000 + shift, 1200, 420));
    m_browse = makeButton(QStringLiteral("BrowseButton"), QStringLiteral("Browse"),
                          ui::TwipsRect(5520, 1260 + shift + DataLocation * 420 + 330, 960, 330));
    m_browse->hide();
    connect(accept, &QPushButton::clicked, this, &ChurchInfoForm::Accept);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(cancel, &QPushButton::clicked, this, &ChurchInfoForm::Cancel);
    connect(m_browse, &QPushButton::clicked, this, &ChurchInfoForm::Browse);

    shared::CentreForm(*this, services.screen);
    if (!row)
        return;
    // Never set (a first start): the tax province is the church's until the user types another.
    connect(Box(Province), &QLineEdit::textEdited, this, [this] { m_provinceFollowsChurch = false; });
    if (m_addressEditable)
        connect(m_address[3], &QLineEdit::textChanged, this, [this](const QString &church) {
            if (m_provinceFollowsChurch)
                Box(Province)->setText(church.trimmed());
        });
    Fill(*row);
    m_typed = new ui::TypedWork(this);
    m_loaded = true;
}

void ChurchInfoForm::Fill(const startup::SystemRowValues &row)
{
    const std::array<const std::optional<QString> *, kBoxCount> fields = {
        &row.Pastor,    &row.ChReligion, &row.Telephone, &row.Fax,      &row.EMail,   &row.DataLocation,
        &row.TaxNumber, &row.Year,       &row.Editor,    &row.Province, &row.Language};
    const auto stored = [](const std::optional<QString> *field) {
        return field->has_value() ? QVariant(**field) : QVariant();
    };
    // Read again after a refused save, a box typed into keeps its text; the others show the row as it stands.
    const auto typed = [this](QLineEdit *box) { return m_loaded && m_shown.Changed(box); };
    const bool provinceTyped = typed(Box(Province));
    for (int i = 0; i < kBoxCount; ++i) {
        QLineEdit *box = Box(i);
        if (typed(box)) {
            m_shown.StoredNow(box, stored(fields[static_cast<size_t>(i)]));
            continue;
        }
        box->setText(fields[static_cast<size_t>(i)]->value_or(QString()));
        // No folder set: the box shows the one in use.
        if (i == DataLocation && !row.DataLocation)
            box->setText(m_state.gDataDir);
        // No working year yet (a first start): the current one, so the form can be accepted as it opens.
        if (i == Year && box->text().trimmed().isEmpty())
            box->setText(QString::number(services().clock.Today().year()));
        if (i == Province && !row.Province)
            box->setText(startup::TaxProvinceFollowingChurch(row).value_or(QString()));
        // What the box shows now, the program's own fillings included, is what an Accept leaves as stored.
        m_shown.Note(box, stored(fields[static_cast<size_t>(i)]));
    }
    m_provinceFollowsChurch = !row.Province && !provinceTyped;
    if (!m_addressEditable)
        return;
    const std::array<const std::optional<QString> *, kAddressCount> address = {
        &row.chName, &row.ChStreet, &row.ChCity, &row.ChProv, &row.ChZip};
    // A placeholder shows as an empty box to fill, not as text to type over.
    const QStringList &placeholders = startup::PlaceholderChurchAddress();
    for (int i = 0; i < kAddressCount; ++i) {
        QLineEdit *box = m_address[static_cast<size_t>(i)];
        const std::optional<QString> &value = *address[static_cast<size_t>(i)];
        if (typed(box)) {
            m_shown.StoredNow(box, stored(&value));
            continue;
        }
        box->setText(value == placeholders.at(i) ? QString() : value.value_or(QString()));
        m_shown.Note(box, stored(&value));
    }
}

void ChurchInfoForm::BuildAddressBoxes()
{
    for (int i = 0; i < kAddressCount; ++i) {
        const AddressEntry &entry = kAddress[static_cast<size_t>(i)];
        const int top = 120 + i * 420;
        auto *label = new QLabel(QString::fromLatin1(entry.label), this);
        label->setGeometry(ui::TwipsRect(120, top, 2400, 300));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QLineEdit(this);
        ui::NameMember(box, QStringLiteral("AddressText"), i);
        box->setGeometry(ui::TwipsRect(2640, top, i <= 1 ? 3840 : 2400, 300));
        ui::SetTypingLimit(box, entry.maxLength);
        ui::SetColours(box, ui::kWhite, ui::kTeal);
        box->installEventFilter(this);
        m_address[static_cast<size_t>(i)] = box;
    }
    // Once accepted they are the form's heading, not boxes: say so before they are typed.
    auto *kept =
        new QLabel(QStringLiteral("Kept once accepted; later only the master login can change them."), this);
    kept->setObjectName(QStringLiteral("lblAddressKept"));
    kept->setAlignment(Qt::AlignCenter);
    kept->setGeometry(ui::TwipsRect(120, 120 + kAddressCount * 420, 6360, 300));
    ui::SetForeColor(kept, ui::kNavy);
}

void ChurchInfoForm::FocusFirstBox()
{
    Order().front()->setFocus(Qt::OtherFocusReason);
}

QList<QLineEdit *> ChurchInfoForm::Order() const
{
    QList<QLineEdit *> order;
    if (m_addressEditable)
        order.append(QList<QLineEdit *>(m_address.begin(), m_address.end()));
    order.append(QList<QLineEdit *>(m_boxes.begin(), m_boxes.end()));
    return order;
}

int ChurchInfoForm::AddressIndex(const QObject *object) const
{
    for (int i = 0; i < kAddressCount; ++i) {
        if (m_address[static_cast<size_t>(i)] && m_address[static_cast<size_t>(i)] == object)
            return i;
    }
    return -1;
}

bool ChurchInfoForm::CheckAddressBox(int index)
{
    const AddressEntry &entry = kAddress[static_cast<size_t>(index)];
    if (!entry.required || !m_address[static_cast<size_t>(index)]->text().trimmed().isEmpty())
        return true;
    services().boxes.Show(QString::fromLatin1(entry.missing), QStringLiteral("Church Information"),
                          ui::MsgIcon::Exclamation);
    return false;
}

int ChurchInfoForm::BoxIndex(const QObject *object) const
{
    for (int i = 0; i < kBoxCount; ++i) {
        if (Box(i) == object)
            return i;
    }
    return -1;
}

void ChurchInfoForm::FocusBox(int index)
{
    ui::EnterSelected(Box(index));
}

bool ChurchInfoForm::LeaveBox(int index)
{
    QLineEdit *box = Box(index);
    switch (index) {
    case Year:
        if (!startup::IsValidWorkingYear(box->text())) {
            services().boxes.Show(QStringLiteral("Invalid year."), QStringLiteral("Current Year"),
                                  ui::MsgIcon::Exclamation);
            return false;
        }
        break;
    case DataLocation: {
        const startup::DataFolderCheck check =
            startup::CheckDataFolder(box->text(), m_state.DataDirWhenUnset());
        m_shown.ProgramSets(box, check.text);
        if (!check.ok) {
            services().boxes.Show(QStringLiteral("Invalid Directory."), QStringLiteral("Vestrel"),
                                  ui::MsgIcon::Information);
            return false;
        }
        break;
    }
    case Editor:
        m_shown.ProgramSets(box, startup::EditorOrDefault(box->text()));
        break;
    case Province:
        m_shown.ProgramSets(box, startup::ProvinceOrDefault(box->text()));
        break;
    case Language:
        m_shown.ProgramSets(box, startup::LanguageOrDefault(box->text()));
        break;
    default:
        break;
    }
    return true;
}

bool ChurchInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    const int index = BoxIndex(watched);
    const int address = AddressIndex(watched);
    if (index < 0 && address < 0)
        return ui::FormDialog::eventFilter(watched, event);
    auto *box = static_cast<QLineEdit *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_browse->setVisible(index == DataLocation && static_cast<bool>(m_hooks.browseFolder));
        ui::SetForeColor(box, ui::kYellow);
        // The text entered is selected, as in every window, so what is typed replaces it.
        if (ui::LeavesField(static_cast<QFocusEvent *>(event)))
            box->selectAll();
        break;
    case QEvent::FocusOut:
        if (m_closing || !ui::LeavesField(static_cast<QFocusEvent *>(event)))
            break;
        ui::SetForeColor(box, ui::kWhite);
        // The name and address start empty, so they are checked on Accept, not as each is left: leaving
        // one empty box for another must not bounce between their messages.
        if (index >= 0 && !LeaveBox(index)) {
            ui::SetForeColor(box, ui::kYellow);
            ui::EnterSelected(box);
            // The box has the focus back: the leave told here is over and must not take the selection away.
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A box's first letter is typed as a capital, also over its whole text selected; an e-mail address
        // and the editor's program name are kept as typed.
        if ((box->text().isEmpty() || ui::WhollySelected(box)) && index != EMail && index != Editor &&
            ui::TypeCapital(box, key))
            return true;
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (m_hooks.showSpecialChars) {
            box->end(false);
            m_hooks.showSpecialChars(box);
            return true;
        }
        break;
    default:
        break;
    }
    return ui::FormDialog::eventFilter(watched, event);
}

bool ChurchInfoForm::PreviewKey(QKeyEvent *event)
{
    const QList<QLineEdit *> order = Order();
    const int at = order.indexOf(qobject_cast<QLineEdit *>(focusWidget()));
    const int last = int(order.size()) - 1;
    auto focusAt = [&](int position) { order.at(position)->setFocus(Qt::OtherFocusReason); };
    switch (event->key()) {
    case Qt::Key_Escape:
        Cancel();
        return true;
    case Qt::Key_PageDown:
        if (at >= 0) {
            Accept();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (at == last)
            Accept();
        else if (at >= 0)
            focusAt(at + 1);
        return at >= 0;
    case Qt::Key_Up:
        if (at > 0)
            focusAt(at - 1);
        return at >= 0;
    case Qt::Key_Down:
        if (at >= 0 && at < last)
            focusAt(at + 1);
        return at >= 0;
    default:
        return false;
    }
}

void ChurchInfoForm::Browse()
{
    if (!m_hooks.browseFolder)
        return;
    m_pastDir->setText(m_hooks.browseFolder());
    Box(DataLocation)->setText(m_pastDir->text());
    FocusBox(DataLocation);
}

void ChurchInfoForm::Accept()
{
    if (!m_loaded)
        return;
    // The checks of leaving a box apply again: a key that saves must not pass over them.
    QStringList address;
    if (m_addressEditable) {
        for (int index = 0; index < kAddressCount; ++index) {
            if (!CheckAddressBox(index)) {
                m_address[static_cast<size_t>(index)]->setFocus(Qt::OtherFocusReason);
                return;
            }
            address << m_address[static_cast<size_t>(index)]->text().trimmed();
        }
    }
    for (int index : {int(DataLocation), int(Year), int(Editor), int(Province), int(Language)}) {
        if (!LeaveBox(index)) {
            FocusBox(index);
            return;
        }
    }
    QStringList values;
    // Only a box whose text differs from what it showed is written (Null stays Null), an emptied one as
    // Null where start-up reads a Null as empty; each onto the value it showed.
    std::vector<startup::ChurchFieldWrite> writes;
    const QStringList &fields = startup::ChurchInfoFields();
    for (int i = 0; i < kBoxCount; ++i) {
        values << Box(i)->text();
        if (const std::optional<QVariant> value =
                m_shown.Written(Box(i), startup::NullReadsAsEmpty(fields.at(i))))
            writes.push_back({fields.at(i), m_shown.Stored(Box(i)), *value});
    }
    if (m_addressEditable) {
        // The placeholders go, a street left empty as Null with them.
        const QStringList &addressFields = startup::ChurchAddressFields();
        const QStringList &placeholders = startup::PlaceholderChurchAddress();
        for (int i = 0; i < kAddressCount; ++i) {
            QLineEdit *box = m_address[static_cast<size_t>(i)];
            const QVariant shown = m_shown.Stored(box);
            if (!m_shown.Changed(box) && shown.toString() != placeholders.at(i))
                continue;
            const bool empty = address.at(i).isEmpty() && startup::NullReadsAsEmpty(addressFields.at(i));
            writes.push_back({addressFields.at(i), shown, empty ? QVariant() : QVariant(address.at(i))});
        }
    }
    const QString dataDir = values.at(DataLocation).trimmed();
    try {
        startup::SaveChurchInfo(m_state.SystemDbPath(), writes);
    } catch (const db::EngineError &e) {
        if (e.Is(db::ErrorNumber::RecordChanged)) {
            ShowRowAgain();
        } else if (e.Is(db::ErrorNumber::InvalidPath) || e.Is(db::ErrorNumber::ActionCancelled)) {
            services().boxes.Show(dataDir + QStringLiteral(" is not a valid path."),
                                  QStringLiteral("Invalid Path"), ui::MsgIcon::Information);
            FocusBox(DataLocation);
        } else {
            services().boxes.Plain(e.Description());
        }
        return;
    }
    const QString tooLong = DefaultsThatDoNotFit(values, address);
    // Editor and language take effect at the next start.
    m_state.gPastor = values.at(Pastor);
    m_state.gChurchReligion = values.at(Religion);
    m_state.gChurchPhone = values.at(Telephone);
    m_state.gChurchFax = values.at(Fax);
    m_state.gChurchEMail = values.at(EMail);
    m_state.gDataDir = dataDir;
    m_state.gTaxNumber = values.at(TaxNumber);
    m_state.gCurrentYear = values.at(Year);
    m_state.gStateOrProvince = values.at(Province);
    const QString oldName = m_state.gChurchName;
    if (!address.isEmpty()) {
        m_state.gChurchName = address.at(0);
        m_state.gChurchStreet = address.at(1);
        m_state.gChurchCity = address.at(2);
        m_state.gChurchProv = address.at(3);
        m_state.gChurchZip = address.at(4);
    }

    // Kept as typed; the records that cannot hold a value are named, so their boxes left empty surprise no
    // one.
    if (!tooLong.isEmpty())
        services().boxes.Show(tooLong, QStringLiteral("Church Information"), ui::MsgIcon::Information);
    Hooks hooks = m_hooks;
    Close();
    if (hooks.upgradeDatabases)
        hooks.upgradeDatabases();
    if (!address.isEmpty() && hooks.churchNamed)
        hooks.churchNamed(oldName);
    if (hooks.restoreMainPanel)
        hooks.restoreMainPanel();
}

void ChurchInfoForm::ShowRowAgain()
{
    services().boxes.Show(QStringLiteral("The church information was changed on another computer while this "
                                         "window was open, so nothing was saved. The window now shows it as "
                                         "it stands, with what you typed kept: Accept again to save that."),
                          QStringLiteral("Church Information"), ui::MsgIcon::Exclamation);
    try {
        Fill(startup::ReadChurchRow(m_state.SystemDbPath()));
    } catch (const startup::StartupError &e) {
        services().boxes.Plain(e.Message());
    }
}

QString ChurchInfoForm::DefaultsThatDoNotFit(const QStringList &values, const QStringList &address) const
{
    const ChurchDefaultValues before{m_state.gChurchCity, m_state.gChurchProv, m_state.gPastor,
                                     m_state.gChurchReligion};
    ChurchDefaultValues now = before;
    now.pastor = values.at(Pastor);
    now.religion = values.at(Religion);
    if (!address.isEmpty()) {
        now.city = address.at(2);
        now.province = address.at(3);
    }
    return DefaultsThatDoNotFitText(now, before);
}

void ChurchInfoForm::Cancel()
{
    Hooks hooks = m_hooks;
    Close();
    if (hooks.restoreMainPanel)
        hooks.restoreMainPanel();
}

void ChurchInfoForm::Close()
{
    m_closing = true;
    hide();
    Unload(QDialog::Accepted);
}

} // namespace vestrel::shell
