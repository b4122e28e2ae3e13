#pragma once

#include "ui/MessageBoxService.h"

#include <QString>

#include <functional>

class QWidget;

namespace vestrel::ui {
struct Services;
}

namespace vestrel::shared {

// What a form does and says when it opens a past year's files.
struct PastYearSteps
{
    // The form's own PutPastYear: the picker's answer, and two empty texts when the year is given up.
    std::function<void(const QString &pYear, const QString &pDir)> answer;
    // Opens the chosen year's files; throws db::EngineError and then switches none of them.
    std::function<void()> open;
    // Goes back to the files the form had; throws db::EngineError.
    std::function<void()> revert;
    // The message for a year whose file is not there.
    std::function<QString(const QString &pYear, const QString &pDir)> missingFile;
    ui::MsgIcon missingIcon = ui::MsgIcon::Exclamation;
    ui::MsgIcon errorIcon = ui::MsgIcon::Stop;
};

enum class PastYearOutcome {
    Cancelled, // the picker was cancelled
    Opened,    // the past year's files are open
    NotOpened, // they could not be opened: said so ("Past Year"), the year given up, the form's files back
};

// Asks for a past year and its folder, then opens its files.
PastYearOutcome OpenPastYear(const ui::Services &services, QWidget *parent, const QString &currentYear,
                             const QString &dataDir, const PastYearSteps &steps);

} // namespace vestrel::shared
