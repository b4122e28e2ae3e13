/*
 * Builds the modeless about box: the product picture, name and version at fixed positions, and a
 * 3D panel with the church's name and city. The panel and the form widen when that text does not
 * fit. The form deletes itself on close, and the Okay button, Enter and Escape all close it
 * through Unload.
 */
#include "shell/AboutForm.h"

#include "shared/WindowHelpers.h"
#include "shell/Glyphs.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/Panel3D.h"
#include "ui/Services.h"
#include "ui/Twips.h"
#include "ui/WholeValues.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vestrel::shell {

namespace {

// Every label gets an object name and fixed geometry; the default alignment is left, vertically
// centred.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(alignment);
    return label;
}

} // namespace

AboutForm::AboutForm(const startup::AppState &state, const ui::Services &services, QWidget *parent)
    : ui::FormDialog(services, parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Vestrel"));
    setWindowIcon(ProductIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // This is the base size; the widening below can only add to its width.
    setFixedSize(ui::Px(4155), ui::Px(3690));

    // The picture label has no text, only the product pixmap sized to the label.
    auto *picture = MakeLabel(this, QStringLiteral("Picture1"), QString(), ui::TwipsRect(330, 300, 555, 555));
    picture->setPixmap(ProductPixmap(ui::Px(555)));
    auto *product = MakeLabel(this, QStringLiteral("Label(1)"), QStringLiteral("Vestrel"),
                              ui::TwipsRect(1620, 360, 1155, 375));
    QFont productFont = product->font();
    productFont.setPointSizeF(13.5);
    productFont.setItalic(true);
    product->setFont(productFont);
    ui::SetForeColor(product, ui::kDarkRed);
    // Wide enough for the text in this system's fonts, centred where the narrower box was.
    MakeLabel(this, QStringLiteral("Label(3)"), QStringLiteral("Church Management System"),
              ui::TwipsRect(780, 720, 2895, 255), Qt::AlignCenter);
    MakeLabel(this, QStringLiteral("Label(4)"), QStringLiteral("Version 1.5"),
              ui::TwipsRect(1380, 930, 1575, 195), Qt::AlignCenter);
    // The platform line names the system this build runs on.
    MakeLabel(this, QStringLiteral("Label(0)"), QStringLiteral("For Linux"),
              ui::TwipsRect(1920, 60, 2175, 195), Qt::AlignRight | Qt::AlignVCenter);

    auto *panel = new ui::Panel3D(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setGeometry(ui::TwipsRect(120, 2310, 3915, 855));
    auto *name = MakeLabel(panel, QStringLiteral("lblName"), state.gChurchName,
                           ui::TwipsRect(60, 300, 3795, 255), Qt::AlignCenter);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(9.75);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto *address = MakeLabel(panel, QStringLiteral("lblAddress"), state.CityAndProvince(),
                              ui::TwipsRect(120, 540, 3795, 195), Qt::AlignCenter);
    // A long name or address widens the box, everything in it kept centred.
    const int extra =
        std::max({0, ui::TextWidth(name->font(), name->text()) + ui::Px(60) - name->width(),
                  ui::TextWidth(address->font(), address->text()) + ui::Px(60) - address->width()});
    if (extra > 0) {
        setFixedSize(width() + extra, height());
        // Top-level children other than the panel move right by half the growth, so they stay
        // centred over the wider form. The integer halving can leave them one pixel left of
        // centre.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child != panel)
                child->move(child->x() + extra / 2, child->y());
        // The panel keeps its left edge and grows by the full amount; its centred labels grow with
        // it.
        panel->resize(panel->width() + extra, panel->height());
        name->resize(name->width() + extra, name->height());
        address->resize(address->width() + extra, address->height());
    }

    auto *okay = new QPushButton(QStringLiteral("&Okay"), this);
    okay->setObjectName(QStringLiteral("OkayButton"));
    okay->setGeometry(ui::TwipsRect(1740, 3300, 855, 315));
    // Not auto-default, so Enter reaches PreviewKey rather than clicking the button.
    okay->setAutoDefault(false);
    connect(okay, &QPushButton::clicked, this, [this] { Unload(); });
    // The form is centred only after any widening, so the final size is what gets centred.
    shared::CentreForm(*this, services.screen);
}

bool AboutForm::PreviewKey(QKeyEvent *key)
{
    // The key is consumed once the form unloads; any other key is left to the caller.
    if (ui::IsEnterKey(key->key()) || key->key() == Qt::Key_Escape) {
        Unload();
        return true;
    }
    return false;
}

} // namespace vestrel::shell
