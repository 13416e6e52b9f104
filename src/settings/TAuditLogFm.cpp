/*
 * Shows the audit trail in the inherited grid and filters it by a date range, an operator and a
 * kind of action. The edit panel holds the filter widgets, and every way of listing (the query
 * button, the two view-menu periods, showLog) ends in listEntries, which reopens the shared query
 * Q with text built from filter(). showLog also refills both choice boxes from the trail, keeping
 * each box's choice when it is still offered.
 */
#include "settings/TAuditLogFm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/Guard.h"
#include "db/Clock.h"
#include "settings/SettingsValues.h"

namespace {
// The first choice of a filter box: every value. Its data is empty, as the filter's "all".
const char* const kAll = "全部";

QDateEdit* dateBox(const QString& name, QWidget* parent) {
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

QComboBox* choiceBox(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumContentsLength(8);
    return box;
}

// Replaces the choices and keeps the one chosen when it is still offered; otherwise all.
void offer(QComboBox* box, const QStringList& values) {
    // The choice is read by its data, not its caption, so the "all" entry with empty data is kept
    // like any other value.
    const QString chosen = box->currentData().toString();
    box->clear();
    box->addItem(QString::fromUtf8(kAll), QString());
    for (const QString& value : values) box->addItem(value, value);
    // If the earlier choice is gone from the new values, findData gives -1 and the box falls back
    // to index 0, the "all" entry.
    const int index = box->findData(chosen);
    box->setCurrentIndex(index < 0 ? 0 : index);
}
}  // namespace

TAuditLogFm::TAuditLogFm(QWidget* parent) : TGridFatherFm(parent) {
    setObjectName(QStringLiteral("TAuditLogFm"));
    setWindowTitle(QStringLiteral("操作日志"));
    GridMain->setColumns(
        {ui::GridColumn(QStringLiteral("时间"), QStringLiteral("OccurTime"), ui::ColumnKind::Text, {}, true, 150),
         ui::GridColumn(QStringLiteral("经手人"), QStringLiteral("Operator"), ui::ColumnKind::Text, {}, true, 100),
         ui::GridColumn(QStringLiteral("操作类别"), QStringLiteral("Kind"), ui::ColumnKind::Text, {}, true, 110),
         ui::GridColumn(QStringLiteral("内容"), QStringLiteral("Detail"), ui::ColumnKind::Text, {}, true, 420)});
    // The trail is appended by the actions themselves and never changed by hand.
    ui::GridOptions options;
    options.sorting = true;
    options.groupPanel = true;
    GridMain->setOptions(options);

    DateFrom = dateBox(QStringLiteral("DateFrom"), PanelEdit);
    DateTo = dateBox(QStringLiteral("DateTo"), PanelEdit);
    OperatorBox = choiceBox(QStringLiteral("OperatorBox"), PanelEdit);
    KindBox = choiceBox(QStringLiteral("KindBox"), PanelEdit);
    BtnQuery = settings::makeButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"), PanelEdit);
    // Until showLog reads the trail, each box offers only "all", so filter() yields empty operator
    // and kind strings.
    offer(OperatorBox, {});
    offer(KindBox, {});

    auto* row = new QHBoxLayout(PanelEdit);
    row->addWidget(new QLabel(QStringLiteral("日期:"), PanelEdit));
    row->addWidget(DateFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), PanelEdit));
    row->addWidget(DateTo);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("经手人:"), PanelEdit));
    row->addWidget(OperatorBox);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("操作类别:"), PanelEdit));
    row->addWidget(KindBox);
    row->addStretch(1);
    row->addWidget(BtnQuery);

    MenuToday = MenuView->addAction(QStringLiteral("显示今天的操作日志"));
    MenuToday->setObjectName(QStringLiteral("MenuToday"));
    MenuMonth = MenuView->addAction(QStringLiteral("显示最近三十天的操作日志"));
    MenuMonth->setObjectName(QStringLiteral("MenuMonth"));

    connectGuarded(BtnQuery, &QPushButton::clicked, this, [this] { listEntries(); });
    connectGuarded(MenuToday, &QAction::triggered, this, [this] { showPeriod(1); });
    connectGuarded(MenuMonth, &QAction::triggered, this, [this] { showPeriod(30); });

    // The default range is 30 days counted with today: from today minus 29 up to today, the same
    // range that showPeriod(30) sets.
    const QDate today = db::Clock::today();
    DateFrom->setDate(today.addDays(-29));
    DateTo->setDate(today);
}

settings::AuditFilter TAuditLogFm::filter() const {
    // An "all" choice gives an empty string here.
    return {DateFrom->date(), DateTo->date(), OperatorBox->currentData().toString(), KindBox->currentData().toString()};
}

void TAuditLogFm::showLog() {
    const settings::AuditTrail trail;
    offer(OperatorBox, trail.operators());
    offer(KindBox, trail.kinds());
    listEntries();
}

void TAuditLogFm::showPeriod(int days) {
    const QDate today = db::Clock::today();
    // The range includes today, so for days = 1 it runs from today to today, and for days = 30 it
    // starts 29 days back.
    DateFrom->setDate(today.addDays(1 - days));
    DateTo->setDate(today);
    listEntries();
}

void TAuditLogFm::listEntries() {
    // Reopening rather than refreshing is needed because the query text changes with every filter.
    Q->reopen(settings::AuditTrail::listText(filter()));
}
