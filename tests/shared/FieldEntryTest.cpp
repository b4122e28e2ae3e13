#include "shared/rules/FieldEntry.h"

#include <gtest/gtest.h>

using namespace vestrel;
using shared::FieldKey;
using shared::Go;

namespace {

shared::EntryControl Option(const char *name)
{
    return {QString::fromLatin1(name), shared::EntryKind::Option};
}

shared::MoveRow Row(const char *control, const char *down, const char *up)
{
    return {QString::fromLatin1(control), Go(QString::fromLatin1(down)), Go(QString::fromLatin1(up)),
            std::nullopt, false};
}

} // namespace

// The arrows walk an option group one option at a time; Tab and Shift+Tab pass over it in one stop, even
// where its options lead round in a circle.
TEST(FieldEntry, AnOptionGroupIsOneStopForTab)
{
    shared::FieldEntryTables t;
    t.controls = {{QStringLiteral("Before")}, Option("Male"), Option("Female"), {QStringLiteral("After")}};
    t.moves = {Row("Before", "Male", "Before"), Row("Male", "Female", "Before"),
               Row("Female", "After", "Male"), Row("After", "After", "Female")};
    const auto to = [&t](const char *from, FieldKey key) {
        return t.StepFrom(QString::fromLatin1(from), key).to;
    };
    EXPECT_EQ(to("Male", FieldKey::Down), QStringLiteral("Female"));
    EXPECT_EQ(to("Male", FieldKey::Tab), QStringLiteral("After"));
    EXPECT_EQ(to("Female", FieldKey::BackTab), QStringLiteral("Before"));
    EXPECT_EQ(to("Female", FieldKey::Up), QStringLiteral("Male"));
    EXPECT_EQ(to("Before", FieldKey::Tab), QStringLiteral("Male"));

    // A group with no way out keeps the focus where it is.
    t.moves = {Row("Male", "Female", "Female"), Row("Female", "Male", "Male")};
    EXPECT_EQ(to("Male", FieldKey::Tab), QStringLiteral("Male"));
}
