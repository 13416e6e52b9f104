// The desk's scan line: a disc's or a member's exact number, and what each brings up.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/TProjectMainFm.h"
#include "app/Views.h"
#include "common/MyMessageBox.h"
#include "db/Clock.h"
#include "rental/CounterScan.h"
#include "rental/RentalTestSupport.h"
#include "rental/TCdRentBackFm.h"
#include "rental/TCdRentListFm.h"

using rental_tests::ShopTest;

namespace {

// A title in and one out twice (on an older and a newer sheet), a series with a volume in and one out, a member with
// an open sheet and one without.
class ScanTest : public ShopTest {
protected:
    // D0011 begins with D001 and S01's volumes begin with S01, so the cases below pass only if a
    // number must match whole. D002 and S01-2 start with no stock and sit on open sheets, which
    // makes them the discs that are out.
    void SetUp() override {
        ShopTest::SetUp();
        addTitle(QStringLiteral("D001"), QStringLiteral("甜蜜蜜"), 2);
        addTitle(QStringLiteral("D0011"), QStringLiteral("甜蜜蜜续"), 2);
        addTitle(QStringLiteral("D002"), QStringLiteral("英雄"), 0);
        const qint64 series = addTitle(QStringLiteral("S01"), QStringLiteral("射雕"), 1, "2", QStringLiteral("是"));
        addVolume(series, QStringLiteral("S01-1"), QStringLiteral("射雕1"), 1);
        addVolume(series, QStringLiteral("S01-2"), QStringLiteral("射雕2"), 0);
        addMember(QStringLiteral("M001"), QStringLiteral("按部数优惠"), 5, 4);
        addMember(QStringLiteral("M002"), QStringLiteral("按部数优惠"), 5, 5);
        // Added before the member's sheet, this is the sheet a D002 scan must bring up while its
        // item is not back. The member's sheet holds D002 too.
        olderSheet = addSheet(QStringLiteral("零客户"), "10");
        olderItem = addItem(olderSheet, QStringLiteral("D002"), "2", 5);
        memberSheet = addSheet(QStringLiteral("会员"), "0", QStringLiteral("M001"));
        addItem(memberSheet, QStringLiteral("D002"), "0", 1);
        volumeItem = addItem(memberSheet, QStringLiteral("S01-2"), "0", 1);
    }
    // Ids kept for the expectations of the out-disc test.
    qint64 olderSheet = 0, olderItem = 0, memberSheet = 0, volumeItem = 0;
};

// A volume's outcome names its series, so S01-1 expects title S01. Member cases expect no title
// and the member's count of open sheets: one for M001, none for M002.
TEST_F(ScanTest, EachCodeIsFoundByItsExactNumber) {
    const struct {
        const char* code;
        rental::ScanOutcome::Kind kind;
        const char* title;  // DiscIn, SeriesIn
        int openSheets;     // Member
    } cases[] = {
        {"D001", rental::ScanOutcome::DiscIn, "D001", 0},
        {" d001 ", rental::ScanOutcome::DiscIn, "D001", 0},  // as typed by hand, in other letters
        {"S01", rental::ScanOutcome::SeriesIn, "S01", 0},
        {"S01-1", rental::ScanOutcome::SeriesIn, "S01", 0},
        {"M001", rental::ScanOutcome::Member, "", 1},
        {"M002", rental::ScanOutcome::Member, "", 0},
        {"D00", rental::ScanOutcome::Unknown, "", 0},  // part of a number is no scan
        {"X\"9'", rental::ScanOutcome::Unknown, "", 0},
        {"", rental::ScanOutcome::Unknown, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const rental::ScanOutcome outcome = rental::CounterScan().scan(QString::fromUtf8(c.code));
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.title.countId, QString::fromUtf8(c.title));
        EXPECT_EQ(outcome.openSheets, c.openSheets);
    }
}

// D002 is out on both sheets and the older one must win. S01-2 is out only on the member's sheet.
TEST_F(ScanTest, ADiscOutOpensTheOldestSheetThatHasIt) {
    const struct {
        const char* code;
        qint64 sheet, item;
    } cases[] = {{"D002", olderSheet, olderItem}, {"S01-2", memberSheet, volumeItem}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const rental::ScanOutcome outcome = rental::CounterScan().scan(QString::fromUtf8(c.code));
        EXPECT_EQ(outcome.kind, rental::ScanOutcome::DiscOut);
        EXPECT_EQ(outcome.sheetId, c.sheet);
        EXPECT_EQ(outcome.itemId, c.item);
    }
    // Once it is back the next oldest counts.
    exec(QStringLiteral("update TRentList set Back=true where ID=") + QString::number(olderItem));
    // With the older sheet's D002 marked back straight in the table, the scan moves on to the
    // member's sheet.
    EXPECT_EQ(rental::CounterScan().scan(QStringLiteral("D002")).sheetId, memberSheet);
}

// The window runs from the last code seen. D001 again after 400 ms bounces. D002 at 500 ms is a
// different code. D002 at 1600 ms is 1100 ms after its previous scan, which is past one second.
TEST_F(ScanTest, TheSameCodeWithinASecondIsABounce) {
    rental::ScanBounce bounce;
    const QDateTime t = kNow;
    EXPECT_FALSE(bounce.isBounce(QStringLiteral("D001"), t));
    EXPECT_TRUE(bounce.isBounce(QStringLiteral("D001"), t.addMSecs(400)));
    EXPECT_FALSE(bounce.isBounce(QStringLiteral("D002"), t.addMSecs(500)));
    EXPECT_FALSE(bounce.isBounce(QStringLiteral("D002"), t.addMSecs(1600)));
}

class ScanDeskTest : public ScanTest {
protected:
    // The views are started on first use only.
    TCdRentBackFm* desk() {
        if (!mainWindow) startViews();
        return views().cdRentBack;
    }
    // Setting the text and emitting returnPressed acts as a scanner's Enter. The set clock then
    // moves two seconds on, past the one-second bounce window, so scanning the same code again is
    // still handled.
    void scan(const QString& code) {
        desk()->ScanLine->setText(code);
        Q_EMIT desk()->ScanLine->returnPressed();
        // The next scan comes later than a bounce.
        db::Clock::setFixed(db::Clock::now().addSecs(2));
    }
};

// The handler runs while the sheet is open. It records the filled number and whether saving is
// allowed, saves, then cancels the sheet after answering its question, which deletes the saved
// item.
TEST_F(ScanDeskTest, ADiscToLendOpensAWalkInSheetWithTheItemReadyToSave) {
    QString number;
    bool saveReady = false;
    dialogs->on(QStringLiteral("TCdRentListFm"), [&](QDialog* d) {
        auto* sheet = static_cast<TCdRentListFm*>(d);
        number = sheet->SearchId->text();
        saveReady = sheet->BtnSave->isEnabled();
        sheet->BtnSave->click();
        messages->expect(mkConfirm, QStringLiteral("是否确定取消,此操作会删除你已录入了的子记录!"));
        sheet->BtnEnd->click();
    });
    scan(QStringLiteral("D001"));
    EXPECT_EQ(number, QStringLiteral("D001"));
    EXPECT_TRUE(saveReady);
    EXPECT_EQ(stockOf(QStringLiteral("D001")), 2);  // the sheet was cancelled: nothing stays lent
}

// M001's one open sheet fills the desk list. Z99 matches nothing, is named in a notice and is left
// selected in the scan line.
TEST_F(ScanDeskTest, AMemberWithOpenSheetsIsListedAndAnUnknownCodeIsNamed) {
    scan(QStringLiteral("M001"));
    EXPECT_EQ(desk()->Q->recordCount(), 1);
    EXPECT_EQ(desk()->DisplayLabel->text(), QStringLiteral("[会员M001的未归还记录]"));
    messages->expect(mkNotice, QStringLiteral("对不起,没有编号为“Z99”的碟片或会员!"));
    scan(QStringLiteral("Z99"));
    EXPECT_EQ(desk()->ScanLine->selectedText(), QStringLiteral("Z99"));
}

}  // namespace
