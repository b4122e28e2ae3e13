/*
 * Checks the register-specific texts that sacrament reports are built from: date fields, "all
 * records" conditions, sort entries, the joining of scope and range into one selection, the
 * notification letterhead, school and teacher headings, and the captions of report options. Inputs
 * are literal strings or an AppState set by hand, and every result is compared as an exact string.
 */
#include "sacraments/rules/ReportTexts.h"
#include "startup/AppState.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using namespace sacraments;

TEST(ReportTextsTest, FieldsOfEachRegister)
{
    struct Case
    {
        const char *table, *date, *allRecords;
    };
    // Death's date field does not follow the table's name. Marriage tests the groom's last name
    // for "all records", because it has no plain Last Name field.
    const Case cases[] = {
        {"Baptism", "Baptism Date", "{Baptism.Last Name} <> ''"},
        {"Confirmation", "Confirmation Date", "{Confirmation.Last Name} <> ''"},
        {"First Eucharist", "First Eucharist Date", "{First Eucharist.Last Name} <> ''"},
        {"Death", "Date of Death", "{Death.Last Name} <> ''"},
        {"Marriage", "Wedding Date", "{Marriage.Groom Last Name} <> ''"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SacramentDateField(c.table), c.date);
        EXPECT_EQ(AllRecordsCondition(c.table), c.allRecords);
    }
    // A sort entry is a plus sign followed by the braced field.
    EXPECT_EQ(SortEntry("Marriage", "Couple"), "+{Marriage.Couple}");
    // The words field is the range's wording for the user, as opposed to a field name.
    EXPECT_EQ(LastNameRange("Marriage").words, "Groom's Last Name");
}

TEST(ReportTextsTest, SelectionAndDescriptionJoinScopeAndRange)
{
    EXPECT_EQ(SelectionDescription(AllRecordsScope(), ""), "It consists of all records.");
    // Each non-empty part is wrapped in parentheses and two parts are joined with "and". With both
    // parts empty the result is an empty string, never "()".
    EXPECT_EQ(SelectionFormula("{Baptism.Last Name} <> ''", ""), "({Baptism.Last Name} <> '')");
    // An OR inside the criterion stays inside its parentheses.
    EXPECT_EQ(SelectionFormula("{Baptism.Sex} = 'M' or {Baptism.Convert} = True",
                               "{Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'M'"),
              "({Baptism.Sex} = 'M' or {Baptism.Convert} = True) and "
              "({Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'M')");
    EXPECT_EQ(SelectionFormula("", ""), "");
}

TEST(ReportTextsTest, NotificationLetterheadKeepsContactsApart)
{
    startup::AppState state;
    // The name holds both an apostrophe and double quotes, to show that only the double quotes get
    // doubled.
    state.gChurchName = "St. Mary's \"Old\" Church";
    state.gChurchStreet = "1 Main St";
    state.gChurchCity = "Galway";
    state.gChurchProv = "ON";
    // The trailing blank on the postal code is trimmed in the address line.
    state.gChurchZip = "K1A 0B1 ";
    state.gChurchPhone = "555-1234";
    state.gChurchFax = "555-9999";
    state.gChurchEMail = "office@stmary.org";
    NotificationLetterhead head = NotificationLetterheadFormulas(state, true);
    EXPECT_EQ(head.churchName, "ChurchName= \"St. Mary's \"\"Old\"\" Church\"");
    EXPECT_EQ(head.churchAddress, "ChurchAddress= \"1 Main St, Galway, ON  K1A 0B1\"");
    // The contact line travels in a formula named Fax. It opens with a blank before "Phone:", and
    // its parts are separated by three blanks.
    EXPECT_EQ(head.contact, "Fax= \" Phone: 555-1234   Fax: 555-9999   E Mail: office@stmary.org\"");

    // An empty phone and an all-blank fax both drop out, leaving only the three-blank separator
    // before the e-mail.
    state.gChurchPhone.clear();
    state.gChurchFax = "  ";
    EXPECT_EQ(NotificationLetterheadFormulas(state, true).contact, "Fax= \"   E Mail: office@stmary.org\"");

    // Without a letterhead, name and address are empty quoted strings, but the contact line is
    // empty altogether, with no formula name.
    head = NotificationLetterheadFormulas(state, false);
    EXPECT_EQ(head.churchName, "ChurchName= ''");
    EXPECT_EQ(head.churchAddress, "ChurchAddress= ''");
    EXPECT_TRUE(head.contact.isEmpty());
}

TEST(ReportTextsTest, SchoolAndTeacherHeadingsQuoteTheName)
{
    // The condition compares the braced School field with the name in double quotes, while the
    // scope sentence shows the name unquoted.
    const ListHeading school = ListHeadingFor("Confirmation", HeadingKind::School, "St. Patrick's");
    EXPECT_EQ(school.condition, "{Confirmation.School} = \"St. Patrick's\"");
    EXPECT_EQ(school.scopeText, "It consists of all records whose school is St. Patrick's");
    EXPECT_EQ(school.formula, "School= \"School: St. Patrick's\"");

    // Quotes in the teacher's name are doubled both in the condition and in the heading formula.
    const ListHeading teacher = ListHeadingFor("First Eucharist", HeadingKind::Teacher, "Ann \"Nan\" Roe");
    EXPECT_EQ(teacher.condition, "{First Eucharist.Teacher} = \"Ann \"\"Nan\"\" Roe\"");
    EXPECT_EQ(teacher.formula, "Teacher= \"Teacher: Ann \"\"Nan\"\" Roe\"");
}

TEST(ReportTextsTest, OptionCaptionsByTable)
{
    // Death has an empty fourth caption. In the form tests only Confirmation and Marriage show
    // option 4.
    EXPECT_EQ(SacReportCaptions("Death"), QStringList({"Certificates", "List of Deceased", "Register", ""}));
    EXPECT_EQ(SacReportCaptions("Marriage").value(3), "Notifications");
    EXPECT_EQ(
        ApplicantReportCaptions("First Eucharist"),
        QStringList({"Master List", "List by School", "List by Teacher", "Attendance Sheet", "Certificate"}));
    // Marriage's third applicant report differs from the school-based lists of First Eucharist.
    EXPECT_EQ(ApplicantReportCaptions("Marriage").value(2), "Course Schedules");
}

} // namespace
} // namespace vestrel::test
