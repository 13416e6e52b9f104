/*
 * Builds the main window: a left column of seven module buttons, a title strip of two labels, and
 * a dock area showing one view at a time, with the menu bar above. Every way into a module ends in
 * one selectModule call: menu entries click the buttons, four buttons trigger actions, and those
 * actions and the other three buttons call selectModule inside guarded. The module, refusal and
 * start views are handed in through setters and docked later, the start view at the first show.
 * Closing asks the exit reminder held in a static function, and only -1 keeps the window open.
 */
#include "app/TProjectMainFm.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/TAboutFm.h"
#include "common/Controls.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Platform.h"
#include "common/Session.h"
#include "maintenance/MaintenanceActions.h"
#include "settings/SettingsActions.h"
#include "settings/TAuditLogFm.h"
#include "settings/TServerSettingFm.h"
#include "ui/DockArea.h"

namespace {
// A function-local static, so one reminder serves every main window in the process; it stays empty
// until setExitReminder fills it, and closeEvent then skips it.
std::function<int()>& exitReminder() {
    static std::function<int()> reminder;
    return reminder;
}

// The operator's manual in the desktop's browser. Without it the operator would wait for a page that never comes,
// so a missing manual or browser is said.
void openManual() {
    const QString manual = manualPath();
    // Checked before opening, so a missing file and a missing browser get different messages.
    if (!QFileInfo::exists(manual)) {
        MyMessageBox(mkNotice, QStringLiteral("帮助文档没有安装:找不到文件%1.请重新安装本系统.").arg(manual));
        return;
    }
    if (!openWithShell(manual))
        MyMessageBox(mkNotice, QStringLiteral("无法打开帮助文档%1:系统中没有可以显示网页的浏览器.").arg(manual));
}

struct ModuleText {
    const char* title;
    const char* explain;
};

// The title and explanation the strip shows for an allowed module; a value outside the enumerators
// falls through to two empty texts.
ModuleText moduleText(Module module) {
    switch (module) {
        case Module::CdResource:
            return {"光盘资料管理", "管理光盘的购入,销售即报废等"};
        case Module::CdRent:
            return {"光盘出租管理", "管理光盘的出租,归还等."};
        case Module::CdMember:
            return {"会员制度管理", "管理会员的各项优惠制度,定义各种会员所应缴纳的会费,租金,押金."};
        case Module::CdSetting:
            return {"项目设置", "管理光盘出租业务中所需的经手人员,计费周期,影片类型等资料的设置."};
        case Module::CdAwoke:
            return {"到期提醒", "提醒显示光盘出租业务中从出租之日算起,在规定的时间限制中未能归还的光盘列表"};
        case Module::CdReport:
            return {"统计报表", "统计在所定时间范围内的出租情况,经营情况,逾期情况及租借排行榜"};
        case Module::CdCashUp:
            return {"当日结账", "核对一天的钱箱款项与实点现金,列出未退还客户的押金,结账并打印结账单"};
    }
    return {"", ""};
}
}  // namespace

// Catalogue and cash-up need a super user or an administrator; membership, settings and reports
// need the super user alone; rentals and the overdue reminder are open to every authority. For
// example, an administrator choosing CdMember gets false, so selectModule docks the refusal view
// instead.
bool moduleAllowed(Module module, int authority) {
    switch (module) {
        case Module::CdResource:
        case Module::CdCashUp:
            return authority == kSuperUser || authority == kAdministrator;
        case Module::CdMember:
        case Module::CdSetting:
        case Module::CdReport:
            return authority == kSuperUser;
        case Module::CdRent:
        case Module::CdAwoke:
            return true;
    }
    return false;
}

// Replaces any reminder set before; the one held is shared by all main windows.
void TProjectMainFm::setExitReminder(std::function<int()> reminder) {
    exitReminder() = std::move(reminder);
}

TProjectMainFm::TProjectMainFm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("TProjectMainFm"));
    setWindowTitle(
        QStringLiteral("Orvane---光盘出租管理系统(T1.1(BUILD20030827)版)---当前用户\"%1\"").arg(CurrentUserName));
    // Closing does not delete the window, so the pointer createMainWindow returns stays valid
    // after the window closes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralWidget"));
    PanelLeft = new QFrame(central);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelLeft->setFrameShape(QFrame::StyledPanel);
    PanelLeft->setFixedWidth(132);
    auto makeButton = [this](const char* name, const char* caption) {
        QPushButton* button = namedButton(QString::fromLatin1(name), QString::fromUtf8(caption), PanelLeft);
        button->setMinimumHeight(48);
        return button;
    };
    CdResourceButton = makeButton("CdResourceButton", "光盘资料管理");
    CdRentBackButton = makeButton("CdRentBackButton", "光盘出租管理");
    CdMemberButton = makeButton("CdMemberButton", "会员管理");
    CdProjectButton = makeButton("CdProjectButton", "项目设置");
    CdAwokeButton = makeButton("CdAwokeButton", "逾期提醒");
    CdReportButton = makeButton("CdReportButton", "统计数据");
    CdCashUpButton = makeButton("CdCashUpButton", "当日结账");
    auto* left = new QVBoxLayout(PanelLeft);
    for (QPushButton* b : {CdResourceButton, CdRentBackButton, CdMemberButton, CdProjectButton, CdAwokeButton,
                           CdReportButton, CdCashUpButton})
        left->addWidget(b);
    left->addStretch(1);

    auto* strip = new QFrame(central);
    strip->setObjectName(QStringLiteral("PanelTitle"));
    strip->setFrameShape(QFrame::StyledPanel);
    LabTitle = new QLabel(strip);
    LabTitle->setObjectName(QStringLiteral("LabTitle"));
    QFont titleFont = LabTitle->font();
    titleFont.setBold(true);
    // The title is bold at 1.4 times the label's size, e.g. 10 pt becomes 14 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    LabTitle->setFont(titleFont);
    LabExplain = new QLabel(strip);
    LabExplain->setObjectName(QStringLiteral("LabExplain"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    stripLayout->addWidget(LabTitle);
    stripLayout->addSpacing(16);
    stripLayout->addWidget(LabExplain, 1);
    // Tall enough for one line of the enlarged title with the 4-pixel top and bottom margins and 4
    // pixels to spare: a 20-pixel line gives 32.
    strip->setMinimumHeight(LabTitle->fontMetrics().height() + 12);

    PanelMain = new DockArea(QStringLiteral("PanelMain"), central);
    // The palette's white is only painted when the widget fills its background, so both this line
    // and the palette change are needed.
    PanelMain->setAutoFillBackground(true);
    QPalette white = PanelMain->palette();
    white.setColor(QPalette::Window, Qt::white);
    PanelMain->setPalette(white);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(strip);
    right->addWidget(PanelMain, 1);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PanelLeft);
    layout->addLayout(right, 1);
    setCentralWidget(central);

    auto action = [this](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    ActionCdResource = action("ActionCdResource", "光盘资料管理");
    ActionCdRent = action("ActionCdRent", "光盘出租管理");
    ActionCdMember = action("ActionCdMember", "会员管理");
    ActionCdSetting = action("ActionCdSetting", "项目设置");
    MenuBak = action("MenuBak", "备份系统");
    MenuRestore = action("MenuRestore", "恢复系统");
    MenuExit = action("MenuExit", "退出");
    MenuCdResourc = action("MenuCdResourc", "光盘资料管理");
    MenuCdRent = action("MenuCdRent", "光盘出租管理");
    MenuMember = action("MenuMember", "会员管理");
    MenuSetting = action("MenuSetting", "项目设置");
    MenuCall = action("MenuCall", "当前提醒");
    MenuReport = action("MenuReport", "统计数据");
    MenuCashUp = action("MenuCashUp", "当日结账");
    MenuInitial = action("MenuInitial", "系统初始化");
    MenuAuthor = action("MenuAuthor", "权限管理");
    MenuAuditLog = action("MenuAuditLog", "操作日志");
    MenuServer = action("MenuServer", "数据库服务器设置");
    MenuHelpdoc = action("MenuHelpdoc", "帮助文档");
    MenuAbout = action("MenuAbout", "关于软件");
    MenuAcess = action("MenuAcess", "访问网站");

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(MenuBak);
    file->addAction(MenuRestore);
    file->addSeparator();
    file->addAction(MenuExit);
    QMenu* modules = menuBar()->addMenu(QStringLiteral("功能选择(&M)"));
    for (QAction* a : {MenuCdResourc, MenuCdRent, MenuMember, MenuSetting, MenuCall, MenuReport, MenuCashUp})
        modules->addAction(a);
    QMenu* maintain = menuBar()->addMenu(QStringLiteral("维护与设置(&T)"));
    maintain->addAction(MenuInitial);
    maintain->addSeparator();
    maintain->addAction(MenuAuthor);
    maintain->addAction(MenuAuditLog);
    maintain->addSeparator();
    maintain->addAction(MenuServer);
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(MenuHelpdoc);
    help->addAction(MenuAbout);
    help->addSeparator();
    help->addAction(MenuAcess);
    // F10 opens the menu bar as on other desktops' programs; Alt with a menu's letter opens that menu.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("MenuKey"));
    connect(menuKey, &QShortcut::activated, this, [this] {
        // Opens the first menu, the file menu, and only when the bar has any menu at all.
        if (!menuBar()->actions().isEmpty()) menuBar()->setActiveAction(menuBar()->actions().first());
    });

    // Returns a slot that calls selectModule inside guarded, so each button or action gets its own
    // handler bound to one module.
    auto onModule = [this](Module m) { return [this, m] { guarded([this, m] { selectModule(m); }); }; };
    connect(ActionCdResource, &QAction::triggered, this, onModule(Module::CdResource));
    connect(ActionCdRent, &QAction::triggered, this, onModule(Module::CdRent));
    connect(ActionCdMember, &QAction::triggered, this, onModule(Module::CdMember));
    connect(ActionCdSetting, &QAction::triggered, this, onModule(Module::CdSetting));
    // Four buttons pass through their actions, so a click on the button and a trigger of the
    // action reach selectModule by the same path.
    connect(CdResourceButton, &QPushButton::clicked, ActionCdResource, &QAction::trigger);
    connect(CdRentBackButton, &QPushButton::clicked, ActionCdRent, &QAction::trigger);
    connect(CdMemberButton, &QPushButton::clicked, ActionCdMember, &QAction::trigger);
    connect(CdProjectButton, &QPushButton::clicked, ActionCdSetting, &QAction::trigger);
    connect(CdAwokeButton, &QPushButton::clicked, this, onModule(Module::CdAwoke));
    connect(CdReportButton, &QPushButton::clicked, this, onModule(Module::CdReport));
    connect(CdCashUpButton, &QPushButton::clicked, this, onModule(Module::CdCashUp));
    // Each menu entry clicks its button: MenuCdRent clicks CdRentBackButton, which triggers
    // ActionCdRent, which calls selectModule for CdRent; the overdue, report and cash-up entries
    // reach it one step shorter, through their buttons.
    connect(MenuCdResourc, &QAction::triggered, CdResourceButton, &QPushButton::click);
    connect(MenuCdRent, &QAction::triggered, CdRentBackButton, &QPushButton::click);
    connect(MenuMember, &QAction::triggered, CdMemberButton, &QPushButton::click);
    connect(MenuSetting, &QAction::triggered, CdProjectButton, &QPushButton::click);
    connect(MenuCall, &QAction::triggered, CdAwokeButton, &QPushButton::click);
    connect(MenuReport, &QAction::triggered, CdReportButton, &QPushButton::click);
    connect(MenuCashUp, &QAction::triggered, CdCashUpButton, &QPushButton::click);

    // Goes through closeEvent, so leaving by the menu meets the exit reminder just as the window's
    // close button does.
    connect(MenuExit, &QAction::triggered, this, &QWidget::close);
    connect(MenuBak, &QAction::triggered, this, [this] { guarded([this] { showBackupDialog(this, false); }); });
    connect(MenuRestore, &QAction::triggered, this, [this] { guarded([this] { showBackupDialog(this, true); }); });
    connect(MenuInitial, &QAction::triggered, this, [this] { guarded([this] { showInitialisationDialog(this); }); });
    connect(MenuAuthor, &QAction::triggered, this, [this] { guarded([this] { showAuthorityWindow(this); }); });
    connect(MenuAuditLog, &QAction::triggered, this, [this] { guarded([this] { showAuditLog(); }); });
    connect(MenuServer, &QAction::triggered, this, [this] { guarded([this] { showServerSetting(); }); });
    connect(MenuHelpdoc, &QAction::triggered, this, [] { guarded([] { openManual(); }); });
    connect(MenuAbout, &QAction::triggered, this, [this] {
        guarded([this] {
            TAboutFm about(this);
            execModal(&about);
        });
    });
    connect(MenuAcess, &QAction::triggered, this, [] { openWithShell(QString::fromLatin1(kMaintainerSite)); });
}

void TProjectMainFm::dockView(QWidget* view) {
    PanelMain->dock(view);
}

// Indexed by the enumerator's integer value; selectModule docks nothing for a module whose view
// was never set but still sets its titles.
void TProjectMainFm::setModuleView(Module module, QWidget* view) {
    moduleViews_[int(module)] = view;
}

void TProjectMainFm::setRefusalView(QWidget* view) {
    refusalView_ = view;
}

// Only kept here; showEvent docks it at the window's first show.
void TProjectMainFm::setStartView(QWidget* view) {
    startView_ = view;
}

void TProjectMainFm::selectModule(Module module) {
    if (!moduleAllowed(module, CurrentAuthority)) {
        // A missing refusal view leaves the current view in place; either way the function returns
        // before the strip gets the module's texts.
        if (refusalView_) dockView(refusalView_);
        // The catalogue's refusal keeps the title strip as it was; the others clear it.
        if (module != Module::CdResource) {
            LabTitle->clear();
            LabExplain->clear();
        }
        return;
    }
    if (QWidget* view = moduleViews_.value(int(module))) dockView(view);
    const ModuleText text = moduleText(module);
    LabTitle->setText(QString::fromUtf8(text.title));
    LabExplain->setText(QString::fromUtf8(text.explain));
}

void TProjectMainFm::showAuditLog() {
    if (CurrentAuthority != kSuperUser) {
        MyMessageBox(mkNotice, QString::fromUtf8(kSuperUserOnlyText));
        return;
    }
    // Made at its first opening; it lives in the work area like the module views.
    auto* log = PanelMain->findChild<TAuditLogFm*>();
    if (!log) {
        log = new TAuditLogFm();
        PanelMain->adopt(log);
    }
    // The log is read again at each opening, before it is docked.
    log->showLog();
    dockView(log);
    LabTitle->setText(QStringLiteral("操作日志"));
    LabExplain->setText(QStringLiteral("查看删除、取消、人员权限与设置的修改、备份、恢复和初始化等操作的记录."));
}

void TProjectMainFm::showServerSetting() {
    if (CurrentAuthority != kSuperUser) {
        MyMessageBox(mkNotice, QString::fromUtf8(kSuperUserOnlyText));
        return;
    }
    // A modal dialog on the stack, gone once execModal returns.
    TServerSettingFm setting(this);
    execModal(&setting);
}

void TProjectMainFm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent runs on every show, spontaneous ones included; the flag keeps the start view from
    // replacing whatever the operator has docked since the first.
    if (firstShown_) return;
    firstShown_ = true;
    guarded([this] {
        if (startView_) dockView(startView_);
    });
}

void TProjectMainFm::closeEvent(QCloseEvent* event) {
    int answer = 0;
    // With no reminder set, answer stays 0 and the close goes ahead; only -1 keeps the window
    // open, so any other value, 1 included, closes it.
    if (exitReminder()) guarded([&] { answer = exitReminder()(); });
    if (answer == -1) {
        event->ignore();
        return;
    }
    event->accept();
    // Emitted only after the close is accepted; endRunWhenMainWindowCloses connects it to the
    // application's quit.
    Q_EMIT exitConfirmed();
}
