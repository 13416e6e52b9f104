/*
 * Shows the real message box through DialogScript, which runs a handler while the dialog named
 * TMyMessageBoxFm is open. The tests check titles, visible buttons, the answers given by buttons,
 * Enter and the close box, the position of the single button, and how the label's width and height
 * follow the text. The same file checks that guarded ends quietly on db::SilentStop but shows
 * other errors, and that the progress window fills its bar in steps of ten up to forty.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "common/TProgessBarFm.h"
#include "db/Errors.h"
#include "support/Fixture.h"

using testing_support::DialogScript;

namespace {

// What the handler saw on the box before it answered.
struct BoxSeen {
    QString title, text;
    bool okVisible = false, cancelVisible = false;
};

// Shows the real box and answers it with the given action.
bool showAndAnswer(int kind, const QString& text, const std::function<void(TMyMessageBoxFm*)>& answer, BoxSeen* seen) {
    // The script lives for this one call only; its handler records the box and then answers it
    // while it is still open.
    DialogScript dialogs;
    dialogs.on(QStringLiteral("TMyMessageBoxFm"), [&](QDialog* d) {
        auto* box = static_cast<TMyMessageBoxFm*>(d);
        *seen = {box->windowTitle(), box->LabM->text(), box->BtnOk->isVisible(), box->BtnCancel->isVisible()};
        answer(box);
    });
    return MyMessageBox(kind, text);
}

TEST(MessageBoxTest, EachKindHasItsTitleAndButtons) {
    const struct {
        int kind;
        const char* title;
        bool cancelShown;
    } kinds[] = {{mkWarning, "警告", true}, {mkNotice, "提醒", false}, {mkConfirm, "确认", true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.title);
        BoxSeen seen;
        EXPECT_TRUE(showAndAnswer(
            k.kind, QStringLiteral("请输入编号"), [](TMyMessageBoxFm* b) { b->BtnOk->click(); }, &seen));
        EXPECT_EQ(seen.title.toStdString(), std::string(k.title));
        // The text is shown with two leading spaces: "请输入编号" becomes "  请输入编号".
        EXPECT_EQ(seen.text, QStringLiteral("  请输入编号"));
        EXPECT_TRUE(seen.okVisible);
        EXPECT_EQ(seen.cancelVisible, k.cancelShown);
    }
}

TEST(MessageBoxTest, CancelAndTheCloseBoxAnswerFalse) {
    BoxSeen seen;
    EXPECT_FALSE(showAndAnswer(
        mkConfirm, QStringLiteral("是否继续?"), [](TMyMessageBoxFm* b) { b->BtnCancel->click(); }, &seen));
    EXPECT_FALSE(showAndAnswer(
        mkConfirm, QStringLiteral("是否继续?"), [](TMyMessageBoxFm* b) { b->close(); }, &seen));
    EXPECT_FALSE(showAndAnswer(
        mkNotice, QStringLiteral("好"), [](TMyMessageBoxFm* b) { b->close(); }, &seen));
    EXPECT_TRUE(showAndAnswer(
        mkNotice, QString(), [](TMyMessageBoxFm* b) { b->BtnOk->click(); }, &seen));
    // Empty text still gets the two leading spaces.
    EXPECT_EQ(seen.text, QStringLiteral("  "));
}

TEST(MessageBoxTest, EnterInADeleteQuestionAnswersCancel) {
    for (const auto defaultButton : {DefaultButton::Ok, DefaultButton::Cancel}) {
        DialogScript dialogs;
        // Enter with no button focused takes the default, so Ok as default answers true and Cancel
        // as default answers false.
        dialogs.on(QStringLiteral("TMyMessageBoxFm"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); });
        const bool answer =
            MyMessageBox(mkConfirm, QStringLiteral("注意:此操作会删除该条资料,是否继续?"), defaultButton);
        EXPECT_EQ(answer, defaultButton == DefaultButton::Ok);
    }
}

// A keyboard operator who moves the focus to a button and presses Enter gets that button, whichever is the default.
TEST(MessageBoxTest, EnterOnAFocusedButtonAnswersWithThatButton) {
    for (const auto defaultButton : {DefaultButton::Ok, DefaultButton::Cancel}) {
        for (const bool ok : {true, false}) {
            DialogScript dialogs;
            dialogs.on(QStringLiteral("TMyMessageBoxFm"), [ok](QDialog* d) {
                auto* box = static_cast<TMyMessageBoxFm*>(d);
                QPushButton* button = ok ? box->BtnOk : box->BtnCancel;
                // Focus is moved before Enter. Over the four combinations the answer follows the
                // focused button, not the default.
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Return);
            });
            EXPECT_EQ(MyMessageBox(mkConfirm, QStringLiteral("是否继续?"), defaultButton), ok)
                << int(defaultButton) << ' ' << ok;
        }
    }
}

TEST(MessageBoxTest, TheNoticeButtonIsCentredUnderTheText) {
    BoxSeen seen;
    int left = -1, expected = -2;
    showAndAnswer(
        mkNotice, QStringLiteral("对不起,你已经输入过这样的编号,请重新输入一个编号."),
        [&](TMyMessageBoxFm* b) {
            left = b->BtnOk->x();
            // The x a centred button would have; for example a box 401 wide and a button 75 wide
            // give 200 - 37 = 163. The tolerance of 1 allows for the rounding of the two halves.
            expected = b->width() / 2 - b->BtnOk->width() / 2;
            b->BtnOk->click();
        },
        &seen);
    EXPECT_NEAR(left, expected, 1);
}

TEST(MessageBoxTest, SentencesOfUpToFortyCharactersStayOnOneLineAndLongerOnesWrapInTheBox) {
    // A path a little wider than the line: it cannot be broken, so it widens the box.
    const QFontMetrics font(QApplication::font());
    const QString longPath =
        QStringLiteral("/") +
        QString(font.horizontalAdvance(QString(44, QChar(0x4E2D))) / font.horizontalAdvance(QStringLiteral("x")), u'x');
    const struct {
        QString text;
        bool oneLine;
        bool withinForty;  // a word that cannot be broken widens the box instead
    } cases[] = {
        {QStringLiteral("对不起,密码错误,请重新输入!"), true, true},
        {QStringLiteral("请输入允许的天数或部数,否则不能发生出租操作!"), true, true},
        {QString(40, QChar(0x4E2D)), true, true},
        {QString(100, QChar(0x4E2D)), false, true},
        {QStringLiteral("不能写入文件 ") + longPath + QStringLiteral(" (拒绝访问)"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int labelWidth = 0, labelHeight = 0, boxWidth = 0, lineSpacing = 0, needed = 0, fortyWide = 0;
        QRect wrapped;
        DialogScript dialogs;
        dialogs.on(QStringLiteral("TMyMessageBoxFm"), [&](QDialog* d) {
            auto* box = static_cast<TMyMessageBoxFm*>(d);
            const QFontMetrics metrics(box->LabM->font());
            labelWidth = box->LabM->width();
            labelHeight = box->LabM->height();
            boxWidth = box->width();
            lineSpacing = metrics.lineSpacing();
            needed = metrics.horizontalAdvance(box->LabM->text());
            // Measured over 42 characters, which leaves slack above forty together with the 4
            // pixels added below.
            fortyWide = metrics.horizontalAdvance(QString(42, QChar(0x4E2D)));
            // Word-wrapped at the label's width in a very tall rectangle, so the height is not
            // limited and the result shows the room the text really needs.
            wrapped = metrics.boundingRect(QRect(0, 0, labelWidth, 100000), Qt::TextWordWrap, box->LabM->text());
            box->BtnOk->click();
        });
        MyMessageBox(mkNotice, c.text);
        // A label shorter than two line spacings holds one line.
        EXPECT_EQ(labelHeight < 2 * lineSpacing, c.oneLine) << labelHeight << " for lines of " << lineSpacing;
        if (c.oneLine) {
            // On one line the label must be wide enough for the whole text unwrapped.
            EXPECT_GE(labelWidth, needed);
        }
        EXPECT_LE(wrapped.width(), labelWidth);  // nothing is cut at the right
        EXPECT_LE(wrapped.height(), labelHeight);
        if (c.withinForty) {
            EXPECT_LE(labelWidth, fortyWide + 4);  // wraps at about 40 characters
            EXPECT_LT(boxWidth, fortyWide + 200);  // the picture and the margins beside it
        }
    }
}

TEST(MessageBoxTest, HandlersEndQuietlyOnSilentStopAndShowOtherErrors) {
    testing_support::MessageScript messages;
    bool after = false;
    // The lambda stops at the throw, so after stays false, and no message is expected yet.
    guarded([&] {
        throw db::SilentStop();
        after = true;
    });
    EXPECT_FALSE(after);
    messages.expect(kErrorBoxKind, QStringLiteral("Field 'x' not found"));
    guarded([] { throw db::Error(QStringLiteral("Field 'x' not found")); });
    // One message over both calls shows that the SilentStop produced none.
    EXPECT_EQ(messages.shown().size(), 1u);
}

}  // namespace

namespace {

TEST(ProgressWindowTest, FourStepsFillTheBarAndItNeverRunsPastTheEnd) {
    TProgessBarFm progress;
    EXPECT_EQ(progress.FlatProgressBar1->minimum(), 0);
    // The bar runs from 0 to 40.
    EXPECT_EQ(progress.FlatProgressBar1->maximum(), 40);
    EXPECT_EQ(progress.FlatProgressBar1->value(), 0);
    EXPECT_EQ(progress.Label1->text(), QStringLiteral("敬请稍候......"));
    // Each of the first four steps adds ten; the fifth finds the bar full and leaves it at 40.
    for (int expected : {10, 20, 30, 40, 40}) {
        progress.step(100);  // the pauses are 0 in tests
        EXPECT_EQ(progress.FlatProgressBar1->value(), expected);
    }
}

}  // namespace
