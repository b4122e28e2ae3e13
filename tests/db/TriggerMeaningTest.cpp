#include "db/detail/Schema.h"

#include <gtest/gtest.h>

#include <QString>

using vestrel::db::detail::SameTrigger;

namespace {

// A trigger the engine could make, with its condition in the middle.
QString Trigger(const char *condition)
{
    return QStringLiteral("CREATE TRIGGER \"t\" BEFORE INSERT ON \"T\" WHEN %1 BEGIN SELECT RAISE(ABORT, '3201'); END")
        .arg(QString::fromUtf8(condition));
}

} // namespace

// Another tool may add or drop brackets; only those that cannot change what the condition means are
// passed over.
TEST(TriggerMeaning, BracketsCountWhereTheyChangeTheMeaning)
{
    struct Case
    {
        const char *name;
        const char *held;
        const char *made;
        bool same;
    };
    const Case cases[] = {
        {"an OR grouped before an AND", "(NEW.\"A\" OR NEW.\"B\") AND NEW.\"C\"",
         "NEW.\"A\" OR (NEW.\"B\" AND NEW.\"C\")", false},
        {"an AND's OR ungrouped", "NEW.\"A\" AND (NEW.\"B\" OR NEW.\"C\")", "NEW.\"A\" AND NEW.\"B\" OR NEW.\"C\"",
         false},
        {"NOT over a grouped OR", "NOT (NEW.\"A\" IS NULL OR NEW.\"B\" IS NULL)",
         "NOT NEW.\"A\" IS NULL OR NEW.\"B\" IS NULL", false},
        {"IS over a grouped NOT NULL AND",
         "NEW.\"F\" IS (NOT NULL AND NOT EXISTS (SELECT 1 FROM \"P\" WHERE \"ID\" = NEW.\"F\"))",
         "NEW.\"F\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"P\" WHERE \"ID\" = NEW.\"F\")", false},
        {"a call beside an OR", "(NEW.\"A\" OR PassOver()) AND NEW.\"B\"", "NEW.\"A\" OR PassOver() AND NEW.\"B\"",
         false},
        {"the whole clause grouped", "(NEW.\"A\" OR NEW.\"B\")", "NEW.\"A\" OR NEW.\"B\"", true},
        {"one name grouped", "(NEW.\"F\") IS NOT NULL", "NEW.\"F\" IS NOT NULL", true},
        {"one call grouped", "(PassOver()) AND NEW.\"A\"", "PassOver() AND NEW.\"A\"", true},
        {"one value grouped", "NEW.\"A\" = ('x') AND NEW.\"B\" = (1)", "NEW.\"A\" = 'x' AND NEW.\"B\" = 1", true},
        {"a bracket around a bracket", "((NEW.\"A\" OR NEW.\"B\")) AND NEW.\"C\"",
         "(NEW.\"A\" OR NEW.\"B\") AND NEW.\"C\"", true},
        {"a subquery's whole WHERE grouped",
         "NEW.\"F\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"P\" WHERE (\"ID\" = (NEW.\"F\")))",
         "NEW.\"F\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"P\" WHERE \"ID\" = NEW.\"F\")", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameTrigger(Trigger(c.held), Trigger(c.made)), c.same);
    }
}
