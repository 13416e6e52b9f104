// The slips: their text made from what a lending or a return wrote, their lines inside the paper with the font they
// are drawn in, their options, their keeping and reprinting, and their PDF.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "common/FileDialog.h"
#include "common/ShopOptions.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "rental/RentalTestSupport.h"
#include "rental/SlipCounter.h"
#include "rental/Slips.h"
#include "rental/TCdRentBackFm.h"
#include "rental/TCdRentListFm.h"
#include "ui/SlipPrint.h"
#include "ui/SlipText.h"
#include "ui/TSlipPreviewFm.h"

using rental_tests::ShopTest;

namespace {

using rental::SlipPaper;

// Fixture whose public makers each build one shop state from an empty database and return the slip
// for it. They are public so that SlipCase can point at them, and each one runs on the fresh shop
// of the test that calls it.
class SlipTest : public ShopTest {
public:
    // The actions whose slips the table checks, each on a fresh shop.
    rental::Slip walkInLending() {
        addTitle("D001", "教父", 3, "2");
        addTitle("D002", "Heat", 3, "3.5");
        // D001 goes in through the item helper, while D002 is saved as an explicit item with
        // today's date, title and a price of 3.5. The slip must list both discs at their daily
        // prices.
        rentals.saveItem(0, walkIn, item("D001", "2"));
        rentals.saveItem(0, walkIn, {kNow.date(), "D002", "Heat", "3.5"});
        // Confirming turns the two saved new-sheet items into one sheet with a deposit of 50 and a
        // pledge text. The slip is made from the id this returns.
        const qint64 sheet = rentals.confirmNewSheet({"超级用户", walkIn, db::Money::fromInt(50), "身份证", "", "2"});
        // The optional is dereferenced on the assumption that a confirmed sheet yields a slip. The
        // text is laid out for the 58 roll, as it is in every table case.
        return *maker.lendingSlip(sheet, {}, "超级用户", SlipPaper::Roll58);
    }

    rental::Slip memberLending() {
        addMember("M01", "按部数优惠", 10, 10);
        addTitle("D001", "教父");
        rentals.saveItem(0, memberRenter("M01"), item("D001"));
        // An empty Money as deposit, so the member's slip must show no amount at all.
        const qint64 sheet = rentals.confirmNewSheet({"超级用户", memberRenter("M01"), db::Money(), "", "", "1"});
        return *maker.lendingSlip(sheet, {}, "超级用户", SlipPaper::Roll58);
    }

    rental::Slip partReturnKeptFromTheDeposit() {
        // Worked numbers: a deposit of 50, prices of 2, 3 and 4 a day, lent 3 days ago. Returning
        // the first two costs 2×3 + 3×3 = 15, which is kept from the deposit, leaving 35 and one
        // disc (A3) out.
        const qint64 sheet = walkInSheet("50", {{"A1", 2}, {"A2", 3}, {"A3", 4}}, 3);
        const QVector<qint64> items = itemsOf(sheet);
        return returned(sheet, {items[0], items[1]}, {db::Money::fromInt(15), true});
    }

    rental::Slip finalReturnWithChange() {
        // Worked numbers: one disc at 3 a day for 4 days is 12 due. With 10 received, the slip
        // shows 10 out of the 50 deposit, nothing paid by the customer, 40 handed back, and the
        // sheet settled.
        const qint64 sheet = walkInSheet("50", {{"B1", 3}}, 4);
        return returned(sheet, itemsOf(sheet), {db::Money::fromInt(10), false});
    }

    rental::Slip finalReturnBeyondTheDeposit() {
        // Worked numbers: 12 is due (3 a day for 4 days) against a deposit of only 5. The deposit
        // covers 5, the customer pays the other 7, and nothing is handed back.
        const qint64 sheet = walkInSheet("5", {{"C1", 3}}, 4);
        return returned(sheet, itemsOf(sheet), {db::Money::fromInt(12), false});
    }

    rental::Slip memberReturn() {
        addMember("M02", "按部数优惠", 10, 9);
        // A member sheet with no deposit and a disc at price 0 lent 2 days ago, returned with an
        // empty settlement, so the slip must carry no amount.
        const qint64 sheet = addSheet("会员", "0", "M02");
        addItem(sheet, "E1", "0", 2);
        return returned(sheet, itemsOf(sheet), {});
    }

protected:
    rental::SlipMaker maker;
    // The shared connection that the makers and forms read, so options saved through it are the
    // ones the slips use.
    db::Connection& connection = db::Connection::shared();

    // A walk-in sheet with items lent some days ago at their prices per day.
    qint64 walkInSheet(const QString& deposit, const std::vector<std::pair<QString, int>>& items, int daysAgo) {
        // Each disc gets a title of the same number and price, and an item on the sheet dated
        // daysAgo days before now.
        const qint64 sheet = addSheet(QStringLiteral("零客户"), deposit);
        for (const auto& [number, price] : items) {
            addTitle(number, QStringLiteral("片") + number, 3, QString::number(price));
            addItem(sheet, number, QString::number(price), daysAgo);
        }
        return sheet;
    }
    QVector<qint64> itemsOf(qint64 sheet) {
        QVector<qint64> ids;
        // Ordered by ID, so the list follows the order in which the items were added, and callers
        // index into it by that order.
        db::Sql q(connection, "select ID from TRentList where Id_RentOperation = ? order by ID", sheet);
        while (q.next()) ids << q.integer(0);
        return ids;
    }
    // The return as the sheet does it: planned, the facts read, applied, the slip made afterwards.
    rental::Slip returned(qint64 sheet, const QVector<qint64>& ticked, const rental::Settlement& settlement) {
        const rental::ReturnPlan plan = rentals.planReturn(sheet, ticked);
        // beforeReturn has to run before applyReturn. The slip is then built from these saved
        // facts and the settlement, not from the database as it stands after the return.
        const rental::ReturnSlipFacts facts = maker.beforeReturn(plan);
        rentals.applyReturn(plan, settlement);
        return maker.returnSlip(facts, settlement, QStringLiteral("超级用户"), SlipPaper::Roll58);
    }
    void setPrinting(rental::SlipPrinting printing) {
        // Read, then change, then save, so only the printing mode changes and the shop name and
        // paper keep whatever is stored.
        rental::SlipOptions o = rental::readSlipOptions(connection);
        o.printing = printing;
        rental::saveSlipOptions(connection, o);
    }
};

struct SlipCase {
    const char* name;  // a test name
    // A pointer to one of SlipTest's public makers, called on the running test's own fixture.
    rental::Slip (SlipTest::*make)();
    QStringList present;  // each a pattern some line matches whole
    QStringList absent;   // texts no line contains
};

// Every pattern matches a whole line of the slip; no line contains an absent text; no line is wider than the roll.
void expectSlip(const rental::Slip& slip, const SlipCase& c) {
    const QStringList lines = slip.lines();
    for (const QString& pattern : c.present) {
        // anchoredPattern forces a match of the whole line. A leading " *" lets a heading be
        // preceded by its centring spaces.
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return re.match(l).hasMatch(); }))
            << c.name << ": no line matches " << pattern.toStdString() << "\n"
            << slip.body.toStdString();
    }
    // Absent texts are searched for anywhere in the body, so an entry such as 元 fails the case if
    // any amount appears at all.
    for (const QString& text : c.absent)
        EXPECT_FALSE(slip.body.contains(text)) << c.name << ": shows " << text.toStdString();
    // A fixed limit of 32 columns, checked for every case; each case makes its slip for Roll58.
    for (const QString& line : lines) EXPECT_LE(ui::sliptext::columnsOf(line), 32) << line.toStdString();
}

// The expected text follows from kNow, which is 2026-12-10 10:30:00 as the time line shows. Due
// dates read 2026-12-17, and a lending date is now minus daysAgo: for example, 2026-12-07 is 3
// days back.
const SlipCase kSlipCases[] = {
    {"WalkInLending",
     &SlipTest::walkInLending,
     {" *出租凭条", "单号: +\\d+", "时间: +2026-12-10 10:30:00", "经手人: +超级用户", "客户: +散客", "D001 片名",
      "  日租 2元 +应还 2026-12-17", "D002 Heat", "  日租 3.5元 +应还 2026-12-17", "本次出租: +2张", "押金: +50元",
      "其它抵押物: 身份证"},
     {"会员"}},
    {"MemberLending",
     &SlipTest::memberLending,
     {"会员编号: +M01", "会员姓名: 张三", "D001 片名", " +应还 2026-12-17", "本次出租: +1张"},
     {"元", "押金", "日租", "散客"}},
    {"PartReturnKeptFromTheDeposit",
     &SlipTest::partReturnKeptFromTheDeposit,
     {" *归还凭条", "A1 片名", "  出租日 2026-12-07 +3天", "  日租 2元 +租金 6元", "  日租 3元 +租金 9元",
      "本次归还: +2张", "应收租金: +15元", "实收租金: +15元", "从押金扣除: +15元", "客户付款: +0元", "剩余押金: +35元",
      "本单未还: +1张"},
     {"A3", "找补", "已结清"}},
    {"FinalReturnWithChange",
     &SlipTest::finalReturnWithChange,
     {"  日租 3元 +租金 12元", "应收租金: +12元", "实收租金: +10元", "从押金扣除: +10元", "客户付款: +0元",
      "找补\\(退还押金\\): +40元", " *本单已结清"},
     {"剩余押金", "本单未还"}},
    {"FinalReturnBeyondTheDeposit",
     &SlipTest::finalReturnBeyondTheDeposit,
     {"从押金扣除: +5元", "客户付款: +7元", "找补\\(退还押金\\): +0元"},
     {}},
    {"MemberReturn",
     &SlipTest::memberReturn,
     {"会员编号: +M02", "E1 片名", "  出租日 2026-12-08 +2天", "本次归还: +1张", " *本单已结清"},
     {"元", "租金", "押金"}},
};

// Each parameter gets its own SlipTest fixture and therefore a fresh shop.
class SlipTextTest : public SlipTest, public ::testing::WithParamInterface<SlipCase> {};

// Each slip shows the sheet, its discs, and only the money that exists for its customer.
TEST_P(SlipTextTest, ShowsTheSheetItsDiscsAndItsMoney) {
    // Calls the case's member pointer on this fixture, then checks the slip it returns.
    expectSlip((this->*GetParam().make)(), GetParam());
}

// Test names come from the name field, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(EachSlip, SlipTextTest, ::testing::ValuesIn(kSlipCases),
                         [](const ::testing::TestParamInfo<SlipCase>& info) { return std::string(info.param.name); });

// Lines as wide as they come: a long Chinese title, a title of 10,000 characters with line breaks, a long shop name
// and pledge. On each roll every line fits the printable width measured in the font the slip is drawn in.
TEST_F(SlipTest, EveryLineFitsThePaperInTheFontItIsDrawnIn) {
    const QString longChinese = QStringLiteral("这是一部片名非常非常长的电影连续剧特别收藏版第一季全集高清修复版本");
    QString huge;
    // Each round adds 长 and W, with a line break in front on every seventh round starting with the
    // first, so the text mixes wide characters, narrow characters and breaks. It grows by 2 or 3
    // characters a round until it reaches at least 10000, and is then cut to exactly 10000.
    for (int i = 0; huge.size() < 10000; ++i) huge += (i % 7 == 0 ? QStringLiteral("\n") : QString()) + u'长' + u'W';
    huge.truncate(10000);
    options::setValue(connection, options::kShopName, QStringLiteral("星光影音租赁中心旗舰店(人民路与解放路交叉口)"));
    addTitle("L1", longChinese);
    addTitle("L2", "x");
    rentals.saveItem(0, walkIn, {kNow.date(), "L1", longChinese, "2"});
    // The huge text goes in as the item's name while its title is only "x", and goes in again as
    // the pledge at confirmation.
    rentals.saveItem(0, walkIn, {kNow.date(), "L2", huge, "2"});
    const qint64 sheet = rentals.confirmNewSheet({"超级用户", walkIn, db::Money::fromInt(20), huge, "", "2"});

    for (SlipPaper paper : {SlipPaper::Roll58, SlipPaper::Roll80}) {
        const rental::Slip slip = *maker.lendingSlip(sheet, {}, "超级用户", paper);
        const QStringList lines = slip.lines();
        // A high-resolution PDF printer is the device the lines are measured on. setUpPage sizes
        // the page for the paper and the line count before the paint rectangle is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        ui::slipprint::setUpPage(printer, paper, lines.size());
        const double printable = printer.pageLayout().paintRectPixels(printer.resolution()).width();
        // The metrics are bound to the printer so that advances come out in printer pixels, the
        // same unit as the printable width.
        const QFontMetricsF metrics(ui::slipprint::slipFont(paper), &printer);
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), printable)
                << rental::paperText(paper).toStdString() << ": " << line.toStdString();
            // Each line must pass twice: by its pixel width in the slip font and by its column
            // count for this paper.
            EXPECT_LE(ui::sliptext::columnsOf(line), rental::slipColumns(paper));
        }
        // The long title is wrapped, not lost; the huge one is cut after a few lines.
        EXPECT_TRUE(QString(slip.body).remove(u'\n').contains(longChinese.left(10)));
        // The huge text wrapped in full would take far more than 40 lines. Fewer lines, plus one
        // line ending in "...", show that it was cut.
        EXPECT_LT(lines.size(), 40);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.endsWith("..."); }));
    }
}

TEST_F(SlipTest, OptionsReadTheirDefaultsWithoutRowsAndKeepWhatWasSavedWithOneAuditEntryAChange) {
    // A file from before the options (copied as it was written) reads the defaults, as a fresh one does.
    QTemporaryDir dir;
    const QString older = dir.path() + QStringLiteral("/older.mdb");
    // The stored data file is copied into a temporary directory, so opening it here leaves the
    // stored file untouched.
    ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(ORVANE_TEST_DATA "/../../db/data/version0.mdb")), older));
    // Owner read and write are set on the copy so that it can be opened even if the copy carries a
    // read-only mode over from its source.
    QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner);
    db::Connection olderFile;
    olderFile.open(older);
    const rental::SlipOptions defaults;
    EXPECT_EQ(rental::readSlipOptions(olderFile), defaults);
    EXPECT_EQ(rental::readSlipOptions(connection), defaults);
    EXPECT_EQ(defaults.printing, rental::SlipPrinting::Never);
    // Reading the defaults writes no option rows.
    EXPECT_EQ(db::integerOf(connection, "select count(*) from TShopOption"), 0);

    const qint64 trailBefore = db::integerOf(connection, "select count(*) from TAuditLog");
    // The shop name holds both kinds of quote, #, *, [, a newline and 10000 more characters, so
    // reading back an equal value proves the text is stored and read unchanged.
    const rental::SlipOptions chosen{QStringLiteral("影音'小店\"#*[\n") + QString(10000, u'店'), SlipPaper::Roll80,
                                     rental::SlipPrinting::Ask};
    rental::saveSlipOptions(connection, chosen);
    EXPECT_EQ(rental::readSlipOptions(connection), chosen);
    // Three entries: one for each of the three fields that differ from the defaults.
    EXPECT_EQ(db::integerOf(connection, "select count(*) from TAuditLog") - trailBefore, 3);
    rental::saveSlipOptions(connection, chosen);  // nothing changed: nothing recorded
    EXPECT_EQ(db::integerOf(connection, "select count(*) from TAuditLog") - trailBefore, 3);

    // A stored text this version does not know reads as the default.
    options::setValue(connection, options::kSlipPaper, QStringLiteral("110毫米"));
    // An unknown paper text reads as Roll58, the default paper.
    EXPECT_EQ(rental::readSlipOptions(connection).paper, SlipPaper::Roll58);
}

TEST_F(SlipTest, AKeptSlipIsReprintedAsItWasMade) {
    const qint64 sheet = walkInSheet("30", {{"K1", 2}}, 1);
    const rental::Slip first = maker.keep(*maker.lendingSlip(sheet, {}, "超级用户", SlipPaper::Roll58));
    // The clock moves a minute on, so the second slip is made later than the first and lastSlip
    // must pick it.
    db::Clock::setFixed(kNow.addSecs(60));
    // One disc at 2 a day lent 1 day ago is returned with 2 received, so the kept slip is a return
    // slip.
    const rental::Slip second = maker.keep(returned(sheet, itemsOf(sheet), {db::Money::fromInt(2), false}));
    ASSERT_NE(first.id, second.id);

    const std::optional<rental::Slip> last = maker.lastSlip(sheet);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, second.id);
    EXPECT_EQ(last->body, second.body);
    EXPECT_EQ(last->kind, QStringLiteral("归还凭条"));
    EXPECT_EQ(last->madeAt, second.madeAt);
    EXPECT_EQ(last->operatorName, second.operatorName);
    // A sheet id with no kept slip gives an empty optional.
    EXPECT_FALSE(maker.lastSlip(sheet + 1));
}

TEST_F(SlipTest, TheDeskReprintsTheSelectedSheetsLastSlipAndItsPdfIsWritten) {
    {
        // A desk without sheets has nothing selected, so pressing print only gives a notice.
        TCdRentBackFm empty;
        messages->expect(mkNotice, QStringLiteral("请先在列表中选择一笔出租业务。"));
        empty.BtnPrintSlip->click();
        messages->verifyDone();
    }
    const qint64 bare = walkInSheet("10", {{"P1", 2}}, 0);
    TCdRentBackFm desk;
    // The desk opens on the only sheet, which has no kept slip yet.
    ASSERT_EQ(desk.Q->field("ID").asInteger(), bare);
    messages->expect(mkNotice, QStringLiteral("此笔业务还没有凭条。"));
    desk.BtnPrintSlip->click();
    messages->verifyDone();

    const rental::Slip kept = maker.keep(*maker.lendingSlip(bare, {}, "超级用户", SlipPaper::Roll58));
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/slip.pdf");
    QString previewed;
    // Runs when the preview opens: it records the title, preloads the name the save dialog will
    // return, writes the PDF and closes.
    dialogs->on("TSlipPreviewFm", [&](QDialog* d) {
        auto* preview = static_cast<TSlipPreviewFm*>(d);
        previewed = preview->windowTitle();
        file_dialog_seam::setNextFileName(pdf);
        preview->BtnPdf->click();
        preview->BtnClose->click();
    });
    desk.BtnPrintSlip->click();
    EXPECT_EQ(dialogs->opened("TSlipPreviewFm"), 1);
    EXPECT_TRUE(previewed.contains(kept.kind));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(file.size(), 1000);
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    // After writing, no .partial file is left beside the PDF.
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".partial")));
}

TEST_F(SlipTest, ASlipThatCannotBeKeptLeavesTheConfirmedSheetStanding) {
    addTitle("F1", "片");
    setPrinting(rental::SlipPrinting::Ask);
    // With TSlip dropped, keeping a slip fails after the sheet is confirmed.
    exec("drop table TSlip");
    // Id 0 opens the form as a new sheet.
    CurrentRentOperationId = 0;
    TCdRentListFm sheet(0);
    sheet.show();
    sheet.BtnAdd->click();
    sheet.SearchId->setText("F1");
    QTest::keyClick(sheet.SearchId, Qt::Key_Return);
    sheet.BtnSave->click();

    QStringList shown;
    // Every message is recorded and answered no. Even with printing set to Ask, the only message
    // shown is the failure notice.
    message_seam::setHandler([&shown](int, const QString& text) {
        shown << text;
        return false;
    });
    sheet.BtnEnter->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("凭条未能生成,业务已完成:")));
    // The sheet stays confirmed: one operation row exists, and no items remain under the new-sheet
    // id 0.
    EXPECT_EQ(count("TRentOperation"), 1);
    EXPECT_EQ(count("TRentList", "where Id_RentOperation=0"), 0);
}

// The counter's road with the question: after the sheet is confirmed and after a member's return, each answered
// "取消", the slip is kept all the same for a reprint.
TEST_F(SlipTest, TheQuestionComesAfterTheActionAndTheSlipIsKeptWhateverTheAnswer) {
    addTitle("G1", "片");
    addMember("M03", "按部数优惠", 10, 10);
    setPrinting(rental::SlipPrinting::Ask);
    // The lambda scopes the first form, so it is gone before the checks run and before a second
    // form opens the same sheet.
    const qint64 sheetId = [&] {
        CurrentRentOperationId = 0;
        TCdRentListFm sheet(0);
        sheet.show();
        sheet.RentPerson->setEditText("会员");
        sheet.PersonId->setText("M03");
        sheet.BtnAdd->click();
        sheet.SearchId->setText("G1");
        QTest::keyClick(sheet.SearchId, Qt::Key_Return);
        sheet.BtnSave->click();
        // The print question is answered no; the slip count below shows it was kept anyway.
        messages->expect(mkConfirm, QString::fromUtf8(rental::kAskPrint), false);
        sheet.BtnEnter->click();
        return scalarInt("select max(ID) from TRentOperation");
    }();
    messages->verifyDone();
    EXPECT_EQ(count("TSlip", "where Kind=\"出租凭条\" and SheetId=" + QString::number(sheetId)), 1);

    CurrentRentOperationId = sheetId;
    TCdRentListFm sheet(sheetId);
    sheet.show();
    // All items are ticked, so the return settles the sheet and BackStatus becomes 是.
    sheet.BtnAllCheck->click();
    messages->expect(mkConfirm, QString::fromUtf8(rental::kAskPrint), false);
    sheet.BtnBack->click();
    messages->verifyDone();
    EXPECT_EQ(count("TSlip", "where Kind=\"归还凭条\" and SheetId=" + QString::number(sheetId)), 1);
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation where ID=" + QString::number(sheetId)), "是");
}

TEST_F(SlipTest, TheRenderedRollIsPaperWideAndAsLongAsItsLines) {
    const QStringList lines = {QStringLiteral("出租凭条"), QString(32, u'-'), QStringLiteral("末行")};
    for (SlipPaper paper : {SlipPaper::Roll58, SlipPaper::Roll80}) {
        // 203 dots per inch. The width must equal the page width in millimetres / 25.4 × 203,
        // within one pixel of rounding.
        const QImage image = ui::slipprint::slipImage(paper, lines, 203);
        EXPECT_NEAR(image.width(), ui::slipprint::pageWidthMm(paper) / 25.4 * 203, 1);
        // Doubling the lines must give a taller image, so the roll's length follows its line
        // count.
        const QImage longer = ui::slipprint::slipImage(paper, lines + lines, 203);
        EXPECT_GT(longer.height(), image.height());
    }
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/roll.pdf");
    ui::slipprint::writePdf(pdf, SlipPaper::Roll58, lines);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
}

}  // namespace
