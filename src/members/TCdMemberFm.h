#pragma once

#include <QWidget>

#include "db/Query.h"
#include "members/MemberViewState.h"
#include "members/Membership.h"
#include "ui/DataGrid.h"
#include "ui/DbControls.h"

class QLabel;
class QPushButton;
class QTabWidget;

// Members and member schemes: one tab lists the members with their boxes and buttons, the other the schemes they
// pay for. A member's first payment row is written here; renewals go through TMemberKponTollFm.
class TCdMemberFm : public QWidget {
    Q_OBJECT
public:
    explicit TCdMemberFm(QWidget* parent = nullptr);
    // The database file was copied (a backup) or replaced by one (restored): the view shows the file's rows again.
    void reloadAfterCopy(bool restored);
    // Groups of data were cleared: the view shows what is left.
    void showClearedData();

    QTabWidget* PageControl;
    QWidget* TabMember;  // "会员资料管理"
    QWidget* TabSystem;  // "会员制度管理"

    // Members.
    ui::DataGrid* dxDBGrid1;
    ui::DbEdit* MemberName;
    ui::DbEdit* dxDBEdit1;
    ui::DbPickList* SystemType;
    QLabel* OpenDate;
    QLabel* AllowCounts;
    QLabel* RemainCounts;
    QPushButton* BtnAddMember;
    QPushButton* MemberkponToll;
    QPushButton* BtnSaveMember;
    QPushButton* BtnCancelMember;
    QPushButton* EpButton2;
    // Says what was saved where no list shows it at once (a renewal).
    QLabel* LabStatus;

    // Schemes.
    ui::DataGrid* GridMain;
    ui::DbEdit* SystemName;
    ui::DbPickList* SystemTypes;
    ui::DbMoneyEdit* CdSystemPrice;
    ui::DbSpinEdit* CdRewardDays;
    QPushButton* AddSystemBtn;
    QPushButton* SaveSystemBtn;
    QPushButton* CancleSystemBtn;
    QPushButton* RzBitBtn4;

    db::Query* Q;   // schemes
    db::Query* Q2;  // members
    // The view's third dataset, closed: the scheme lookups read through members::Membership. A restore closes it
    // with the view's other queries.
    db::Query* Qtype;

    const members::MemberViewState& state() const { return state_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildMemberPanel();
    QWidget* buildSystemPanel();
    void connectHandlers();

    void onTabChanged(int index);
    void showCurrentMember();
    members::MemberFigures currentMember();
    void onMemberSchemeChosen(const QString& name);
    void showState();

    void addMember();
    void saveMember();
    void cancelMember();
    void deleteMember();
    void renewMember();
    members::MemberEntry typedMember();
    void refuseMember(const members::MemberEntry& member);
    void writeWithMember();

    void addSystem();
    void saveSystem();
    void cancelSystem();
    void deleteSystem();
    members::SchemeEntry typedScheme();
    void refuseScheme(const members::SchemeEntry& scheme, bool mayAsk);
    void checkSystem();

    members::MemberViewState state_;
    bool shownOnce_ = false;
    // The operator closed the missing-fee notice by its close box: this save stores the scheme with fee 0.
    bool zeroFeeAccepted_ = false;
};
