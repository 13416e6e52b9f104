/*
 * Builds the settings hub: a column of eight buttons next to a DockArea. The slip and overdue
 * buttons are connected in the constructor, and each opens its own modal dialog. The six view
 * buttons are connected only in placeViews(), so they do nothing until it has been called. Each of
 * those handlers reads views_ at the time of the click and docks that view in the content area.
 */
#include "settings/TcdsetFm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/Modal.h"
#include "settings/SettingsValues.h"
#include "settings/TSetOverduePolicyFm.h"
#include "settings/TSlipSettingFm.h"
#include "ui/DockArea.h"

TcdsetFm::TcdsetFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TcdsetFm"));
    setWindowTitle(QStringLiteral("系统设置"));
    PersonManage = settings::makeButton(QStringLiteral("PersonManage"), QStringLiteral("经手人员设置"), this);
    typemanage = settings::makeButton(QStringLiteral("typemanage"), QStringLiteral("光盘类型设置"), this);
    Chargemanage = settings::makeButton(QStringLiteral("Chargemanage"), QStringLiteral("资费标准设置"), this);
    MortagageManage = settings::makeButton(QStringLiteral("MortagageManage"), QStringLiteral("默认押金设置"), this);
    TimeManage = settings::makeButton(QStringLiteral("TimeManage"), QStringLiteral("时间限制设置"), this);
    CycleManage = settings::makeButton(QStringLiteral("CycleManage"), QStringLiteral("计费周期设置"), this);
    // The slips' options are a small dialog of their own, not a view of the content area.
    SlipManage = settings::makeButton(QStringLiteral("SlipManage"), QStringLiteral("凭条设置"), this);
    OverdueManage = settings::makeButton(QStringLiteral("OverdueManage"), QStringLiteral("逾期出租设置"), this);
    PanelSetting = new DockArea(QStringLiteral("PanelSetting"), this);
    PanelSetting->setFrameShape(QFrame::StyledPanel);

    auto* column = new QVBoxLayout;
    // Sets the column order. The overdue policy button is placed before the slip button.
    for (QPushButton* button : {PersonManage, typemanage, Chargemanage, MortagageManage, TimeManage, CycleManage,
                                OverdueManage, SlipManage}) {
        button->setMinimumHeight(36);
        button->setMinimumWidth(120);
        column->addWidget(button);
    }
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addWidget(PanelSetting, 1);

    // The dialog saves its own changes, so the result of execModal is not needed here.
    connectGuarded(SlipManage, &QPushButton::clicked, this, [this] {
        TSlipSettingFm dialog(this);
        execModal(&dialog);
    });
    connectGuarded(OverdueManage, &QPushButton::clicked, this, [this] {
        TSetOverduePolicyFm dialog(this);
        execModal(&dialog);
    });
}

void TcdsetFm::placeViews(const SettingViews& views) {
    // Copied so the click handlers can read the views after the caller's struct is gone.
    views_ = views;
    // Every view lives in the content area; the charge standards show there before any button is pressed.
    for (QWidget* view : {views.person, views.cdType, views.mortagage, views.timelimit, views.cycle})
        PanelSetting->adopt(view);
    // Charge is missing from the list above. It is the first view docked, so it is what shows
    // until a button is pressed.
    PanelSetting->dock(views.charge);

    // Each button brings its view to the front of the content area.
    auto bring = [this](QPushButton* button, QWidget* SettingViews::*view) {
        connectGuarded(button, &QPushButton::clicked, this, [this, view] {
            // A view left null is skipped, and the content area keeps what it was showing.
            if (QWidget* w = views_.*view) PanelSetting->dock(w);
        });
    };
    bring(PersonManage, &SettingViews::person);
    bring(typemanage, &SettingViews::cdType);
    bring(Chargemanage, &SettingViews::charge);
    bring(MortagageManage, &SettingViews::mortagage);
    bring(TimeManage, &SettingViews::timelimit);
    bring(CycleManage, &SettingViews::cycle);
}
