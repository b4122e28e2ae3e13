/*
 * Checks that LookupSwitchSetting reads the Onlookup setting through the fake services' settings
 * store as a number, and writes true and false back as "1" and "0".
 */
#include "shared/PickLists.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace vestrel;

TEST(LookupSwitchSetting, ReadsTheSettingAsANumberAndWritesOneOrZero)
{
    test::FakeServices fakes;
    os::SettingsStore &settings = fakes.Settings();
    EXPECT_EQ(shared::LookupSwitchSetting::Read(settings), 0); // never written
    // The text is trimmed before it is read as a number, so " 1 " gives 1, while an empty value or
    // a word such as "on" gives 0.
    const std::pair<const char *, qint16> cases[] = {{"1", 1}, {"0", 0}, {" 1 ", 1}, {"", 0}, {"on", 0}};
    for (const auto &[text, value] : cases) {
        settings.Write(QStringLiteral("Onlookup"), QString::fromLatin1(text));
        EXPECT_EQ(shared::LookupSwitchSetting::Read(settings), value) << text;
    }
    shared::LookupSwitchSetting::Write(settings, true);
    EXPECT_EQ(settings.Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("1"));
    shared::LookupSwitchSetting::Write(settings, false);
    EXPECT_EQ(settings.Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("0"));
}
