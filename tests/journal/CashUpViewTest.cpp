// The cash-up view as the operator sees it: figures, typed counts, closing, reopening and printing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>

#include "app/TDenyFm.h"
#include "app/TProjectMainFm.h"
#include "app/Views.h"
#include "common/FileDialog.h"
#include "common/ShopOptions.h"
#include "db/Connection.h"
#include "journal/CashUpFixture.h"
#include "journal/TCashUpFm.h"
#include "ui/DockArea.h"
#include "ui/SlipPrint.h"
#include "ui/SlipText.h"

using namespace cashup_testing;

namespace {

class CashUpViewTest : public CashUpDay {
protected:
    // Logs in at the given level, builds the views, and reaches the cash-up view through its
    // button, checking that it became the main panel.
    TCashUpFm* open(const QString& who, int level) {
        loginAs(who, level);
        startViews();
        mainWindow->CdCashUpButton->click();
        EXPECT_EQ(mainWindow->PanelMain->current(), static_cast<QWidget*>(views().cashUp));
        return views().cashUp;
    }
    // Picks the operator by its text, then clicks refresh to load that operator's figures.
    static void chooseOperator(TCashUpFm* view, const QString& name) {
        view->CashOperator->setCurrentIndex(view->CashOperator->findText(name));
        view->BtnRefresh->click();
    }
    // Reads the text of column c in every row; each cell must hold an item.
    static QStringList column(QTableWidget* table, int c) {
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r) texts << table->item(r, c)->text();
        return texts;
    }
};

// An ordinary operator gets the deny view and no title. The same menu then opens the view once an
// administrator is logged in.
TEST_F(CashUpViewTest, AnOrdinaryOperatorIsRefusedAndAnAdministratorGetsTheView) {
    loginAs(QStringLiteral("小王"), kOperator);
    startViews();
    mainWindow->MenuCashUp->trigger();
    EXPECT_EQ(mainWindow->PanelMain->current(), static_cast<QWidget*>(views().deny));
    EXPECT_TRUE(mainWindow->LabTitle->text().isEmpty());
    loginAs(QStringLiteral("管理员甲"), kAdministrator);
    mainWindow->MenuCashUp->trigger();
    EXPECT_EQ(mainWindow->PanelMain->current(), static_cast<QWidget*>(views().cashUp));
    EXPECT_EQ(mainWindow->LabTitle->text(), QStringLiteral("当日结账"));
}

// Defaults are the fixture's day and "全部" (all operators). Expected cash follows the typed float
// (100+52 = 152), and the difference stays empty until cash is counted: 150.5-152 = -1.5.
TEST_F(CashUpViewTest, ShowsTheDayAndFollowsTheTypedCash) {
    TCashUpFm* view = open(QStringLiteral("管理员甲"), kAdministrator);
    EXPECT_EQ(view->CashDay->text(), QStringLiteral("2026-12-10"));
    EXPECT_EQ(view->CashOperator->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(column(view->GridKinds, 0).size(), 10);
    EXPECT_EQ(view->DrawerTotal->text(), QStringLiteral("52"));
    EXPECT_EQ(view->NonCashTotal->text(), QStringLiteral("-25"));
    EXPECT_EQ(column(view->GridDeposits, 3), (QStringList{"30", "10"}));
    EXPECT_EQ(view->DepositsHeld->text(), QStringLiteral("40"));
    EXPECT_EQ(view->LabStatus->text(), QStringLiteral("未结账"));
    view->OpeningFloat->setText(QStringLiteral("100"));
    EXPECT_EQ(view->ExpectedCash->text(), QStringLiteral("152"));
    EXPECT_TRUE(view->Difference->text().isEmpty());
    view->CountedCash->setText(QStringLiteral("150.5"));
    EXPECT_EQ(view->Difference->text(), QStringLiteral("-1.5"));

    // The typed float is kept, so one operator's expected cash is 100+12 = 112.
    chooseOperator(view, QStringLiteral("小王"));
    EXPECT_EQ(view->CashOperator->currentText(), QStringLiteral("小王"));
    EXPECT_EQ(view->DrawerTotal->text(), QStringLiteral("12"));
    EXPECT_EQ(view->ExpectedCash->text(), QStringLiteral("112"));
}

// Missing or negative counted cash brings a notice. The confirmation then repeats expected,
// counted and difference; declined it stores nothing, accepted it stores one row and locks the
// inputs.
TEST_F(CashUpViewTest, ClosingAsksFirstAndAnAdministratorCannotReopen) {
    TCashUpFm* view = open(QStringLiteral("管理员甲"), kAdministrator);
    view->OpeningFloat->setText(QStringLiteral("100"));
    messages->expect(mkNotice, QStringLiteral("对不起,请输入实点现金!"));
    view->BtnCloseDay->click();
    view->CountedCash->setText(QStringLiteral("-3"));
    messages->expect(mkNotice, QStringLiteral("对不起,金额必须是不小于0的数字!"));
    view->BtnCloseDay->click();
    view->CountedCash->setText(QStringLiteral("150"));
    messages->expect(mkConfirm, QStringLiteral("确定为2026-12-10(全部)结账吗?应有现金152元,实点现金150元,差额-2元。"),
                     false);
    view->BtnCloseDay->click();
    EXPECT_EQ(rows("TCashUp"), 0);

    messages->expect(mkConfirm, QStringLiteral("确定为2026-12-10(全部)结账吗?应有现金152元,实点现金150元,差额-2元。"));
    view->BtnCloseDay->click();
    EXPECT_EQ(rows("TCashUp"), 1);
    EXPECT_EQ(view->LabStatus->text(), QStringLiteral("已结账: 管理员甲 于 2026-12-10 10:30:00"));
    EXPECT_TRUE(view->OpeningFloat->isReadOnly());
    EXPECT_TRUE(view->CountedCash->isReadOnly());
    EXPECT_FALSE(view->BtnCloseDay->isEnabled());
    EXPECT_TRUE(view->BtnReopen->isEnabled());
    EXPECT_EQ(view->Difference->text(), QStringLiteral("-2"));

    // An administrator's reopen only brings a notice: no audit row, and the button stays enabled.
    messages->expect(mkNotice, QStringLiteral("对不起,只有超级用户才能重新开账!"));
    view->BtnReopen->click();
    EXPECT_EQ(rows("TAuditLog"), 0);
    EXPECT_TRUE(view->BtnReopen->isEnabled());
}

// The sale booked after closing leaves the stored 152 and the 0 difference shown, while the status
// adds the current expectation 152+8 = 160.
TEST_F(CashUpViewTest, TheSuperUserReopensAndLaterEntriesShowBesideTheStoredCount) {
    ASSERT_EQ(cashUp().close(yuan(100), yuan(152)), journal::CloseResult::Closed);
    at(moment(18, 0), QStringLiteral("小李"), journal::Kind::Sale, 8);
    // at() changed the clock and login; open() logs in as the super user next.
    db::Clock::setFixed(kNow);
    TCashUpFm* view = open(QStringLiteral("超级用户"), kSuperUser);
    EXPECT_EQ(view->ExpectedCash->text(), QStringLiteral("152"));
    EXPECT_EQ(view->Difference->text(), QStringLiteral("0"));
    EXPECT_TRUE(view->LabStatus->text().endsWith(QStringLiteral("按当前款项应有现金 160 元")));

    // After confirming, the reopen writes one audit row and clears the counted cash, and the close
    // and reopen buttons swap.
    messages->expect(mkConfirm, QStringLiteral("确定重新开账吗?已存的结账数字将作废,需重新清点结账。"));
    view->BtnReopen->click();
    EXPECT_EQ(rows("TAuditLog"), 1);
    EXPECT_EQ(view->LabStatus->text(), QStringLiteral("未结账"));
    EXPECT_FALSE(view->CountedCash->isReadOnly());
    EXPECT_TRUE(view->CountedCash->text().isEmpty());
    EXPECT_TRUE(view->BtnCloseDay->isEnabled());
    EXPECT_FALSE(view->BtnReopen->isEnabled());
}

TEST_F(CashUpViewTest, PrintsToAnA4PdfAndPreviewsWithoutAPrinter) {
    TCashUpFm* view = open(QStringLiteral("管理员甲"), kAdministrator);
    view->OpeningFloat->setText(QStringLiteral("100"));
    view->CountedCash->setText(QStringLiteral("150"));
    // The HTML is built from the same figures, float, counted cash, closer and time the view
    // shows.
    const QString html = journal::cashUpHtml({cashUp().read(), yuan(100), yuan(150), QStringLiteral("管理员甲"), kNow});
    for (const char* text : {"应有现金:", "152 元", "-2 元", "会员 M001", "未退押金合计: 40 元"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;

    const QString pdf = database->folder() + QStringLiteral("/结账.pdf");
    // The seam supplies the file name that the save dialog would otherwise ask for.
    file_dialog_seam::setNextFileName(pdf);
    view->BtnPdf->click();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    // The PDF is finished under its final name, with no ".partial" file left beside it.
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".partial")));

    // The handler, matched by the dialog's object name, rejects the preview, so the test neither
    // blocks nor prints.
    dialogs->on(QStringLiteral("CashUpPreview"), [](QDialog* d) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(d), nullptr);
        d->reject();
    });
    view->BtnPreview->click();
    EXPECT_EQ(dialogs->opened(QStringLiteral("CashUpPreview")), 1);
}

// On the slip printer's roll: the paper of the slip settings, every line within it, the same figures as on A4.
TEST_F(CashUpViewTest, PrintsOnTheChosenRollWithinItsWidth) {
    TCashUpFm* view = open(QStringLiteral("管理员甲"), kAdministrator);
    view->OpeningFloat->setText(QStringLiteral("100"));
    view->CountedCash->setText(QStringLiteral("150"));
    // The closer's name is repeated twenty times so that some line must be wrapped or cut to fit
    // the roll's width.
    const journal::CashUpSheet sheet{cashUp().read(), yuan(100), yuan(150), QStringLiteral("管理员甲").repeated(20),
                                     kNow};
    for (ui::SlipPaper paper : {ui::SlipPaper::Roll58, ui::SlipPaper::Roll80}) {
        const QStringList lines = journal::cashUpSlipLines(sheet, ui::slipColumns(paper));
        for (const QString& line : lines)
            EXPECT_LE(ui::sliptext::columnsOf(line), ui::slipColumns(paper)) << line.toStdString();
        const QString text = lines.join(u'\n');
        // "2笔" counts the two open sheets with a deposit.
        for (const char* expected : {"应有现金:", "152 元", "-2 元", "未退押金 2笔:"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }

    // With the 80 roll chosen in the shop options, the slip button opens the slip preview titled
    // with the cash-up.
    options::setValue(db::Connection::shared(), options::kSlipPaper, QString::fromUtf8(options::kPaper80));
    dialogs->on(QStringLiteral("TSlipPreviewFm"), [](QDialog* d) {
        EXPECT_TRUE(d->windowTitle().contains(QStringLiteral("当日结账")));
        d->reject();
    });
    view->BtnSlip->click();
    EXPECT_EQ(dialogs->opened(QStringLiteral("TSlipPreviewFm")), 1);
}

// An impossible date brings a notice. A single-digit day is accepted, rewritten zero-padded, and
// shows the previous day's drawer of 100 from its last-second entry.
TEST_F(CashUpViewTest, ABadDayIsRefused) {
    TCashUpFm* view = open(QStringLiteral("管理员甲"), kAdministrator);
    view->CashDay->setText(QStringLiteral("2026-13-40"));
    messages->expect(mkNotice, QStringLiteral("对不起,你输入的日期格式不对!"));
    view->BtnRefresh->click();
    view->CashDay->setText(QStringLiteral("2026-12-9"));
    view->BtnRefresh->click();
    EXPECT_EQ(view->CashDay->text(), QStringLiteral("2026-12-09"));
    EXPECT_EQ(view->DrawerTotal->text(), QStringLiteral("100"));
}

}  // namespace
