// The operator rules on a fresh database, without any view.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "db/Query.h"
#include "db/Sql.h"
#include "settings/Operators.h"
#include "settings/TPersonFm.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"

using settings::OperatorRefusal;
using settings::Operators;
using testing_support::AppTest;

namespace {

const QString kSuper = QStringLiteral("超级用户");

// Two operators with their rights rows; 王五 has a TPerson row and a namesake, but no rights of its own.
class OperatorRulesTest : public AppTest {
protected:
    // After this set-up TPerson holds four rows, the three added here plus one the fresh database
    // already has, as the count of 3 left after removing 张三 shows. TAuthority holds 张三/abc/1,
    // 李四/xyz/2 and the super user's row 超级用户/123456/0.
    void SetUp() override {
        AppTest::SetUp();
        addOperator(QStringLiteral("张三"), QStringLiteral("abc"), 1);
        addOperator(QStringLiteral("李四"), QStringLiteral("xyz"), 2);
        // 王五 gets a TPerson row only, so it is the person without rights that the NoRights and
        // initial-password cases rely on.
        addPerson(QStringLiteral("王五"));
    }
    // Rows are written with plain SQL, not through Operators, so the starting state does not
    // depend on the code under test.
    void addOperator(const QString& name, const QString& password, int level) {
        addPerson(name);
        exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (") + jet::quoted(name) +
             ", " + jet::quoted(password) + ", " + QString::number(level) + ")");
    }

public:
    // These helpers and the operators member are public so that renameZhangSan and the
    // InjectedCase lambdas, which only get an OperatorRulesTest&, can reach them.
    void addPerson(const QString& name) {
        exec(QStringLiteral("insert into TPerson (PersonName) values (") + jet::quoted(name) + ")");
    }
    // With namesakes the query returns several rows, and the ordering by Id makes the one picked
    // the same on every run.
    qint64 personId(const QString& name) {
        return scalarInt(QStringLiteral("select Id from TPerson where PersonName=") + jet::quoted(name) +
                         QStringLiteral(" order by Id"));
    }
    // Name, password and level of every rights row, sorted.
    QStringList rights() {
        QStringList rows;
        db::Query q;
        q.reopen(QStringLiteral("select * from TAuthority"));
        for (; !q.eof(); q.next())
            rows << q.field(QStringLiteral("UserName")).asString() + u'/' +
                        q.field(QStringLiteral("Passward")).asString() + u'/' +
                        q.field(QStringLiteral("Authority")).asString();
        // Rows read as name/password/level, for example 张三/abc/1; sorting makes the comparison
        // ignore storage order, and the expected lists are sorted the same way.
        rows.sort();
        return rows;
    }
    // Not sorted and carrying the Id, so a before-and-after comparison also catches a row deleted
    // and written again under a new Id, or a rename made in place.
    QStringList persons() {
        QStringList names;
        db::Query q;
        q.reopen(QStringLiteral("select * from TPerson"));
        for (; !q.eof(); q.next())
            names << q.field(QStringLiteral("Id")).asString() + u'/' + q.field(QStringLiteral("PersonName")).asString();
        return names;
    }

    // The object under test; gtest builds a new fixture for each test, so each test gets a fresh
    // one over the state SetUp made.
    Operators operators;
};

TEST_F(OperatorRulesTest, NewOperatorNeedsItsRightsRowFirst) {
    const QStringList before = persons();
    // 赵六 has no rights row, so add refuses, and the persons() comparison below checks that no
    // TPerson row was written either.
    EXPECT_EQ(operators.add(QStringLiteral("赵六")), OperatorRefusal::NoRights);
    EXPECT_EQ(persons(), before);
    // A name without rights gets a new rights row from setLevel; ASSERT because the add below only
    // succeeds once that row exists.
    ASSERT_EQ(operators.setLevel(QStringLiteral("赵六"), 2), std::nullopt);
    EXPECT_EQ(operators.add(QStringLiteral("赵六")), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"赵六\"")), 1);
    // The name of an operator with rights adds a second person of that name.
    EXPECT_EQ(operators.add(QStringLiteral("张三")), std::nullopt);
    // One person row came from SetUp and one from this add; a name that already has a person row
    // is not refused.
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"张三\"")), 2);
}

// Each case renames the person row of from to to and lists the rights rows expected afterwards for
// the names involved.
struct RenameCase {
    const char* what;
    bool namesake;  // another person carries the old name
    const char* from;
    const char* to;
    std::vector<const char*> rightsAfter;  // besides the untouched rows of 李四 and the super user
};

class OperatorRenameTest : public OperatorRulesTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(OperatorRenameTest, RightsRowFollowsTheNameOrIsCopiedForANamesake) {
    const RenameCase& c = GetParam();
    // The extra row is added before the Id is looked up, so the renamed person is one of two
    // carrying the old name.
    if (c.namesake) addPerson(QString::fromUtf8(c.from));
    const qint64 id = personId(QString::fromUtf8(c.from));
    operators.rename(id, QString::fromUtf8(c.to));
    EXPECT_EQ(scalarText(QStringLiteral("select PersonName from TPerson where Id=") + QString::number(id)),
              QString::fromUtf8(c.to));
    // No case touches these two rows; in NewNameHasRightsOfItsOwn 李四 keeps its own xyz/2 row and
    // gets no second one.
    QStringList expected{QStringLiteral("李四/xyz/2"), QStringLiteral("超级用户/123456/0")};
    for (const char* row : c.rightsAfter) expected << QString::fromUtf8(row);
    expected.sort();
    EXPECT_EQ(rights(), expected);
}

// SoleHolder moves the row to the new name; Namesake keeps 张三/abc/1 for the remaining namesake and
// adds a copy for 张小三; when the new name already has rights the old row stays under 张三; 王五 had no
// row, so none appears; renaming to the same name changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OperatorRenameTest,
    ::testing::Values(RenameCase{"SoleHolder", false, "张三", "张三丰", {"张三丰/abc/1"}},
                      RenameCase{"Namesake", true, "张三", "张小三", {"张三/abc/1", "张小三/abc/1"}},
                      RenameCase{"NewNameHasRightsOfItsOwn", false, "张三", "李四", {"张三/abc/1"}},
                      RenameCase{"NoRights", false, "王五", "王六", {"张三/abc/1"}},
                      RenameCase{"SameName", false, "张三", "张三", {"张三/abc/1"}}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.what); });

TEST_F(OperatorRulesTest, RemoveTakesEveryRightsRowOfTheName) {
    // A second rights row for 张三, so the test shows that remove deletes every row of the name, not
    // only the first.
    exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (\"张三\", \"x\", 0)"));
    operators.remove(personId(QStringLiteral("张三")));
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"张三\"")), 0);
    EXPECT_EQ(rights(), (QStringList{QStringLiteral("李四/xyz/2"), QStringLiteral("超级用户/123456/0")}));
    // Four persons less the removed 张三.
    EXPECT_EQ(count(QStringLiteral("TPerson")), 3);
}

TEST_F(OperatorRulesTest, LevelsAndPasswords) {
    struct Case {
        const char* what;
        const char* name;
        int level;
        std::optional<OperatorRefusal> refusal;
        const char* rowAfter;  // the name's rights row afterwards, nullptr for none
    };
    const Case cases[] = {
        {"a stored row keeps its password", "张三", 2, std::nullopt, "张三/abc/2"},
        {"a name without rights gets the initial password", "王五", 1, std::nullopt, "王五/862/1"},
        {"the super user stays at level 0", "超级用户", 1, OperatorRefusal::SuperUserLevelFixed, "超级用户/123456/0"},
        {"the super user may be saved at level 0", "超级用户", 0, std::nullopt, "超级用户/123456/0"},
        {"a blank name is no name", "  ", 2, OperatorRefusal::NoName, nullptr},
    };
    // The cases run in order against the same database, so each sees what the earlier ones wrote;
    // the blank name matches no row because its prefix "  /" appears nowhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(operators.setLevel(name, c.level), c.refusal);
        QStringList mine;
        for (const QString& row : rights())
            if (row.startsWith(name + u'/')) mine << row;
        EXPECT_EQ(mine, c.rowAfter ? QStringList{QString::fromUtf8(c.rowAfter)} : QStringList{});
    }

    // The password keeps its blanks and letter case; setPassword does not trim.
    EXPECT_EQ(operators.setPassword(QStringLiteral("李四"), QStringLiteral(" a B ")), std::nullopt);
    EXPECT_EQ(scalarText(QStringLiteral("select Passward from TAuthority where UserName=\"李四\"")),
              QStringLiteral(" a B "));
    const QStringList before = rights();
    // An unknown name is refused with NoRights, and no rights row is made for it.
    EXPECT_EQ(operators.setPassword(QStringLiteral("无此人"), QStringLiteral("x")), OperatorRefusal::NoRights);
    EXPECT_EQ(rights(), before);
}

TEST_F(OperatorRulesTest, ReadersGiveWhatTheDialogsShow) {
    // Only the three persons added in SetUp come back, in the order they were stored; the row the
    // fresh database already holds is not among them.
    EXPECT_EQ(operators.names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(operators.name(personId(QStringLiteral("李四"))), QStringLiteral("李四"));
    EXPECT_EQ(operators.name(9999), QString());
    EXPECT_EQ(operators.level(QStringLiteral("李四")), 2);
    EXPECT_EQ(operators.level(QStringLiteral("王五")), 0);  // no rights row reads as level 0
    EXPECT_EQ(operators.password(QStringLiteral("张三")), QStringLiteral("abc"));
    EXPECT_EQ(operators.password(QStringLiteral("王五")), QString());
    // A name with two rights rows is read, and changed, through the first, as the login reads it.
    exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (\"张三\", \"second\", 0)"));
    // 张三's first row has level 1, the added one level 0; the result 1 shows the first row is the
    // one read.
    EXPECT_EQ(operators.level(QStringLiteral("张三")), 1);
    ASSERT_EQ(operators.setPassword(QStringLiteral("张三"), QStringLiteral("new")), std::nullopt);
    EXPECT_EQ(operators.password(QStringLiteral("张三")), QStringLiteral("new"));
    // setPassword changed only the first row; the second still carries its own password.
    EXPECT_TRUE(rights().contains(QStringLiteral("张三/second/0")));
}

// Names and passwords that a joined SQL text would break on are stored and found as typed.
TEST_F(OperatorRulesTest, HostileNamesAndPasswordsRoundTrip) {
    // A quote and an apostrophe, a #…# literal, a wildcard, a bracket pattern, a line break and a
    // 10000-character text, each of which changes or breaks a statement if spliced into SQL text.
    const QStringList hostile{QStringLiteral("O\"Brien's"), QStringLiteral("#2026-01-01#"), QStringLiteral("*"),
                              QStringLiteral("[a-z]"),      QStringLiteral("甲\n乙"),       QString(10000, u'长')};
    const QStringList rightsBefore = rights();
    for (const QString& text : hostile) {
        // Only the first 20 characters go into the trace, since one text is 10000 characters long.
        SCOPED_TRACE(text.left(20).toStdString());
        ASSERT_EQ(operators.setLevel(text, 2), std::nullopt);
        EXPECT_EQ(operators.level(text), 2);
        EXPECT_EQ(operators.password(text), QString::fromLatin1(Operators::kInitialPassword));
        ASSERT_EQ(operators.add(text), std::nullopt);
        EXPECT_TRUE(operators.names().contains(text));
        // The lookup binds the text to the ? placeholder, so finding the row does not itself
        // depend on any quoting.
        const qint64 id = db::integerOf(db::Connection::shared(), "select Id from TPerson where PersonName=?", text);
        EXPECT_EQ(operators.name(id), text);
        ASSERT_EQ(operators.setPassword(text, text), std::nullopt);
        EXPECT_EQ(operators.password(text), text);
        // Appending an apostrophe gives the rename step a hostile name of its own.
        const QString renamed = text + QStringLiteral("'2");
        operators.rename(id, renamed);
        EXPECT_EQ(operators.name(id), renamed);
        EXPECT_EQ(operators.password(renamed), text);
        EXPECT_EQ(operators.level(renamed), 2);
        operators.remove(id);
        EXPECT_EQ(operators.name(id), QString());
        // Each round ends where it began, four persons and the original rights rows, so the next
        // text starts from the same state.
        EXPECT_EQ(rights(), rightsBefore);
        EXPECT_EQ(count(QStringLiteral("TPerson")), 4);
    }
}

// Each action that writes several rows, with the engine refusing its last statement: the database is as before.
struct InjectedCase {
    const char* what;
    // The timing and event clause of the temporary trigger, for example BEFORE INSERT ON TPerson,
    // which picks the statement that fails.
    const char* trigger;
    std::function<void(OperatorRulesTest&)> action;
    // Runs before the snapshot, so what it writes counts as the starting state and is not expected
    // to be undone.
    std::function<void(OperatorRulesTest&)> arrange = [](OperatorRulesTest&) {};  // before the action, kept
};

class OperatorFailureTest : public OperatorRulesTest, public ::testing::WithParamInterface<InjectedCase> {};

TEST_P(OperatorFailureTest, LeavesTheDatabaseAsItWas) {
    GetParam().arrange(*this);
    const QStringList before = persons() + rights();
    // RAISE(ABORT) makes the trigger's statement fail; the comparison below then shows that the
    // rows the action wrote before it were undone too.
    db::Connection::shared().execEngine(QStringLiteral("CREATE TEMP TRIGGER injected ") +
                                        QString::fromUtf8(GetParam().trigger) +
                                        QStringLiteral(" BEGIN SELECT RAISE(ABORT,'injected'); END"));
    EXPECT_THROW(GetParam().action(*this), db::Error);
    EXPECT_EQ(persons() + rights(), before);
    // Nothing of the action is left open: once the engine accepts, the same action goes through.
    db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER injected"));
    GetParam().action(*this);
    EXPECT_NE(persons() + rights(), before);
}

// Shared by two cases; in the second one the arrange step adds a namesake, so the rename must copy
// the rights row as well as update the person.
void renameZhangSan(OperatorRulesTest& t) {
    t.operators.rename(t.personId(QStringLiteral("张三")), QStringLiteral("张小三"));
}

INSTANTIATE_TEST_SUITE_P(
    EachAction, OperatorFailureTest,
    ::testing::Values(
        // The rights window saved the rights row before, as an action of its own.
        InjectedCase{
            "NewOperator", "BEFORE INSERT ON TPerson",
            [](OperatorRulesTest& t) { ASSERT_EQ(t.operators.add(QStringLiteral("赵六")), std::nullopt); },
            [](OperatorRulesTest& t) { ASSERT_EQ(t.operators.setLevel(QStringLiteral("赵六"), 2), std::nullopt); }},
        InjectedCase{"Rename", "BEFORE UPDATE ON TPerson", renameZhangSan},
        InjectedCase{"RenameCopyingTheRights", "BEFORE UPDATE ON TPerson", renameZhangSan,
                     [](OperatorRulesTest& t) { t.addPerson(QStringLiteral("张三")); }},
        InjectedCase{"RenameInTheGrid", "BEFORE UPDATE ON TPerson",
                     [](OperatorRulesTest&) {
                         // A fresh list window, so the edit goes through the grid model and post
                         // rather than through Operators directly.
                         TPersonFm list;
                         ui::GridModel* model = list.dxDBGrid5->model();
                         // Column 0 of row 0 is the name; setData alone only changes the buffered
                         // row, and post writes it.
                         ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("张四"), Qt::EditRole));
                         list.Qperson->post();
                     }},
        InjectedCase{"Delete", "BEFORE DELETE ON TPerson",
                     [](OperatorRulesTest& t) { t.operators.remove(t.personId(QStringLiteral("张三"))); }}),
    [](const ::testing::TestParamInfo<InjectedCase>& info) { return std::string(info.param.what); });

}  // namespace
