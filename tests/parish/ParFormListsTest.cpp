#include "ParFormFixture.h"

using namespace vestrel;
using test::Click;
using test::ParFormTest;

TEST_F(ParFormTest, TheLookupSwitchSetsTheProgramsSwitchAndItsSetting)
{
    state.gLookupOn = 1;
    AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"));
    auto form = Open();
    form->Data(1).FindFirst(QStringLiteral("ID = 5"));
    // An edit starts with the lists off; the form keeps the user's setting.
    Click(form.get(), QStringLiteral("EditButton"));
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(form->LookupOnCopy(), 1);

    Click(form.get(), QStringLiteral("ListOnOff"));
    EXPECT_EQ(state.gLookupOn, 1);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("1"));
    Click(form.get(), QStringLiteral("ListOnOff"));
    EXPECT_EQ(state.gLookupOn, 0);
    EXPECT_EQ(form->LookupOnCopy(), 0);
    EXPECT_EQ(services.Settings().Read(QStringLiteral("Onlookup"), QString()), QStringLiteral("0"));
    Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(state.gLookupOn, 0);
}
