/*
 * Tests the bound edit boxes against a single TCdResource row. Text that does not convert to its
 * field's type is refused at post, with a notice that names the box by its label. A box without a
 * label is named by its binding's caption or its field. A pasted NUL character is removed, and the
 * money box's validator limits the amounts it accepts. SetUp inserts the row, opens query Q on it
 * and binds four boxes, each beside a QLabel buddy.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "common/MyMessageBox.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "support/Fixture.h"
#include "ui/DbControls.h"

using testing_support::AppTest;

namespace {

// One title on a form whose boxes are named by their labels, as the operator sees them.
class BoundBoxTest : public AppTest {
public:
    void SetUp() override {
        AppTest::SetUp();
        exec(
            QStringLiteral("insert into TCdResource (CountId, CdName, stock, BuyPrice, BuyDate) values "
                           "(\"A1\", \"甲\", 1, 2.5, #2024-5-1#)"));
        query = std::make_unique<db::Query>(nullptr, QStringLiteral("Q"));
        query->reopen(QStringLiteral("select * from TCdResource"));
        auto* layout = new QHBoxLayout(&form);
        // The labels mix a half-width colon, a full-width colon and an & mnemonic, while the
        // expected notices show the bare name. For example, "购进价格:" is named "购进价格". The name box
        // gets an empty label.
        for (auto [box, label, field] : {std::tuple{&price, "购进价格:", "BuyPrice"},
                                         {&day, "购买日期：", "BuyDate"},
                                         {&stock, "&库存", "stock"},
                                         {&name, "", "CdName"}}) {
            auto* caption = new QLabel(QString::fromUtf8(label), &form);
            caption->setBuddy(box);
            layout->addWidget(caption);
            layout->addWidget(box);
            box->bind(query.get(), QString::fromUtf8(field));
        }
    }

    QWidget form;
    ui::DbEdit price{QStringLiteral("CdPrice"), &form};
    ui::DbEdit day{QStringLiteral("CdBuyDate"), &form};
    ui::DbEdit stock{QStringLiteral("CdCount"), &form};
    ui::DbEdit name{QStringLiteral("CdName"), &form};
    std::unique_ptr<db::Query> query;
};

TEST_F(BoundBoxTest, ATextThatIsNoValueIsRefusedWithANoticeNamingTheBox) {
    const struct {
        // A pointer to member lets one table of cases pick which of the fixture's boxes to type
        // into.
        ui::DbEdit BoundBoxTest::*box;
        const char* typed;
        const char* notice;
    } cases[] = {
        {&BoundBoxTest::price, "abc", "对不起,“购进价格”中输入的“abc”不是有效的金额,请重新输入!"},
        {&BoundBoxTest::day, "32.13.2024",
         "对不起,“购买日期”中输入的“32.13.2024”不是有效的日期(格式为yyyy-MM-dd),请重新输入!"},
        {&BoundBoxTest::stock, "abc", "对不起,“库存”中输入的“abc”不是有效的整数,请重新输入!"},
        {&BoundBoxTest::stock, "99999999999", "对不起,“库存”中输入的“99999999999”不是有效的整数,请重新输入!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::DbEdit& box = this->*c.box;
        box.setFieldText(QString::fromUtf8(c.typed));
        // The expectation is set before post, because post is what raises the notice.
        messages->expect(mkNotice, QString::fromUtf8(c.notice));
        // After the notice, post throws db::SilentStop and leaves the query in Edit with the typed
        // text still in the box. cancel then restores the row for the next case.
        EXPECT_THROW(query->post(), db::SilentStop);
        EXPECT_EQ(query->state(), db::Query::Edit);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.typed));  // kept for the operator to correct
        query->cancel();
    }
    // After every refused case, the stored row still holds the values inserted in SetUp.
    EXPECT_EQ(scalarMoney(QStringLiteral("select BuyPrice from TCdResource")), db::Money::fromDouble(2.5));
    EXPECT_EQ(scalarInt(QStringLiteral("select stock from TCdResource")), 1);
}

TEST_F(BoundBoxTest, ABoxWithoutALabelIsNamedByItsCaptionOrField) {
    // A caption set on the binding is used as given.
    name.binding()->setCaption(QStringLiteral("光盘名称"));
    EXPECT_EQ(name.binding()->caption(), QStringLiteral("光盘名称"));
    ui::DbEdit loose(QStringLiteral("Loose"));
    loose.bind(query.get(), QStringLiteral("BuyPrice"));
    // An unlabelled, unparented box bound to BuyPrice falls back to the field name.
    EXPECT_EQ(loose.binding()->caption(), QStringLiteral("BuyPrice"));
}

TEST_F(BoundBoxTest, APastedNulIsTakenOutAsItArrives) {
    name.setText(QStringLiteral("甜"));
    name.insert(QString(QChar(0)) + QStringLiteral("蜜"));
    // insert alone does not trigger the stripping, so the test emits textEdited itself, as a paste
    // would.
    Q_EMIT name.textEdited(name.text());  // what a paste reports
    EXPECT_EQ(name.text(), QStringLiteral("甜蜜"));
    // post writes the cleaned text, not the one with the NUL.
    query->post();
    EXPECT_EQ(scalarText(QStringLiteral("select CdName from TCdResource")), QStringLiteral("甜蜜"));
}

TEST_F(BoundBoxTest, AMoneyBoxTakesOnlyAmountsTheShopCanStore) {
    ui::DbMoneyEdit money(QStringLiteral("CdPrice"));
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"2.5", true},      {"999999999999", true},   {"0.0001", true}, {"-3", false},
                 {"1.23456", false}, {"9999999999999", false}, {"1e5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromUtf8(c.typed);
        int position = 0;
        // Only Acceptable counts as accepted; Intermediate counts as refused.
        EXPECT_EQ(money.validator()->validate(text, position) == QValidator::Acceptable, c.accepted);
    }
}

}  // namespace
