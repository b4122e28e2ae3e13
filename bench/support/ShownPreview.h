#pragma once

#include "report/view/PreviewWindow.h"

#include <QApplication>
#include <QLabel>

// What a benchmark that prints through the program's preview window looks at, as the user does.
namespace vestrel::bench {

// The preview window a Print opened, while it shows.
inline report::view::PreviewWindow *ShownPreview()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<report::view::PreviewWindow *>(widget);
            preview && preview->isVisible())
            return preview;
    return nullptr;
}

// Whether the preview shows its whole report: the page count no longer says "so far".
inline bool LaidOut(const report::view::PreviewWindow &preview)
{
    const auto *label = preview.findChild<QLabel *>(QStringLiteral("PageLabel"));
    return label && !label->text().contains(QLatin1String("so far"));
}

} // namespace vestrel::bench
