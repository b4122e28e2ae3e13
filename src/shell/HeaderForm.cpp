/*
 * Builds the frameless splash window from a picture file, with the product name and subtitle
 * placed over its right half. The window's size is fixed to the picture's size, then it is centred
 * on the screen.
 */
#include "shell/HeaderForm.h"

#include "shared/WindowHelpers.h"
#include "ui/Services.h"

#include <QLabel>
#include <QPixmap>

namespace vestrel::shell {

HeaderForm::HeaderForm(const QString &splashPicture, const ui::Services &services)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HeaderForm"));
    // The window deletes itself once closed, so whoever closes it must not use it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    QPixmap picture(splashPicture);
    if (picture.isNull()) {
        // The picture is decoration only; start-up goes on without it.
        picture = QPixmap(480, 300);
        picture.fill(QColor(20, 40, 96));
    }
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(picture);
    image->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());

    auto *product = new QLabel(QStringLiteral("Vestrel"), this);
    QFont productFont = product->font();
    productFont.setPointSize(30);
    productFont.setBold(true);
    productFont.setItalic(true);
    product->setFont(productFont);
    product->setStyleSheet(QStringLiteral("color: #F0D060;"));
    // Labels start at the picture's midpoint. For 480 by 300 the name sits at x 240, y 80, 220
    // wide, and the subtitle sits at y 150.
    product->setGeometry(picture.width() / 2, picture.height() / 2 - 70, picture.width() / 2 - 20, 60);
    auto *subtitle = new QLabel(QStringLiteral("Church Management System\nVersion 1.5"), this);
    subtitle->setStyleSheet(QStringLiteral("color: white;"));
    subtitle->setGeometry(picture.width() / 2, picture.height() / 2, picture.width() / 2 - 20, 50);

    // Centring comes last, after the fixed size is known.
    shared::CentreForm(*this, services.screen);
}

} // namespace vestrel::shell
