/*
 * A form for the day's cash-up: the user picks a day and an operator, the form reads DayFigures
 * through journal::CashUp and shows the kinds and deposits grids and the cash block, and offers
 * closing, reopening, an A4 preview, a PDF export and a slip preview. shown_ holds the figures
 * last read; every action works from it, and closing and reopening write, then reread and redraw
 * through showFigures whatever the result. While the day is open the typed opening float and
 * counted cash feed showCashFigures as they change; once closed, the stored closing values replace
 * them and the boxes turn read-only. stale_ puts off rereading after the database file is replaced
 * until the form is next shown.
 */
#include "journal/TCashUpFm.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/FileDialog.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Platform.h"
#include "common/Session.h"
#include "common/ShopOptions.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "ui/EnterKey.h"
#include "ui/GridDelegate.h"
#include "ui/SlipPrint.h"
#include "ui/TSlipPreviewFm.h"

namespace {
// The notices the form gives for bad input and for each refused close or reopen result.
const char* const kBadDayNotice = "对不起,你输入的日期格式不对!";
const char* const kBadAmountNotice = "对不起,金额必须是不小于0的数字!";
const char* const kCountedMissingNotice = "对不起,请输入实点现金!";
const char* const kAlreadyClosedNotice = "该日已经结账!";
const char* const kFutureDayNotice = "对不起,不能为尚未到来的日期结账!";
const char* const kCloseNotAllowedNotice = "对不起,只有超级用户和管理员才能结账!";
const char* const kReopenNotAllowedNotice = "对不起,只有超级用户才能重新开账!";
const char* const kNotClosedNotice = "该日尚未结账!";

// Read-only grids that select whole rows, with no row numbers and the last column stretched to the
// width.
QTableWidget* makeTable(const QString& name, const QStringList& captions, QWidget* parent) {
    auto* table = new QTableWidget(0, int(captions.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Fills a table with rows of texts, striped as every grid of the program; numbers stand to the right.
void fillTable(QTableWidget* table, const QVector<QStringList>& rows, const QList<int>& rightAligned) {
    // Setting the row count first drops rows left from a longer earlier fill; each cell then gets
    // a new item, and the table owns it.
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // The stripe follows the row index, so row 0 takes the even colour.
            item->setBackground(r % 2 == 0 ? ui::kEvenRowColor : ui::kOddRowColor);
            // rightAligned holds column indexes, e.g. {1, 2} for the count and amount of the kinds
            // grid.
            if (rightAligned.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
}

// Right-aligned with a minimum width so the amounts of the cash block line up.
QLabel* figureLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

// Amounts shown without the unit, as every caption or column header in the form carries it.
QString yuanText(db::Money amount) {
    return amount.toString();
}

// Shared by the preview and the PDF export so both lay out the same page.
void setupA4(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}
}  // namespace

TCashUpFm::TCashUpFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TCashUpFm"));
    setWindowTitle(QStringLiteral("当日结账"));

    // Starts on today; the text is only parsed when refresh runs.
    CashDay = new QLineEdit(db::dates::toDateText(db::Clock::today()), this);
    CashDay->setObjectName(QStringLiteral("CashDay"));
    CashDay->setMaximumWidth(120);
    CashOperator = new QComboBox(this);
    CashOperator->setObjectName(QStringLiteral("CashOperator"));
    // Index 0 is always the all-operators entry; refresh and its reading of currentIndex rely on
    // that.
    CashOperator->addItem(QString::fromUtf8(journal::kAllOperators));
    CashOperator->setMinimumWidth(120);
    BtnRefresh = namedButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新"), this, EnterOnFocus::LeftToView);
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("日期:"), this));
    strip->addWidget(CashDay);
    strip->addSpacing(12);
    strip->addWidget(new QLabel(QStringLiteral("经手人:"), this));
    strip->addWidget(CashOperator);
    strip->addWidget(BtnRefresh);
    strip->addStretch(1);

    GridKinds = makeTable(
        QStringLiteral("GridKinds"),
        {QStringLiteral("款项类别"), QStringLiteral("笔数"), QStringLiteral("金额(元)"), QStringLiteral("计入钱箱")},
        this);
    auto* kinds = new QGroupBox(QStringLiteral("钱箱款项:"), this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    kindsLayout->addWidget(GridKinds);

    OpeningFloat = new QLineEdit(QStringLiteral("0"), this);
    OpeningFloat->setObjectName(QStringLiteral("OpeningFloat"));
    CountedCash = new QLineEdit(this);
    CountedCash->setObjectName(QStringLiteral("CountedCash"));
    DrawerTotal = figureLabel(QStringLiteral("DrawerTotal"), this);
    NonCashTotal = figureLabel(QStringLiteral("NonCashTotal"), this);
    ExpectedCash = figureLabel(QStringLiteral("ExpectedCash"), this);
    Difference = figureLabel(QStringLiteral("Difference"), this);
    LabStatus = new QLabel(this);
    LabStatus->setObjectName(QStringLiteral("LabStatus"));
    LabStatus->setWordWrap(true);
    auto* cash = new QGroupBox(QStringLiteral("现金:"), this);
    auto* cashGrid = new QGridLayout(cash);
    // Each call appends a row below the last: caption, the figure's widget, then the unit.
    auto addLine = [this, cashGrid](const QString& caption, QWidget* figure) {
        const int row = cashGrid->rowCount();
        cashGrid->addWidget(new QLabel(caption, this), row, 0);
        cashGrid->addWidget(figure, row, 1);
        cashGrid->addWidget(new QLabel(QStringLiteral("元"), this), row, 2);
    };
    addLine(QStringLiteral("备用金:"), OpeningFloat);
    addLine(QStringLiteral("钱箱款项合计:"), DrawerTotal);
    addLine(QStringLiteral("不涉现金款项:"), NonCashTotal);
    addLine(QStringLiteral("应有现金:"), ExpectedCash);
    addLine(QStringLiteral("实点现金:"), CountedCash);
    addLine(QStringLiteral("差额:"), Difference);
    // The status spans all three columns below the lines, and the stretched empty row after it
    // keeps the lines at the top.
    cashGrid->addWidget(LabStatus, cashGrid->rowCount(), 0, 1, 3);
    cashGrid->setRowStretch(cashGrid->rowCount(), 1);

    GridDeposits = makeTable(
        QStringLiteral("GridDeposits"),
        {QStringLiteral("出租单号"), QStringLiteral("客户"), QStringLiteral("经手人"), QStringLiteral("押金(元)")},
        this);
    DepositsHeld = figureLabel(QStringLiteral("DepositsHeld"), this);
    auto* deposits = new QGroupBox(QStringLiteral("未退押金(应退还客户):"), this);
    auto* depositsLayout = new QVBoxLayout(deposits);
    depositsLayout->addWidget(GridDeposits);
    auto* depositsTotal = new QHBoxLayout;
    depositsTotal->addStretch(1);
    depositsTotal->addWidget(new QLabel(QStringLiteral("未退押金合计:"), this));
    depositsTotal->addWidget(DepositsHeld);
    depositsTotal->addWidget(new QLabel(QStringLiteral("元"), this));
    depositsLayout->addLayout(depositsTotal);

    BtnCloseDay = namedButton(QStringLiteral("BtnCloseDay"), QStringLiteral("结账"), this, EnterOnFocus::LeftToView);
    BtnReopen = namedButton(QStringLiteral("BtnReopen"), QStringLiteral("重新开账"), this, EnterOnFocus::LeftToView);
    BtnPreview = namedButton(QStringLiteral("BtnPreview"), QStringLiteral("打印预览"), this, EnterOnFocus::LeftToView);
    BtnPdf = namedButton(QStringLiteral("BtnPdf"), QStringLiteral("导出PDF"), this, EnterOnFocus::LeftToView);
    BtnSlip = namedButton(QStringLiteral("BtnSlip"), QStringLiteral("凭条打印"), this, EnterOnFocus::LeftToView);
    BtnSlip->setToolTip(QStringLiteral("在凭条打印机的纸上打印(纸张见“凭条设置”)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnCloseDay, BtnReopen, BtnPreview, BtnPdf, BtnSlip}) buttons->addWidget(b);

    auto* middle = new QHBoxLayout;
    middle->addWidget(kinds, 3);
    middle->addWidget(cash, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(middle, 2);
    layout->addWidget(deposits, 2);
    layout->addLayout(buttons);

    // Nothing can be acted on until a refresh has put figures in shown_; showFigures enables these
    // buttons.
    BtnCloseDay->setEnabled(false);
    BtnReopen->setEnabled(false);
    BtnPreview->setEnabled(false);
    BtnPdf->setEnabled(false);
    BtnSlip->setEnabled(false);

    connectGuarded(BtnRefresh, &QPushButton::clicked, this, [this] { refresh(); });
    connectGuarded(BtnCloseDay, &QPushButton::clicked, this, [this] { closeDay(); });
    connectGuarded(BtnReopen, &QPushButton::clicked, this, [this] { reopenDay(); });
    connectGuarded(BtnPreview, &QPushButton::clicked, this, [this] { printPreview(); });
    connectGuarded(BtnPdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    connectGuarded(BtnSlip, &QPushButton::clicked, this, [this] { slipPreview(); });
    // Typing in either amount box recomputes expected cash and difference without rereading the
    // database.
    connectGuarded(OpeningFloat, &QLineEdit::textChanged, this, [this] { showCashFigures(); });
    connectGuarded(CountedCash, &QLineEdit::textChanged, this, [this] { showCashFigures(); });
    // Choosing an operator rereads at once; a changed date is only read through the refresh
    // button.
    connectGuarded(CashOperator, &QComboBox::activated, this, [this] { refresh(); });
}

// Rereads only when a database replacement happened while the form was hidden, so a hidden form
// does not query after each replacement.
void TCashUpFm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!stale_) return;
    stale_ = false;
    guarded([this] { refresh(); });
}

// After a replacement the figures shown belong to the old file: shown_ is dropped so every action
// returns early, and a visible form rereads at once while a hidden one waits for showEvent.
void TCashUpFm::reloadAfterCopy(bool replaced) {
    if (!replaced) return;  // a backup leaves the file as it was
    shown_.reset();
    stale_ = true;
    if (isVisible()) {
        stale_ = false;
        refresh();
    }
}

void TCashUpFm::refresh() {
    // The typed date is parsed and written back in the standard date text, so the box shows the
    // day actually read.
    const std::optional<QDateTime> typed = db::dates::parse(CashDay->text().trimmed());
    if (!typed) refuse(QString::fromUtf8(kBadDayNotice), CashDay);
    const QDate day = typed->date();
    CashDay->setText(db::dates::toDateText(day));
    // The first choice is every operator together.
    const QString chosen = CashOperator->currentIndex() > 0 ? CashOperator->currentText() : QString();
    db::Connection& connection = db::Connection::shared();
    // The list is rebuilt for each day because it includes anyone with an entry on that day.
    const QStringList names = journal::CashUp::operatorsOf(connection, day);
    CashOperator->clear();
    CashOperator->addItem(QString::fromUtf8(journal::kAllOperators));
    CashOperator->addItems(names);
    // indexOf gives -1 for a name missing from the new list, so the index falls to 0, all
    // operators; a name at position 2 of names gives index 3, past the all-operators entry.
    const int index = chosen.isEmpty() ? 0 : int(names.indexOf(chosen)) + 1;
    CashOperator->setCurrentIndex(index);
    // Reads for the chosen name only when it survived in the list; otherwise for all operators,
    // matching the chooser.
    shown_ = journal::CashUp(connection, day, index > 0 ? chosen : QString()).read();
    showFigures();
}

void TCashUpFm::showFigures() {
    // Called only after shown_ has been assigned.
    const journal::DayFigures& f = *shown_;
    QVector<QStringList> kindRows;
    for (const journal::KindTotal& k : f.kinds)
        kindRows << QStringList{k.kind, QString::number(k.entries), yuanText(k.amount),
                                k.movesCash ? QStringLiteral("是") : QStringLiteral("否")};
    // Count and amount columns stand to the right.
    fillTable(GridKinds, kindRows, {1, 2});
    QVector<QStringList> depositRows;
    for (const journal::HeldDeposit& d : f.heldDeposits)
        depositRows << QStringList{QString::number(d.sheetId), d.customer, d.handler, yuanText(d.deposit)};
    fillTable(GridDeposits, depositRows, {0, 3});
    DrawerTotal->setText(yuanText(f.drawerTotal));
    NonCashTotal->setText(yuanText(f.nonCashTotal));
    DepositsHeld->setText(yuanText(f.depositsHeld));

    const bool closed = f.closed();
    if (closed) {
        const journal::Closing& c = *f.closing;
        // A closed day shows the float and count stored with its closing, not what was typed.
        OpeningFloat->setText(yuanText(c.openingFloat));
        CountedCash->setText(yuanText(c.counted));
        QString status = QStringLiteral("已结账: %1 于 %2").arg(c.closedBy, db::dates::toDisplay(c.closedAt));
        // Entries booked on the day after it was closed show here; the stored figures stay as counted.
        const db::Money now = f.expectedCash(c.openingFloat);
        // E.g. a closing stored 1550.00 expected; a 30.00 entry booked later makes the current
        // expected 1580.00 and adds the second status line.
        if (now != c.expected)
            status += QStringLiteral("\n结账后钱箱款项有变动,按当前款项应有现金 %1 元").arg(yuanText(now));
        LabStatus->setText(status);
    } else {
        // A day reopened or not yet closed starts from a fresh count.
        if (shownClosed_) {
            // Clears only when the previous display was closed, so typed values survive a refresh
            // of a day that stays open.
            OpeningFloat->setText(QStringLiteral("0"));
            CountedCash->clear();
        }
        LabStatus->setText(QStringLiteral("未结账"));
    }
    // Remembered so the next showFigures can tell a day that just became open.
    shownClosed_ = closed;
    // The boxes are locked while closed, since the stored figures are what they show.
    OpeningFloat->setReadOnly(closed);
    CountedCash->setReadOnly(closed);
    BtnCloseDay->setEnabled(!closed);
    BtnReopen->setEnabled(closed);
    BtnPreview->setEnabled(true);
    BtnPdf->setEnabled(true);
    BtnSlip->setEnabled(true);
    showCashFigures();
}

// No amount for text the money parser rejects or for a negative value, so negative floats or
// counts are refused.
std::optional<db::Money> TCashUpFm::typedAmount(const QLineEdit* box) {
    db::Money amount;
    if (!db::Money::tryParse(box->text(), &amount) || amount < db::Money()) return std::nullopt;
    return amount;
}

void TCashUpFm::showCashFigures() {
    if (!shown_) return;
    const journal::DayFigures& f = *shown_;
    // A closed day shows the stored expected cash and difference, ignoring the boxes.
    if (f.closing) {
        ExpectedCash->setText(yuanText(f.closing->expected));
        Difference->setText(yuanText(f.closing->difference()));
        return;
    }
    const std::optional<db::Money> opening = typedAmount(OpeningFloat);
    const std::optional<db::Money> counted = typedAmount(CountedCash);
    // Expected stays blank without a valid float, and the difference needs both amounts.
    ExpectedCash->setText(opening ? yuanText(f.expectedCash(*opening)) : QString());
    Difference->setText(opening && counted ? yuanText(*counted - f.expectedCash(*opening)) : QString());
}

void TCashUpFm::closeDay() {
    // Nothing happens without figures or on a day already shown as closed.
    if (!shown_ || shown_->closed()) return;
    const std::optional<db::Money> opening = typedAmount(OpeningFloat);
    if (!opening) refuse(QString::fromUtf8(kBadAmountNotice), OpeningFloat);
    // An empty count gets its own notice before the general amount check.
    if (CountedCash->text().trimmed().isEmpty()) refuse(QString::fromUtf8(kCountedMissingNotice), CountedCash);
    const std::optional<db::Money> counted = typedAmount(CountedCash);
    if (!counted) refuse(QString::fromUtf8(kBadAmountNotice), CountedCash);
    const journal::DayFigures& f = *shown_;
    const QString who = f.operatorName.isEmpty() ? QString::fromUtf8(journal::kAllOperators) : f.operatorName;
    // The question shows the expected cash from shown_; close() recomputes it from the journal, so
    // the stored value can differ when entries arrived since the last read.
    if (!MyMessageBox(mkConfirm, QStringLiteral("确定为%1(%2)结账吗?应有现金%3元,实点现金%4元,差额%5元。")
                                     .arg(db::dates::toDateText(f.day), who, yuanText(f.expectedCash(*opening)),
                                          yuanText(*counted), yuanText(*counted - f.expectedCash(*opening)))))
        return;
    // Uses the day and operator of the figures shown, not the boxes, so an edited but unrefreshed
    // date does not change which day is closed.
    const journal::CloseResult result =
        journal::CashUp(db::Connection::shared(), f.day, f.operatorName).close(*opening, *counted);
    // Copied because f refers into shown_, which the next assignment overwrites.
    const QDate day = f.day;
    const QString operatorName = f.operatorName;
    // Rereads whatever the result, so AlreadyClosed shows the closing someone else stored, and a
    // refused close leaves the day shown open.
    shown_ = journal::CashUp(db::Connection::shared(), day, operatorName).read();
    showFigures();
    switch (result) {
        case journal::CloseResult::Closed:
            return;
        case journal::CloseResult::AlreadyClosed:
            MyMessageBox(mkNotice, QString::fromUtf8(kAlreadyClosedNotice));
            return;
        case journal::CloseResult::FutureDay:
            MyMessageBox(mkNotice, QString::fromUtf8(kFutureDayNotice));
            return;
        case journal::CloseResult::NotAllowed:
            MyMessageBox(mkNotice, QString::fromUtf8(kCloseNotAllowedNotice));
            return;
    }
}

void TCashUpFm::reopenDay() {
    if (!shown_ || !shown_->closed()) return;
    const QDate day = shown_->day;
    const QString operatorName = shown_->operatorName;
    // Refused before the question: an administrator is not asked for nothing.
    if (CurrentAuthority != kSuperUser) refuse(QString::fromUtf8(kReopenNotAllowedNotice));
    // Cancel is the default button, so pressing Enter does not void the stored closing.
    if (!MyMessageBox(mkConfirm, QStringLiteral("确定重新开账吗?已存的结账数字将作废,需重新清点结账。"),
                      DefaultButton::Cancel))
        return;
    // reopen() checks the authority again and finds the open closing inside its own transaction.
    const journal::ReopenResult result = journal::CashUp(db::Connection::shared(), day, operatorName).reopen();
    // Rereading shows the day open, and since shownClosed_ is still true, showFigures resets the
    // float and clears the count.
    shown_ = journal::CashUp(db::Connection::shared(), day, operatorName).read();
    showFigures();
    if (result == journal::ReopenResult::NotAllowed) MyMessageBox(mkNotice, QString::fromUtf8(kReopenNotAllowedNotice));
    if (result == journal::ReopenResult::NotClosed) MyMessageBox(mkNotice, QString::fromUtf8(kNotClosedNotice));
}

// A closed day prints its stored float and count; an open one prints the typed values, an invalid
// float as zero and an invalid count as no count, which blanks the counted and difference lines.
journal::CashUpSheet TCashUpFm::sheet() const {
    journal::CashUpSheet s;
    s.figures = *shown_;
    if (shown_->closing) {
        s.openingFloat = shown_->closing->openingFloat;
        s.counted = shown_->closing->counted;
    } else {
        s.openingFloat = typedAmount(OpeningFloat).value_or(db::Money());
        s.counted = typedAmount(CountedCash);
    }
    s.printedBy = CurrentUserName;
    s.printedAt = db::Clock::now();
    return s;
}

// The document outlives the dialog's run, and paintRequested renders it each time the preview
// repaints.
void TCashUpFm::printPreview() {
    if (!shown_) return;
    QTextDocument document;
    document.setHtml(journal::cashUpHtml(sheet()));
    QPrinter printer(QPrinter::HighResolution);
    setupA4(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("CashUpPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览 - 当日结账"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&document](QPrinter* target) { document.print(target); });
    execModal(&preview);
}

void TCashUpFm::slipPreview() {
    if (!shown_) return;
    // The slip paper comes from the shop options, and its column count sets the width of the
    // lines.
    const ui::SlipPaper paper = ui::paperOf(options::value(db::Connection::shared(), options::kSlipPaper, {}));
    TSlipPreviewFm preview(QStringLiteral("当日结账"), journal::cashUpSlipLines(sheet(), ui::slipColumns(paper)), paper,
                           QStringLiteral("结账凭条%1.pdf").arg(db::dates::toDateText(shown_->day).remove(u'-')), this);
    execModal(&preview);
}

void TCashUpFm::exportPdf() {
    if (!shown_) return;
    // Suggested in the data directory, under the same kind of date-based name.
    const QString suggested =
        dataDir() + QStringLiteral("/结账%1.pdf").arg(db::dates::toDateText(shown_->day).remove(u'-'));
    const QString path =
        askSaveFileName(this, QStringLiteral("导出PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    QTextDocument document;
    document.setHtml(journal::cashUpHtml(sheet()));
    // Written under a temporary name and put in place only when complete, so a failure leaves no half file.
    const QString partial = path + QStringLiteral(".partial");
    // Removes a partial file left by an earlier failed export.
    QFile::remove(partial);
    {
        // Scoped so the printer is gone before the file is checked and renamed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial);
        setupA4(printer);
        document.print(&printer);
    }
    // An empty file counts as a failure; an existing target is removed first because QFile::rename
    // does not overwrite, and on any failure the partial file is removed and an error is thrown.
    if (QFileInfo(partial).size() == 0 || (QFile::exists(path) && !QFile::remove(path)) ||
        !QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw db::Error(QStringLiteral("无法写入文件“%1”。").arg(path));
    }
}

void TCashUpFm::keyPressEvent(QKeyEvent* event) {
    // Enter is handled against this list of buttons before the default key handling.
    if (handleEnterKey(this, event, {BtnRefresh, BtnCloseDay, BtnReopen, BtnPreview, BtnPdf, BtnSlip})) return;
    QWidget::keyPressEvent(event);
}
