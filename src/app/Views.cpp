#include "app/Views.h"

#include <QApplication>
#include <QTimer>
#include <memory>

#include "app/TDenyFm.h"
#include "app/TProjectMainFm.h"
#include "common/Guard.h"
#include "db/Connection.h"
#include "inventory/TCdResourceFm.h"
#include "inventory/TQueryFm.h"
#include "journal/TCashUpFm.h"
#include "maintenance/MaintenanceActions.h"
#include "members/TCdMemberFm.h"
#include "rental/TAwokeFm.h"
#include "rental/TCdRentBackFm.h"
#include "settings/Initialisation.h"
#include "settings/TChargefm.h"
#include "settings/TCycleFm.h"
#include "settings/TMortagageFm.h"
#include "settings/TPersonFm.h"
#include "settings/TTimelimitFm.h"
#include "settings/TcdTypeFm.h"
#include "settings/TcdsetFm.h"
#include "stats/ReportRules.h"
#include "stats/TReportFm.h"
#include "stats/TReportSaleFm.h"
#include "stats/TReportSortFm.h"
#include "ui/DockArea.h"

AppViews& views() {
    static AppViews all;
    return all;
}

void createViews(TProjectMainFm* main) {
    AppViews& v = views();
    v.main = main;
    DockArea* work = main->PanelMain;
    auto adopt = [work](auto* view) {
        work->adopt(view);
        return view;
    };
    v.cdResource = adopt(new TCdResourceFm());
    v.cdRentBack = adopt(new TCdRentBackFm());
    v.cdMember = adopt(new TCdMemberFm());
    v.report = adopt(new TReportFm());
    v.reportSale = adopt(new TReportSaleFm());
    v.reportSort = adopt(new TReportSortFm());
    v.awoke = adopt(new TAwokeFm());
    v.query = new TQueryFm(main);  // a dialog window of its own
    v.deny = adopt(new TDenyFm());
    v.cdset = adopt(new TcdsetFm());
    v.person = new TPersonFm();
    v.cdType = new TcdTypeFm();
    v.charge = new TChargefm();
    v.mortagage = new TMortagageFm();
    v.timelimit = new TTimelimitFm();
    v.cycle = new TCycleFm();
    v.cdset->placeViews({v.person, v.cdType, v.charge, v.mortagage, v.timelimit, v.cycle});
    v.cashUp = adopt(new TCashUpFm());
    main->setModuleView(Module::CdResource, v.cdResource);
    main->setModuleView(Module::CdRent, v.cdRentBack);
    main->setModuleView(Module::CdMember, v.cdMember);
    main->setModuleView(Module::CdSetting, v.cdset);
    main->setModuleView(Module::CdAwoke, v.awoke);
    main->setModuleView(Module::CdReport, v.report);
    main->setModuleView(Module::CdCashUp, v.cashUp);
    main->setRefusalView(v.deny);
    main->setStartView(v.cdRentBack);
    connectViews(v);
    followOtherCounters(v);
}

void followOtherCounters(const AppViews& v) {
    if (!db::Connection::shared().isServer()) return;
    // Another counter's committed action is told by the server; the desk's lists and counters follow within a
    // second. While a dialog is open over the desk (a sheet, a question) the desk waits for it to close.
    auto* timer = new QTimer(v.main);
    timer->setObjectName(QStringLiteral("OtherCountersTimer"));
    auto pending = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, v.cdRentBack, [desk = v.cdRentBack, pending] {
        guarded([&] {
            if (db::Connection::shared().othersChanged()) *pending = true;
            if (!*pending || QApplication::activeModalWidget()) return;
            *pending = false;
            desk->followOtherCounters();
        });
    });
    timer->start(400);
}

void connectViews(const AppViews& v) {
    // The catalogue offers a new or renamed type at once.
    connectGuarded(v.cdType, &TcdTypeFm::typesChanged, v.cdResource, [c = v.cdResource] { c->reloadTypeChoices(); });
    // The conditional query stands beside the catalogue, not modal: the operator may go on working there.
    connectGuarded(v.cdResource, &TCdResourceFm::conditionalQueryRequested, v.query, [q = v.query] {
        q->show();
        q->raise();
        q->activateWindow();
    });
    connectGuarded(v.query, &TQueryFm::queryChosen, v.cdResource,
                   [c = v.cdResource](const QStringList& lines) { c->showQueryResult(lines); });
    TProjectMainFm::setExitReminder([main = v.main] { return runExitReminder(main); });
    // After a restore every list read before it shows rows of the replaced file: each view reads again when it
    // next opens its lists; the main lists are read at once.
    connectGuarded(&maintenance::Notifier::instance(), &maintenance::Notifier::databaseCopied, v.main,
                   [v](bool restored) {
                       v.cdResource->reloadAfterCopy(restored);
                       v.cdMember->reloadAfterCopy(restored);
                       v.person->reloadAfterCopy(restored);
                       v.cdType->reloadAfterCopy(restored);
                       v.charge->reloadAfterCopy(restored);
                       v.cdRentBack->reloadAfterCopy(restored);
                       v.awoke->reloadAfterCopy(restored);
                       v.report->reloadAfterCopy(restored);
                       v.reportSale->reloadAfterCopy(restored);
                       v.reportSort->reloadAfterCopy(restored);
                       v.query->reloadAfterCopy(restored);
                       v.cashUp->reloadAfterCopy(restored);
                   });
    // After an initialisation the main lists read again with the texts they have; emptied rental records leave
    // the desk's counters at zero.
    connectGuarded(&settings::InitialisationNotifier::instance(), &settings::InitialisationNotifier::dataCleared,
                   v.main, [v](bool rentalsCleared) {
                       v.cdResource->showClearedData();
                       v.cdMember->showClearedData();
                       v.person->showClearedData();
                       v.cdType->showClearedData();
                       v.charge->showClearedData();
                       v.cdRentBack->showClearedData(rentalsCleared);
                       v.cashUp->reloadAfterCopy(true);
                   });
    // A member's remaining days or discs changed at the rental counter: the member list shows the new value. A member
    // being entered or changed there is left alone (re-reading would save it half-typed).
    connectGuarded(v.cdRentBack, &TCdRentBackFm::memberRemainChanged, v.cdMember, [m = v.cdMember] {
        if (m->Q2->state() == db::Query::Browse) m->Q2->refresh();
    });
    // The statistics views switch among themselves in the work area; the analysis takes the details' period.
    auto bringUpRule = [window = v.main, report = v.report, sale = v.reportSale, sort = v.reportSort](int rule) {
        window->dockView(stats::prepareRuleView(stats::ReportRule(rule), report, sale, sort));
    };
    connectGuarded(v.report, &TReportFm::ruleChosen, v.main, bringUpRule);
    connectGuarded(v.reportSale, &TReportSaleFm::ruleChosen, v.main, bringUpRule);
    connectGuarded(v.reportSort, &TReportSortFm::ruleChosen, v.main, bringUpRule);
}

void destroyViews() {
    AppViews& v = views();
    TProjectMainFm::setExitReminder({});  // it asks over the main window
    delete v.main;                        // owns every view through its work area
    v = AppViews();
}
