#pragma once

class QWidget;
class TCdResourceFm;
class TCdRentBackFm;
class TCdMemberFm;
class TReportFm;
class TReportSaleFm;
class TReportSortFm;
class TAwokeFm;
class TQueryFm;
class TDenyFm;
class TcdsetFm;
class TPersonFm;
class TcdTypeFm;
class TChargefm;
class TMortagageFm;
class TTimelimitFm;
class TCycleFm;
class TCashUpFm;
class TProjectMainFm;

// The views that live for the whole run, created once after the login in this order.
struct AppViews {
    TProjectMainFm* main = nullptr;
    TCdResourceFm* cdResource = nullptr;
    TCdRentBackFm* cdRentBack = nullptr;
    TCdMemberFm* cdMember = nullptr;
    TReportFm* report = nullptr;
    TReportSaleFm* reportSale = nullptr;
    TReportSortFm* reportSort = nullptr;
    TAwokeFm* awoke = nullptr;
    TQueryFm* query = nullptr;
    TDenyFm* deny = nullptr;
    TcdsetFm* cdset = nullptr;
    TPersonFm* person = nullptr;
    TcdTypeFm* cdType = nullptr;
    TChargefm* charge = nullptr;
    TMortagageFm* mortagage = nullptr;
    TTimelimitFm* timelimit = nullptr;
    TCycleFm* cycle = nullptr;
    TCashUpFm* cashUp = nullptr;
};

AppViews& views();
// Creates the views in order (the sixteen of the counter, then the cash-up); each view's creation handling runs once,
// in that order.
void createViews(TProjectMainFm* main);
// How the views tell each other what happened: each signal connected to the view that must follow.
void connectViews(const AppViews& views);
// On a server: the desk's lists and counters follow the other counters' committed actions within a second.
void followOtherCounters(const AppViews& views);
// Deletes every view and the main window (the end of a run, or of a test).
void destroyViews();
