/*
 * Shows the business figures of a period as rows of caption, figure and unit in two group boxes:
 * lending counts on the left and money on the right. A refresh checks the period, opens a progress
 * window and builds one IncomeFigures for the period on the shared connection. It then fills the
 * labels one by one, stepping the progress between them. The rental and title figures are each
 * read once and reused for the profit, so the profit is filled last. A choice in the rule selector
 * is passed on as ruleChosen.
 */
#include "stats/TReportSaleFm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Guard.h"
#include "common/TProgessBarFm.h"
#include "db/Connection.h"
#include "stats/IncomeFigures.h"
#include "stats/ReportRules.h"
#include "ui/EnterKey.h"
#include "ui/ViewData.h"

namespace {
// The pause given to each of the nine progress steps in refresh.
constexpr int kStepPauseMs = 200;
}  // namespace

TReportSaleFm::TReportSaleFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TReportSaleFm"));
    setWindowTitle(QStringLiteral("出租经营情况分析"));

    ReportRules = stats::makeRuleSelector(this);
    StartDate = stats::makeDateBox(QStringLiteral("StartDate"), this);
    EndDate = stats::makeDateBox(QStringLiteral("EndDate"), this);
    BtnRefresh = new QPushButton(QStringLiteral("刷   新"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));

    auto* business = new QGroupBox(QStringLiteral("经营情况:"), this);
    auto* businessGrid = new QGridLayout(business);
    // Each addFigure call appends a row below the last one, so the order of these calls is the
    // order on screen.
    RentCount = addFigure(businessGrid, QStringLiteral("总租借部数:"), QStringLiteral("RentCount"), false,
                          QStringLiteral("部"));
    BackCount = addFigure(businessGrid, QStringLiteral("总返还部数:"), QStringLiteral("BackCount"), false,
                          QStringLiteral("部"));
    RemainCount = addFigure(businessGrid, QStringLiteral("当前库存部数:"), QStringLiteral("RemainCount"), false,
                            QStringLiteral("部"));
    PersonRentCount = addFigure(businessGrid, QStringLiteral("零客户租借部数:"), QStringLiteral("PersonRentCount"),
                                false, QStringLiteral("部"));
    PersonBackCount = addFigure(businessGrid, QStringLiteral("零客户返还部数:"), QStringLiteral("PersonBackCount"),
                                false, QStringLiteral("部"));
    MemberRentCount = addFigure(businessGrid, QStringLiteral("会员租借部数:"), QStringLiteral("MemberRentCount"), false,
                                QStringLiteral("部"));
    MemberBackCount = addFigure(businessGrid, QStringLiteral("会员返还部数:"), QStringLiteral("MemberBackCount"), false,
                                QStringLiteral("部"));
    // The empty fourth column takes the spare width, which keeps the figures next to their
    // captions.
    businessGrid->setColumnStretch(3, 1);

    auto* funds = new QGroupBox(QStringLiteral("资金情况:"), this);
    auto* fundsGrid = new QGridLayout(funds);
    PersonRentMoney = addFigure(fundsGrid, QStringLiteral("零客户已付租金:"), QStringLiteral("PersonRentMoney"), true,
                                QStringLiteral("元"));
    PersonRentnoMoney = addFigure(fundsGrid, QStringLiteral("零客户未付租金:"), QStringLiteral("PersonRentnoMoney"),
                                  true, QStringLiteral("元"));
    PersonMortagageMoney = addFigure(fundsGrid, QStringLiteral("零客户未退押金:"),
                                     QStringLiteral("PersonMortagageMoney"), true, QStringLiteral("元"));
    label40 =
        addFigure(fundsGrid, QStringLiteral("会员已付会费:"), QStringLiteral("label40"), true, QStringLiteral("元"));
    Label35 = addFigure(fundsGrid, QStringLiteral("本期盈亏:"), QStringLiteral("Label35"), true, QStringLiteral("元"));
    // The formula note goes on a new row below the last figure, spanning all four columns.
    auto* note = new QLabel(QStringLiteral("（盈亏=本期租金+会员经费+本期销售-本期购进-本期报废）"), funds);
    note->setWordWrap(true);
    fundsGrid->addWidget(note, fundsGrid->rowCount(), 0, 1, 4);
    fundsGrid->setColumnStretch(3, 1);

    auto* report = new QGroupBox(QStringLiteral("经营明细报表:"), this);
    auto* reportLayout = new QHBoxLayout(report);
    reportLayout->addWidget(business, 1, Qt::AlignTop);
    reportLayout->addWidget(funds, 1, Qt::AlignTop);

    QHBoxLayout* strip = stats::makePeriodStrip(this, ReportRules, StartDate, EndDate, BtnRefresh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(report);
    layout->addStretch(1);

    connectGuarded(BtnRefresh, &QPushButton::clicked, this, [this] { refresh(); });
    connectGuarded(ReportRules, &QComboBox::activated, this, [this](int index) { Q_EMIT ruleChosen(index); });
}

// Puts the caption, figure and unit in columns 0 to 2 of the grid's next row and returns the
// figure for filling. Money figures start as 0.00 and counts start as 0.
QLabel* TReportSaleFm::addFigure(QGridLayout* grid, const QString& caption, const QString& name, bool money,
                                 const QString& unit) {
    const int row = grid->rowCount();
    auto* figure = new QLabel(money ? QStringLiteral("0.00") : QStringLiteral("0"), this);
    figure->setObjectName(name);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figure->setMinimumWidth(90);
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(figure, row, 1);
    grid->addWidget(new QLabel(unit, this), row, 2);
    return figure;
}

void TReportSaleFm::refresh() {
    // A faulty period throws before the progress window exists, so no window is left open.
    const stats::Period period = stats::periodFromBoxes(StartDate, EndDate);
    // Closed however the refresh ends, a database error included.
    auto progress = std::make_unique<TProgessBarFm>();
    progress->show();
    // Lets the progress window paint before the queries below hold up the event loop.
    QApplication::processEvents();
    auto step = [&progress] { progress->step(kStepPauseMs); };
    auto fill = [](QLabel* figure, const QString& text) {
        figure->setText(text);
        stats::markFilled(figure);
    };
    auto count = [&fill](QLabel* figure, qint64 value) { fill(figure, QString::number(value)); };
    auto money = [&fill](QLabel* figure, db::Money value) { fill(figure, value.toString()); };

    // Every figure below comes from this one object and this period.
    const stats::IncomeFigures figures(db::Connection::shared(), period);
    // Read once: the counts, the rent and the profit all take their numbers from it.
    const stats::RentalFigures lent = figures.rentals();
    count(RentCount, lent.counts.rentCount);
    step();
    count(BackCount, lent.counts.backCount);
    step();
    count(MemberRentCount, lent.counts.memberRentCount);
    step();
    count(MemberBackCount, lent.counts.memberBackCount);
    // The person counts come from the counts already read, with no progress step between them.
    count(PersonRentCount, lent.counts.personRentCount());
    count(PersonBackCount, lent.counts.personBackCount());
    step();
    const stats::TitleFigures shelf = figures.titles();
    count(RemainCount, shelf.remainCount);
    step();
    money(PersonRentMoney, lent.rent.walkInPaid);
    step();
    money(PersonRentnoMoney, lent.rent.unpaid);
    step();
    money(PersonMortagageMoney, figures.depositsHeld());
    step();
    money(label40, figures.memberFees());
    step();
    // Needs the rentals and titles read above, so it stays last.
    money(Label35, figures.profitParts(lent, shelf).profit());
}

void TReportSaleFm::keyPressEvent(QKeyEvent* event) {
    if (handleEnterKey(this, event, {BtnRefresh})) return;
    QWidget::keyPressEvent(event);
}

void TReportSaleFm::reloadAfterCopy(bool restored) {
    // This view's queries are closed only when the file was restored.
    if (restored) ui::closeQueriesOf(this);
}
