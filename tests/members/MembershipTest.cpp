// The member rules on a fresh database, without any view.
#include <gtest/gtest.h>

#include <functional>

#include "db/Errors.h"
#include "db/Sql.h"
#include "members/MemberTestSupport.h"
#include "members/Membership.h"

using members::MemberRefusal;
using members::Membership;
using members::SchemeRefusal;
using members_test::MemberDataTest;
using members_test::u8;

namespace {

// These are the scheme type texts. A scheme of type kCount reports countsDiscs() and one of type
// kDay does not, as ReadersGiveWhatTheFormsShow checks.
const char* const kDay = "按天数优惠";
const char* const kCount = "按部数优惠";

// Two schemes, three members and their payment rows; B01 once paid under the gold scheme.
class MembershipTest : public MemberDataTest {
protected:
    // addMember takes number, name, scheme, allowed count and remainder, so A01 has 5 of 30 left
    // and A02 has none. Six payment rows result: three for A01, one for A02 and two for B01. The
    // refusal and hostile-text tests compare against this count.
    void SetUp() override {
        MemberDataTest::SetUp();
        addScheme(u8("金卡"), u8(kDay), u8("50"), 30);
        addScheme(u8("银卡"), u8(kCount), u8("20"), 10);
        addMember(u8("A01"), u8("张三"), u8("金卡"), 30, 5);
        addMember(u8("A02"), u8("李四"), u8("金卡"), 30, 0);
        addMember(u8("B01"), u8("王五"), u8("银卡"), 10, 10);
        for (int i = 0; i < 3; ++i) addPayment(u8("A01"), u8("张三"), u8("金卡"), 30);
        addPayment(u8("A02"), u8("李四"), u8("金卡"), 30);
        addPayment(u8("B01"), u8("王五"), u8("银卡"), 10);
        addPayment(u8("B01"), u8("王五"), u8("金卡"), 30);
    }

public:
    qint64 memberId(const char* number) {
        return scalarInt(u8("select id from TMemberResource where PersonId=") + jet::quoted(u8(number)));
    }
    qint64 schemeId(const char* name) {
        return scalarInt(u8("select Id from TMemberSystem where SystemName=") + jet::quoted(u8(name)));
    }
    // Counts payment rows that match a where clause; an empty clause counts every row.
    qint64 payments(const QString& where) { return count(u8("TMemberKeepOnToll"), where); }

    Membership membership;
};

struct SchemeCheckCase {
    const char* what;
    members::SchemeEntry scheme;
    std::optional<SchemeRefusal> refusal;
};

// Checks run in a fixed order and only the first fault is reported: the no-name case leaves every
// field empty yet gets NoName. Grant 0 is refused as not positive, not as missing. fromUnits(1),
// the smallest money unit, counts as a fee; only a default Money() is missing.
TEST_F(MembershipTest, SchemeChecksRefuseTheFirstFault) {
    const db::Money fifty = db::Money::fromInt(50);
    const SchemeCheckCase cases[] = {
        {"complete", {u8("季卡"), u8(kDay), 90, fifty}, std::nullopt},
        {"no name", {u8(""), u8(""), std::nullopt, db::Money()}, SchemeRefusal::NoName},
        {"no type", {u8("季卡"), u8(""), 90, fifty}, SchemeRefusal::NoType},
        {"no grant", {u8("季卡"), u8(kDay), std::nullopt, fifty}, SchemeRefusal::NoGrant},
        {"grant 0 is a value, and not allowed", {u8("季卡"), u8(kDay), 0, fifty}, SchemeRefusal::GrantNotPositive},
        {"negative grant", {u8("季卡"), u8(kCount), -5, fifty}, SchemeRefusal::GrantNotPositive},
        {"no fee", {u8("季卡"), u8(kCount), 1, db::Money()}, SchemeRefusal::NoFee},
        {"a tiny fee is a fee", {u8("季卡"), u8(kCount), 1, db::Money::fromUnits(1)}, std::nullopt},
    };
    for (const SchemeCheckCase& c : cases) EXPECT_EQ(Membership::checkScheme(c.scheme), c.refusal) << c.what;
}

TEST_F(MembershipTest, MemberChecksTellANewMemberFromAChangedOne) {
    struct Case {
        const char* what;
        members::MemberEntry member;
        std::optional<MemberRefusal> refusal;
    };
    // Id 0 marks a new member, and any other id names the stored row being changed. Matching
    // ignores letter case: b01 clashes with B01 for a new member, a02 is another member's number
    // for A01, and a01 is A01's own.
    const qint64 a01 = memberId("A01");
    const Case cases[] = {
        {"new, complete", {0, u8("C01"), u8("赵六"), u8("金卡")}, std::nullopt},
        {"no name", {0, u8(""), u8(""), u8("")}, MemberRefusal::NoName},
        {"no number", {0, u8(""), u8("赵六"), u8("")}, MemberRefusal::NoNumber},
        {"no scheme", {0, u8("C01"), u8("赵六"), u8("")}, MemberRefusal::NoScheme},
        {"new with a stored number in another case",
         {0, u8("b01"), u8("赵六"), u8("金卡")},
         MemberRefusal::NumberExists},
        {"changed to another member's number",
         {a01, u8("a02"), u8("张三"), u8("金卡")},
         MemberRefusal::NumberOfAnother},
        {"changed, keeping its own number", {a01, u8("a01"), u8("张三丰"), u8("金卡")}, std::nullopt},
        {"changed to a free number", {a01, u8("\"A'"), u8("张三"), u8("金卡")}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(membership.checkMember(c.member), c.refusal) << c.what;
}

TEST_F(MembershipTest, ChangedMemberCarriesItsPaymentRowsOnly) {
    // Renaming A01 moves exactly its three payment rows to the new number and name, a text holding
    // both quote kinds. The rows of A02 and B01 keep their numbers and names.
    membership.followMember({memberId("A01"), u8("A\"9'"), u8("张三丰"), u8("金卡")});
    EXPECT_EQ(payments(u8("where PersonId=") + jet::quoted(u8("A\"9'")) + u8(" and MemberName=\"张三丰\"")), 3);
    EXPECT_EQ(payments(u8("where PersonId=\"A01\"")), 0);
    EXPECT_EQ(payments(u8("where PersonId=\"A02\" and MemberName=\"李四\"")), 1);
    EXPECT_EQ(payments(u8("where PersonId=\"B01\" and MemberName=\"王五\"")), 2);
}

TEST_F(MembershipTest, JoiningRowHoldsWhatWasShownAndNoFee) {
    // The number and name carry quote characters and must be stored as typed, next to the shown
    // scheme, date and grant.
    membership.recordJoining({u8("C\"1"), u8("赵'六"), u8("银卡"), QDate(2026, 12, 10), 10});
    EXPECT_EQ(
        payments(u8("where PersonId=") + jet::quoted(u8("C\"1")) + u8(" and MemberName=") + jet::quoted(u8("赵'六")) +
                 u8(" and AttributeType=\"银卡\" and AllowDaysOrCounts=10 and KeeponDate=#2026-12-10# and "
                    "PayCash is null")),
        1);
    // A row started without a date or grant shown keeps them empty.
    membership.recordJoining({u8("C02"), u8("钱七"), u8("银卡"), QDate(), std::nullopt});
    EXPECT_EQ(payments(u8("where PersonId=\"C02\" and KeeponDate is null and AllowDaysOrCounts is null")), 1);
}

TEST_F(MembershipTest, DeletingAMemberTakesOnlyItsOwnPaymentRows) {
    // Only rows under A01's number go: six payment rows less A01's three leaves 3, and the member
    // table drops from three rows to two.
    membership.deleteMember(memberId("A01"));
    EXPECT_EQ(count(u8("TMemberResource")), 2);
    EXPECT_EQ(count(u8("TMemberResource"), u8("where PersonId=\"A01\"")), 0);
    EXPECT_EQ(payments(u8("where PersonId=\"A01\"")), 0);
    EXPECT_EQ(payments(u8("")), 3);  // A02 of the same scheme keeps its row, B01 both of its rows
    // A member already gone changes nothing.
    membership.deleteMember(12345);
    EXPECT_EQ(count(u8("TMemberResource")), 2);
}

TEST_F(MembershipTest, DeletingASchemeTakesEverythingUnderItsName) {
    // Removal goes by scheme name. A01 and A02 go, and B01 stays as a silver member. Of the six
    // payment rows only B01's silver one is left.
    membership.deleteScheme(schemeId("金卡"));
    EXPECT_EQ(count(u8("TMemberSystem")), 1);
    EXPECT_EQ(count(u8("TMemberResource")), 1);
    EXPECT_EQ(count(u8("TMemberResource"), u8("where PersonId=\"B01\"")), 1);
    // B01's payment under the gold scheme goes with it.
    EXPECT_EQ(payments(u8("")), 1);
    EXPECT_EQ(payments(u8("where AttributeType=\"银卡\"")), 1);
}

TEST_F(MembershipTest, RenewalAddsTheGrantAndRecordsThePayment) {
    struct Case {
        const char* what;
        const char* number;
        const char* scheme;
        qint64 allow, remain;
        const char* fee;
    };
    // Each renewal sets the scheme's grant as allowed and adds it to the remainder: 5 + 30 = 35
    // for A01, and 0 + 10 = 10 for A02, which moves to silver. A name no scheme has still succeeds
    // with grant and fee 0. B01 keeps its 10, while its scheme text becomes that name.
    const Case cases[] = {
        {"remainder 5 plus 30", "A01", "金卡", 30, 35, "50"},
        {"used up: exactly the grant", "A02", "银卡", 10, 10, "20"},
        {"a name no scheme has renews nothing", "B01", "无此卡", 0, 10, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = payments(u8(""));
        EXPECT_EQ(membership.renew({u8(c.number), u8("付款人"), u8(c.scheme)}), std::nullopt);
        EXPECT_EQ(memberInt(u8(c.number), "AllowDaysOrCounts"), c.allow);
        EXPECT_EQ(memberInt(u8(c.number), "RemainDaysOrCounts"), c.remain);
        EXPECT_EQ(memberText(u8(c.number), "AttributeType"), u8(c.scheme));
        // All three members expect the same open date, and renewal leaves it unchanged.
        EXPECT_EQ(memberText(u8(c.number), "OpenAccountDate"), u8("2026-11-01"));
        // Exactly one payment row is added per renewal. It holds the payer name passed in, not the
        // stored member name, along with the scheme's grant and fee.
        EXPECT_EQ(payments(u8("")), before + 1);
        EXPECT_EQ(payments(u8("where PersonId=") + jet::quoted(u8(c.number)) +
                           u8(" and MemberName=\"付款人\" and KeeponDate=#2026-12-10# and AttributeType=") +
                           jet::quoted(u8(c.scheme)) + u8(" and AllowDaysOrCounts=") + QString::number(c.allow) +
                           u8(" and PayCash=") + u8(c.fee)),
                  1);
    }
}

TEST_F(MembershipTest, RenewalRefusalsWriteNothing) {
    // An empty scheme text and an unknown number are each refused. Afterwards A01 still has 5
    // left, and only the six fixture payment rows exist.
    EXPECT_EQ(membership.renew({u8("A01"), u8("张三"), u8("")}), members::RenewalRefusal::NoScheme);
    EXPECT_EQ(membership.renew({u8("Z99"), u8("张三"), u8("金卡")}), members::RenewalRefusal::NoMember);
    EXPECT_EQ(memberInt(u8("A01"), "RemainDaysOrCounts"), 5);
    EXPECT_EQ(payments(u8("")), 6);
}

// Texts that a joined SQL text would break on are stored and found as typed: a quote of either kind, a #, *, [ (each
// meaningful to a pattern or a date literal), a line break, and a very long text.
QStringList hostileTexts() {
    return {u8("O\"Brien's"), u8("#2026-01-01#"), u8("*"), u8("[a-z]"), u8("第一行\n第二行"), QString(10000, u'长')};
}

TEST_F(MembershipTest, HostileTextsRoundTripThroughEveryAction) {
    db::Connection& connection = db::Connection::shared();
    // Reads one text column for a bound key. A missing row yields a marker text, so the comparison
    // fails visibly instead of matching an empty text.
    auto textOf = [&connection](const char* sql, const QString& key) {
        db::Sql q(connection, sql, key);
        return q.next() ? q.text(0) : QStringLiteral("<no row>");
    };
    // Each pass adds a scheme, a member and two payment rows, and the final scheme delete removes
    // them. Every pass therefore ends at the fixture's 3 members, 6 payment rows and 2 schemes.
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(20).toStdString());
        // Values are bound to ? placeholders, so the text reaches the tables unchanged. The scheme
        // has type kCount, fee 40 and grant 7.
        db::run(connection,
                "insert into TMemberSystem (SystemName, SystemType, PayCash, RewardDaysOrCounts) values (?,?,?,?)",
                text, u8(kCount), db::Money::fromInt(40), 7);
        db::run(connection,
                "insert into TMemberResource (PersonId, MemberName, AttributeType, RemainDaysOrCounts) values "
                "(?,?,?,1)",
                text, text, text);
        EXPECT_TRUE(membership.schemeNames().contains(text));
        const members::SchemeTerms terms = membership.schemeNamed(text);
        EXPECT_TRUE(terms.found);
        EXPECT_TRUE(terms.countsDiscs());
        EXPECT_EQ(terms.grant, 7);
        EXPECT_EQ(terms.fee, db::Money::fromInt(40));
        EXPECT_EQ(membership.memberName(text), text);
        EXPECT_EQ(membership.checkMember({0, text, text, text}), MemberRefusal::NumberExists);

        // Renewal adds grant 7 to the stored remainder of 1, giving 8, and writes a payment row
        // with fee 40.
        ASSERT_EQ(membership.renew({text, text, text}), std::nullopt);
        EXPECT_EQ(textOf("select RemainDaysOrCounts from TMemberResource where PersonId=?", text), u8("8"));
        EXPECT_EQ(textOf("select MemberName from TMemberKeepOnToll where PersonId=? and PayCash=40", text), text);
        membership.recordJoining({text, text, text, QDate(2026, 12, 1), 7});
        // The renewal row also carries grant 7, so the joining date in the condition singles out
        // the joining row.
        EXPECT_EQ(payments(u8("where AllowDaysOrCounts=7 and KeeponDate=#2026-12-01#")), 1);

        const qint64 id = db::integerOf(connection, "select id from TMemberResource where PersonId=?", text);
        const QString renamed = text + u8("'x");
        // The member keeps the text as its scheme, so the later scheme delete still finds it. Both
        // payment rows, from renewal and joining, take the new number and name.
        membership.followMember({id, renamed, renamed, text});
        EXPECT_EQ(db::integerOf(connection, "select count(*) from TMemberKeepOnToll where PersonId=? and MemberName=?",
                                renamed, renamed),
                  2);

        membership.deleteScheme(db::integerOf(connection, "select Id from TMemberSystem where SystemName=?", text));
        EXPECT_EQ(db::integerOf(connection, "select count(*) from TMemberResource where AttributeType=?", text), 0);
        EXPECT_EQ(db::integerOf(connection, "select count(*) from TMemberKeepOnToll where AttributeType=?", text), 0);
        // Nothing else matched the text as a pattern.
        EXPECT_EQ(count(u8("TMemberResource")), 3);
        EXPECT_EQ(payments(u8("")), 6);
        EXPECT_EQ(count(u8("TMemberSystem")), 2);
    }
}

TEST_F(MembershipTest, ReadersGiveWhatTheFormsShow) {
    // Both scheme names are listed. An unknown scheme gives found false with grant 0 and a default
    // fee, and an unknown number gives an empty name. mayRent holds for 1 but not for 0 or -10.
    EXPECT_EQ(membership.schemeNames(), (QStringList{u8("金卡"), u8("银卡")}));
    const members::SchemeTerms silver = membership.schemeNamed(u8("银卡"));
    EXPECT_TRUE(silver.found);
    EXPECT_TRUE(silver.countsDiscs());
    EXPECT_FALSE(membership.schemeNamed(u8("金卡")).countsDiscs());
    const members::SchemeTerms none = membership.schemeNamed(u8("无此卡"));
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.grant, 0);
    EXPECT_EQ(none.fee, db::Money());
    EXPECT_EQ(membership.memberName(u8("a01")), u8("张三"));  // numbers ignore letter case
    EXPECT_EQ(membership.memberName(u8("Z99")), QString());
    EXPECT_FALSE(Membership::mayRent(0));
    EXPECT_FALSE(Membership::mayRent(-10));
    EXPECT_TRUE(Membership::mayRent(1));
}

// Each action that writes several rows, with the engine refusing its last statement: the database is as before.
struct InjectedCase {
    const char* what;
    const char* trigger;  // when the engine refuses
    std::function<void(MembershipTest&)> action;
};

class MembershipFailureTest : public MembershipTest, public ::testing::WithParamInterface<InjectedCase> {};

TEST_P(MembershipFailureTest, LeavesTheDatabaseAsItWas) {
    // The tables are read before the engine starts refusing. The comparison therefore shows that
    // the statements run before the refused one were undone as well.
    const QStringList before = memberTables();
    refuseEngine(GetParam().trigger);
    EXPECT_THROW(GetParam().action(*this), db::Error);
    EXPECT_EQ(memberTables(), before);
    // Nothing of the action is left open: once the engine accepts, the same action goes through.
    stopRefusing();
    GetParam().action(*this);
    // The second run must change the tables; otherwise the first comparison would not show that
    // the action writes anything.
    EXPECT_NE(memberTables(), before);
}

// Each case's what text becomes its test name, so it must stay made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EachAction, MembershipFailureTest,
    ::testing::Values(InjectedCase{"DeleteScheme", "BEFORE DELETE ON TMemberKeepOnToll",
                                   [](MembershipTest& t) { t.membership.deleteScheme(t.schemeId("金卡")); }},
                      InjectedCase{"DeleteMember", "BEFORE DELETE ON TMemberKeepOnToll",
                                   [](MembershipTest& t) { t.membership.deleteMember(t.memberId("A01")); }},
                      InjectedCase{"Renewal", "BEFORE INSERT ON TMemberKeepOnToll",
                                   [](MembershipTest& t) {
                                       // Renewing A01 under silver updates the member row before
                                       // the payment insert, so the refused insert leaves that
                                       // update to be undone.
                                       t.membership.renew({u8("A01"), u8("张三"), u8("银卡")});
                                   }}),
    [](const ::testing::TestParamInfo<InjectedCase>& info) { return std::string(info.param.what); });

}  // namespace
