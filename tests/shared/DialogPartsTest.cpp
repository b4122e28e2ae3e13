#include "shared/DialogParts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace vestrel;

// The drop-down is as wide as its widest entry by the pixels it takes, not by its count of letters: among
// thousands of entries, one of few wide letters (or of letters beyond Latin-1) is read whole.
TEST(DialogParts, TheDropDownFitsTheWidestEntry)
{
    const struct
    {
        QString widest;
        QString longer; // more letters, narrower
    } cases[] = {
        {QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii")},
        {QStringLiteral("\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u2014 "
                        "Env. 12"),
         QStringLiteral("l, l \u2014 Env. 1, 1 ll lllll, llllllll")},
    };
    for (const auto &c : cases) {
        QComboBox list;
        list.resize(40, 20);
        for (int i = 0; i < 3000; ++i)
            list.addItem(i == 1717 ? c.widest : c.longer);
        shared::FitDropDownToEntries(list);
        const QFontMetrics metrics(list.view()->font());
        ASSERT_GT(metrics.horizontalAdvance(c.widest), metrics.horizontalAdvance(c.longer));
        EXPECT_GT(list.view()->minimumWidth(), metrics.horizontalAdvance(c.widest));
    }
}
