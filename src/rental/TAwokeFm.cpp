/*
 * Shows the items that have been out longer than the time limit, or a red notice when reminders
 * are switched off. The constructor puts a bold, wrapping label above a frame that holds a
 * four-column grid bound to the query Qnotback. Nothing is read until the view is first shown.
 * showEvent then runs buildList once, and buildList takes the reminder switch and the limit from
 * OverdueList. reloadAfterCopy closes the view's queries only when a restore replaced the file.
 */
#include "rental/TAwokeFm.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "rental/OverdueList.h"
#include "ui/DataGrid.h"
#include "ui/ViewData.h"

TAwokeFm::TAwokeFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TAwokeFm"));
    setWindowTitle(QStringLiteral("逾期提醒"));

    LabAwoke = new QLabel(this);
    LabAwoke->setObjectName(QStringLiteral("LabAwoke"));
    QFont bold = LabAwoke->font();
    bold.setBold(true);
    LabAwoke->setFont(bold);
    LabAwoke->setWordWrap(true);

    PanelList = new QFrame(this);
    PanelList->setObjectName(QStringLiteral("PanelList"));
    Qnotback = new db::Query(this, QStringLiteral("Qnotback"));
    dxDBGrid1 = new ui::DataGrid(Qnotback, QStringLiteral("dxDBGrid1"), PanelList);
    dxDBGrid1->setColumns({
        {QStringLiteral("租借日期"), QStringLiteral("OccurDate"), ui::ColumnKind::Date, {}, false, 110},
        {QStringLiteral("碟片编号"), QStringLiteral("CdCountId_TCdResource"), ui::ColumnKind::Text, {}, false, 130},
        {QStringLiteral("碟片名称"), QStringLiteral("CdName_TCdResource"), ui::ColumnKind::Text, {}, false, 300},
        {QStringLiteral("出租价格"), QStringLiteral("RentPrice"), ui::ColumnKind::Currency, {}, false, 100},
    });
    // The title takes what the other columns leave.
    dxDBGrid1->view()->header()->setStretchLastSection(false);
    dxDBGrid1->view()->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    // A click selects the whole row, so a picked overdue item reads as one line of date, number,
    // name and price.
    dxDBGrid1->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* panelLayout = new QVBoxLayout(PanelList);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(dxDBGrid1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabAwoke);
    layout->addWidget(PanelList, 1);
}

void TAwokeFm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Built once a run: docking the view again shows the list as it was then.
    if (shownBefore_) return;
    // The flag is set before buildList runs, so a build that throws inside guarded is not tried
    // again on a later show.
    shownBefore_ = true;
    guarded([this] { buildList(); });
}

void TAwokeFm::buildList() {
    const rental::OverdueList overdue(db::Connection::shared());
    if (!overdue.remindersOn()) {
        QPalette palette = LabAwoke->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        LabAwoke->setPalette(palette);
        LabAwoke->setText(rental::OverdueList::switchedOffNotice());
        // When reminders are off, the grid panel is hidden and only the red notice is left; the
        // query is never opened.
        PanelList->hide();
        return;
    }
    // The panel is shown explicitly because the switched-off branch is the only place that hides
    // it.
    PanelList->show();
    const qint64 limit = overdue.timeLimit();
    LabAwoke->setText(rental::OverdueList::heading(limit));
    // The limit read once here goes into both the heading and the SQL, so the text and the rows
    // use the same number of days.
    Qnotback->reopen(rental::OverdueList::listSql(limit));
}

void TAwokeFm::reloadAfterCopy(bool restored) {
    if (restored) ui::closeQueriesOf(this);
}
