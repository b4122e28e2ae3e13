/*
 * Runs the past-year picker modally, then opens the chosen files through steps.open. When that
 * fails it shows why, sends the form two empty texts to give the year up, and calls steps.revert.
 */
#include "shared/PastYearFlow.h"

#include "datastore/DbCreator.h"
#include "db/EngineError.h"
#include "shared/PastYearForm.h"
#include "ui/Services.h"

namespace vestrel::shared {

PastYearOutcome OpenPastYear(const ui::Services &services, QWidget *parent, const QString &currentYear,
                             const QString &dataDir, const PastYearSteps &steps)
{
    QString year;
    QString folder;
    {
        // The picker lives only in this block, so it is gone before any file is opened.
        PastYearForm picker(services, currentYear, dataDir, parent);
        picker.SetPastYear([&](const QString &pYear, const QString &pDir) {
            year = pYear;
            folder = pDir;
            // On success this is the only answer; a failed open answers a second time with empty
            // texts.
            steps.answer(pYear, pDir);
        });
        services.modal.Run(picker);
    }
    // Cancel answers an empty folder and Accept refuses one, so an empty folder here means the
    // picker was cancelled.
    if (folder.isEmpty()) {
        steps.answer(QString(), QString());
        return PastYearOutcome::Cancelled;
    }
    try {
        steps.open();
        return PastYearOutcome::Opened;
    } catch (const db::EngineError &error) {
        // A missing file or an invalid path gets the form's own message; any other error shows the
        // engine's description.
        if (datastore::DbCreator::IsMissingFile(error) || error.Is(db::ErrorNumber::InvalidPath))
            services.boxes.Show(steps.missingFile(year, folder), QStringLiteral("Past Year"),
                                steps.missingIcon);
        else
            services.boxes.Show(error.Description(), QStringLiteral("Past Year"), steps.errorIcon);
    }
    steps.answer(QString(), QString());
    // Every file switches or none: the form goes on with the files it had.
    if (steps.revert) {
        try {
            steps.revert();
        } catch (const db::EngineError &again) {
            // A failed revert is reported, but the outcome stays NotOpened.
            services.boxes.Error(again.Description());
        }
    }
    return PastYearOutcome::NotOpened;
}

} // namespace vestrel::shared
