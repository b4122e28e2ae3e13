#include "donations/DonEntriesForm.h"

#include "db/EngineError.h"
#include "db/TextCollation.h"
#include "shared/CUI.h"
#include "shared/DialogParts.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/FirstKey.h"
#include "ui/ToolTipController.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace vestrel::donations {

void DonEntriesForm::ShowDonor(const Donor &donor)
{
    m_donName->setText(donor.name);
    m_donAddress->setText(donor.address);
    m_amountBox->setText(donor.lastDonation);
    m_donorId = donor.id;
}

void DonEntriesForm::ForgetDonor()
{
    // No gift can go to a family the entry line no longer shows.
    m_donorId.reset();
    m_donName->clear();
    m_donAddress->clear();
}

void DonEntriesForm::EnvelopeLeaves()
{
    const QString typed = m_envelBox->text().trimmed();
    // The envelope of a chosen gift passed through as it showed it: the gift stays with its own family,
    // whoever holds that envelope now.
    const bool asChosen = m_chosen && !m_chosen->shown.Changed(m_envelBox);
    if (!typed.isEmpty() && !asChosen) {
        std::optional<Donor> donor;
        try {
            donor = FindDonorByEnvelope(m_parish, typed);
        } catch (const db::EngineError &error) {
            services().boxes.Error(error.Description());
        }
        if (donor && m_chosen && m_donorId == donor->id) {
            // Passing through the envelope of a chosen entry keeps its amount for the change.
            m_donName->setText(donor->name);
            m_donAddress->setText(donor->address);
        } else if (donor) {
            ShowDonor(*donor);
        } else {
            ForgetDonor();
            m_amountBox->clear();
            services().boxes.Show(QStringLiteral("Envelope ") + typed + QStringLiteral(" is not in use."),
                                  QStringLiteral("Entry Error"), ui::MsgIcon::Information);
            m_envelBox->clear();
            m_envelBox->setFocus();
        }
    }
    shared::gHelper.onLostFocus(m_envelBox);
}

void DonEntriesForm::NameBoxEntered()
{
    m_donName->hide();
    m_combo1->show();
    if (m_combo1->count() == 0) {
        ui::BusyCursor busy;
        try {
            for (const DonorEntry &entry : DonorNames(m_parish)) {
                m_combo1->addItem(entry.shown, entry.id);
                m_combo1->setItemData(m_combo1->count() - 1, entry.name, kDonorNameRole);
            }
            shared::FitDropDownToEntries(*m_combo1);
        } catch (const db::EngineError &error) {
            busy.Restore();
            services().boxes.Error(error.Description());
        }
    }
    m_combo1->setCurrentIndex(-1);
    m_combo1->setEditText(QString());
    m_envelBox->clear();
    m_amountBox->clear();
    ForgetDonor();
    m_combo1->setFocus();
}

int DonEntriesForm::NameListEntry() const
{
    // An entry chosen from the list is taken by its row: its text is still its own.
    const int current = m_combo1->currentIndex();
    const QString typed = m_combo1->currentText();
    if (current >= 0 && m_combo1->itemText(current) == typed)
        return current;
    // A typed name answers only when one family bears it: families of one name are told apart in the list,
    // never by guessing the first.
    int found = -1;
    for (int i = 0; i < m_combo1->count(); ++i) {
        if (!db::TextEquals(m_combo1->itemData(i, kDonorNameRole).toString(), typed))
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

void DonEntriesForm::ChooseName(int index)
{
    if (index < 0 || index >= m_combo1->count()) {
        services().boxes.Show(QStringLiteral("No parishioner selected."), QStringLiteral("Entry error"),
                              ui::MsgIcon::Exclamation);
        m_combo1->setFocus();
        return;
    }
    std::optional<Donor> donor;
    try {
        donor = FindDonorById(m_parish, m_combo1->itemData(index).toInt());
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    if (!donor) {
        services().boxes.Show(QStringLiteral("No parishioner selected."), QStringLiteral("Entry error"),
                              ui::MsgIcon::Exclamation);
        return;
    }
    ShowDonor(*donor);
    m_envelBox->setText(donor->envelope.trimmed());
    m_amountBox->setFocus();
}

void DonEntriesForm::NameListLeaves()
{
    m_combo1->hide();
    m_donName->show();
}

void DonEntriesForm::NewParClick()
{
    m_tips->Hide();
    if (m_openParForm) {
        ui::BusyCursor busy;
        m_openParForm();
    }
    // The next use of the name box lists a family added there too.
    m_combo1->clear();
}

bool DonEntriesForm::EditPending() const
{
    // A donor's address being changed, or an entry line ready to post: a new gift, or a chosen one changed.
    if (m_addressPanel && m_addressPanel->isVisible())
        return true;
    const QString amount = m_amountBox ? m_amountBox->text() : QString();
    return m_donorId && !amount.isEmpty() && !(m_chosen && amount == m_chosen->entry.amount.ToText(2));
}

void DonEntriesForm::OpenAddressPanel()
{
    // The panel writes to the donor of the entry line; without one there is nothing to change.
    if (!m_donorId)
        return;
    try {
        m_addressShown = ReadFamilyAddress(m_parish, *m_donorId);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    const QStringList values = m_addressShown.Texts();
    for (int i = 0; i < 9; ++i)
        m_addressBoxes[static_cast<std::size_t>(i)]->setText(values.value(i));
    m_addressPanel->show();
    m_addressPanel->raise();
    m_addressBoxes[0]->setFocus();
}

void DonEntriesForm::AcceptAddress()
{
    m_tips->Hide();
    QStringList values;
    for (QLineEdit *box : m_addressBoxes)
        values.append(box->text());
    try {
        WriteFamilyAddress(m_parish, m_addressShown, values);
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    // A chosen entry stays chosen, so the next Enter corrects it rather than posting a second gift.
    m_addressPanel->hide();
    // The panel wrote to the family it showed; the entry line may have moved on to another donor since.
    if (m_donorId == m_addressShown.familyId)
        m_donAddress->setText(values.value(3));
    m_amountBox->setFocus();
}

void DonEntriesForm::CancelAddress()
{
    m_tips->Hide();
    m_addressPanel->hide();
    m_amountBox->setFocus();
}

bool DonEntriesForm::AddressKey(int index, QKeyEvent *key)
{
    QLineEdit *box = m_addressBoxes[static_cast<std::size_t>(index)];
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        CancelAddress();
        return true;
    }
    if (k == Qt::Key_Up) {
        if (index > 0)
            m_addressBoxes[static_cast<std::size_t>(index - 1)]->setFocus();
        return true;
    }
    if (k == Qt::Key_Down || ui::IsEnterKey(k)) {
        if (index == 5 || index == 6)
            box->setText(box->text().toUpper());
        if (index < 8)
            m_addressBoxes[static_cast<std::size_t>(index) + 1]->setFocus();
        else if (auto *accept = m_addressPanel->findChild<QWidget *>(QStringLiteral("AcceptButton")))
            accept->setFocus();
        return true;
    }
    // The first key typed at the start of a box replaces the whole field, in capitals.
    return ui::TypeFirstKey(box, key, ui::FirstKey::Capital, true);
}

} // namespace vestrel::donations
