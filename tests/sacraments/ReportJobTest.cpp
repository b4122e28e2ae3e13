/*
 * Checks the plain text builders behind a sacrament print job: the template prefix of each
 * register, the name formulas, the church address line, the quoted letterhead, the signature, rite
 * and state formulas, and the selection of one record by its ID. Each test passes fixed inputs, or
 * an AppState filled by hand, and compares the exact strings that come back. Any change to
 * spacing, order or quoting in these builders therefore fails here. The tests share nothing: each
 * builds its own AppState.
 */
#include "sacraments/rules/ReportJob.h"
#include "startup/AppState.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using namespace sacraments;

TEST(ReportJobTest, TemplatesAreNamedByRegisterFamily)
{
    // Each prefix is at most seven characters, with the blank dropped and the rest in lower case
    // ("First Eucharist" gives "Firsteu"). A digit is added after it to name a template, as
    // "Marriag1" and "Confirm3" in the form tests.
    const std::pair<const char *, const char *> cases[] = {
        {"Baptism", "Baptism"},  {"Confirmation", "Confirm"}, {"First Eucharist", "Firsteu"},
        {"Marriage", "Marriag"}, {"Death", "Death"},          {"Mass", "Mass"},
    };
    for (const auto &[table, prefix] : cases)
        EXPECT_EQ(TemplatePrefix(QString::fromLatin1(table)), QString::fromLatin1(prefix)) << table;
}

TEST(ReportJobTest, NameFormulasFollowTheOrderAndTheRegister)
{
    // A register names one person in a single Name formula, while Marriage gives a Groom and a
    // Bride formula. That is why expected is a list.
    struct Case
    {
        const char *table;
        NameOrder order;
        const char *marriageJoin;
        QStringList expected;
    };
    // In these rows FirstLast always joins with a blank. LastFirst joins with ', ' for Baptism and
    // First Eucharist, but for Marriage it uses the marriageJoin passed in, as the last two rows
    // show.
    const Case cases[] = {
        {"Baptism", NameOrder::FirstLast, ", ", {"Name= {Baptism.First Name} + ' ' + {Baptism.Last Name}"}},
        {"First Eucharist",
         NameOrder::LastFirst,
         ", ",
         {"Name= {First Eucharist.Last Name} + ', ' + {First Eucharist.First Name}"}},
        {"Marriage",
         NameOrder::FirstLast,
         " ",
         {"Groom= {Marriage.Groom First Name} + ' ' + {Marriage.Groom Last Name}",
          "Bride= {Marriage.Bride First Name} + ' ' + {Marriage.Bride Last Name}"}},
        {"Marriage",
         NameOrder::LastFirst,
         ", ",
         {"Groom= {Marriage.Groom Last Name} + ', ' + {Marriage.Groom First Name}",
          "Bride= {Marriage.Bride Last Name} + ', ' + {Marriage.Bride First Name}"}},
        // The certificate joins a marriage's names with a blank, last name first.
        {"Marriage",
         NameOrder::LastFirst,
         " ",
         {"Groom= {Marriage.Groom Last Name} + ' ' + {Marriage.Groom First Name}",
          "Bride= {Marriage.Bride Last Name} + ' ' + {Marriage.Bride First Name}"}},
    };
    // Streaming the table name labels which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(NameFormulas(QString::fromLatin1(c.table), c.order, QString::fromLatin1(c.marriageJoin)),
                  c.expected)
            << c.table;
}

TEST(ReportJobTest, TheAddressLeavesOutWhatTheChurchHasNot)
{
    startup::AppState state;
    state.gChurchCity = QStringLiteral("Kingston");
    state.gChurchProv = QStringLiteral("ON");
    // The two trailing blanks on the postal code are what tell Trimmed apart from AsStored.
    state.gChurchZip = QStringLiteral("K7L 1A1  ");
    struct Case
    {
        const char *street, *phone, *fax;
        PostalCode postalCode;
        const char *expected;
    };
    // Street, phone and fax are trimmed, and a part left blank drops out together with its
    // separator. City and province are joined by a comma, the postal code follows after two
    // blanks, and each contact follows after three blanks with its label.
    const Case cases[] = {
        {"42 Main St", "613-555-0100 ", " 613-555-0101", PostalCode::Trimmed,
         "42 Main St, Kingston, ON  K7L 1A1   Phone: 613-555-0100   Fax: 613-555-0101"},
        {"  ", "", "", PostalCode::Trimmed, "Kingston, ON  K7L 1A1"},
        {"", "  ", "613-555-0101", PostalCode::Trimmed, "Kingston, ON  K7L 1A1   Fax: 613-555-0101"},
        // The certificates keep the postal code as it is stored.
        {"", "", "", PostalCode::AsStored, "Kingston, ON  K7L 1A1  "},
    };
    // The same state is reused, so each row overwrites street, phone and fax before the address is
    // built.
    for (const Case &c : cases) {
        state.gChurchStreet = QString::fromLatin1(c.street);
        state.gChurchPhone = QString::fromLatin1(c.phone);
        state.gChurchFax = QString::fromLatin1(c.fax);
        EXPECT_EQ(ChurchAddressText(state, c.postalCode), QString::fromLatin1(c.expected)) << c.expected;
    }
}

TEST(ReportJobTest, ChurchTextIsQuotedSoItPrintsAsTyped)
{
    startup::AppState state;
    state.gChurchName = QStringLiteral("Our Lady of \"Good\" Counsel");
    state.gChurchCity = QStringLiteral("St. John's");
    state.gChurchProv = QStringLiteral("NL");
    state.gChurchZip = QStringLiteral("A1C 5M2");
    // With the letterhead on, text goes in double quotes and an inner double quote is doubled. The
    // apostrophe in "St. John's" is left alone.
    const auto [name, address] = LetterheadFormulas(state, true, PostalCode::Trimmed);
    EXPECT_EQ(name, QStringLiteral("ChurchName= \"Our Lady of \"\"Good\"\" Counsel\""));
    EXPECT_EQ(address, QStringLiteral("ChurchAddress= \"St. John's, NL  A1C 5M2\""));
    // With the letterhead off, both formulas still exist but hold an empty single-quoted string.
    EXPECT_EQ(LetterheadFormulas(state, false, PostalCode::Trimmed),
              std::make_pair(QStringLiteral("ChurchName= ''"), QStringLiteral("ChurchAddress= ''")));

    // The caller picks the quote character, and only that character is doubled inside the text.
    // O'Brien's apostrophe stays single under '"' and becomes '' under '\''.
    EXPECT_EQ(SignatureFormula(QStringLiteral("Fr. Michael O'Brien"), QLatin1Char('"')),
              QStringLiteral("Signature= \"Fr. Michael O'Brien\""));
    EXPECT_EQ(SignatureFormula(QStringLiteral("Fr. Michael O'Brien"), QLatin1Char('\'')),
              QStringLiteral("Signature= 'Fr. Michael O''Brien'"));
    // The church's rite is put into a fixed sentence, and an apostrophe in it is doubled, as
    // "Saint Thomas''" shows.
    EXPECT_EQ(RiteFormula(QStringLiteral("Baptism"), QStringLiteral("Roman Catholic")),
              QStringLiteral("Rite= 'According to the Rite of the Roman Catholic Church'"));
    EXPECT_EQ(RiteFormula(QStringLiteral("Marriage"), QStringLiteral("Saint Thomas'")),
              QStringLiteral("Rite= 'According to the Rite of the Saint Thomas'' Church'"));
    // Registers without a rite sentence get an empty QString, not an empty formula.
    for (const char *table : {"Confirmation", "First Eucharist", "Death"})
        EXPECT_EQ(RiteFormula(QString::fromLatin1(table), QStringLiteral("Roman Catholic")), QString())
            << table;
    EXPECT_EQ(StateFormula(QStringLiteral("the Province of Ontario")),
              QStringLiteral("State= 'And in conformity with the laws of the Province of Ontario'"));
}

TEST(ReportJobTest, OneRecordIsSelectedByItsId)
{
    // The ID goes into the condition as written, a negative number included, and the braced table
    // name keeps its blank.
    EXPECT_EQ(RecordSelection(QStringLiteral("Baptism"), 17), QStringLiteral("{Baptism.ID} = 17"));
    EXPECT_EQ(RecordSelection(QStringLiteral("First Eucharist"), -3),
              QStringLiteral("{First Eucharist.ID} = -3"));
}

} // namespace
} // namespace vestrel::test
