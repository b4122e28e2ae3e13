/*
 * A progress form that draws nothing but keeps every caption and percent it is given, so tests can
 * read them after the work ends.
 */
#pragma once

#include "ui/DataGauge.h"

#include <QStringList>

#include <vector>

namespace vestrel::test {

// A progress form that shows nothing and records what the work told it.
class RecordingDataGauge : public ui::DataGauge
{
public:
    void Show(const QString &caption) override
    {
        shown = true;
        ++showCount;
        captions.append(caption);
        // Each Show adds a 0, so a run's percents begin at 0, and LastPercent reads 0 right after
        // a Show.
        percents.push_back(0);
    }
    void SetCaption(const QString &caption) override { captions.append(caption); }
    void SetFloodPercent(float percent) override { percents.push_back(percent); }
    void Unload() override
    {
        // An Unload with no Show before it is not counted, so unloadCount equal to showCount means
        // each shown form was unloaded once.
        if (shown)
            ++unloadCount;
        shown = false;
    }

    float LastPercent() const { return percents.empty() ? 0.0f : percents.back(); }

    bool shown = false;
    int showCount = 0;
    int unloadCount = 0;
    QStringList captions;
    std::vector<float> percents;
};

} // namespace vestrel::test
