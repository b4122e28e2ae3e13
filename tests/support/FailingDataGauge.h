#pragma once

#include "db/EngineError.h"
#include "ui/DataGauge.h"

namespace vestrel::test {

// A progress form whose n-th move fails, as a disk or lock error would half-way through long work.
class FailingDataGauge : public ui::DataGauge
{
public:
    explicit FailingDataGauge(int failAt) : m_failAt(failAt) {}
    void Show(const QString &) override {}
    void SetCaption(const QString &) override {}
    void SetFloodPercent(float) override
    {
        if (++m_moves == m_failAt)
            throw db::EngineError(db::ErrorNumber::NoCurrentRecord, QStringLiteral("Disk full."));
    }
    void Unload() override {}

private:
    int m_failAt;
    int m_moves = 0;
};

} // namespace vestrel::test
