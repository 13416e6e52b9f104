#include "app/Startup.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QVBoxLayout>
#include <memory>

#include "app/SingleRun.h"
#include "app/TDmFm.h"
#include "app/TPictureFm.h"
#include "app/TProjectMainFm.h"
#include "app/TpasswordFm.h"
#include "app/Views.h"
#include "app/WindowCall.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Platform.h"
#include "common/ServerChoice.h"
#include "common/TProgessBarFm.h"
#include "db/Errors.h"
#include "rental/Rentals.h"

void setUpApplication(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    for (const char* family : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(10);
            app.setFont(font);
            break;
        }
    }
    QApplication::setApplicationName(QStringLiteral("orvane"));
}

TProjectMainFm* createMainWindow(bool withWindows) {
    auto* main = new TProjectMainFm();
    TPictureFm* splash = nullptr;
    if (withWindows) {
        splash = new TPictureFm();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
    }
    createViews(main);
    if (splash) {
        splash->close();
        delete splash;
        QApplication::processEvents();
    }
    return main;
}

void endRunWhenMainWindowCloses(TProjectMainFm* main) {
    // Not left to the last window closing: a window still open somewhere would keep the run and the database going.
    QObject::connect(main, &TProjectMainFm::exitConfirmed, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
}

void bringWindowsToFront() {
    QWidget* main = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<TProjectMainFm*>(window)) main = window;
    // The main window first, then the dialog the operator is in the middle of (the login, a question) over it.
    for (QWidget* window : {main, QApplication::activeModalWidget()}) {
        if (!window) continue;
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    }
}

bool askRetryServer(const QString& reason) {
    QDialog ask;
    ask.setObjectName(QStringLiteral("TServerUnreachableFm"));
    ask.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    auto* text = new QLabel(reason + QStringLiteral("\n\n请检查服务器和网络后重试,或退出程序."), &ask);
    text->setObjectName(QStringLiteral("LabReason"));
    text->setWordWrap(true);
    auto* retry = new QPushButton(QStringLiteral("重试"), &ask);
    retry->setObjectName(QStringLiteral("BtnRetry"));
    retry->setDefault(true);
    auto* leave = new QPushButton(QStringLiteral("退出"), &ask);
    leave->setObjectName(QStringLiteral("BtnExit"));
    QObject::connect(retry, &QPushButton::clicked, &ask, &QDialog::accept);
    QObject::connect(leave, &QPushButton::clicked, &ask, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(retry);
    buttons->addWidget(leave);
    auto* layout = new QVBoxLayout(&ask);
    layout->addWidget(text);
    layout->addLayout(buttons);
    return execModal(&ask) == QDialog::Accepted;
}

bool reachServer(TDmFm& dataModule) {
    QString reason = dataModule.serverFailure();
    while (!reason.isEmpty()) {
        if (!askRetryServer(reason)) return false;
        try {
            dataModule.reopen();
            reason.clear();
        } catch (const db::Error& error) {
            reason = error.message();
        }
    }
    return true;
}

int runSession(QApplication& app) {
    // Counters sharing a server each run a program of their own; one file is served by one program at a time.
    const bool onServer = server_choice::load().has_value();
    std::unique_ptr<SingleRun> run;
    std::unique_ptr<WindowCall> calls;
    if (!onServer) {
        run = std::make_unique<SingleRun>(databasePath());
        if (!run->acquire()) {
            // The running copy's window comes forward instead; only when it cannot be reached is the operator told.
            if (WindowCall::askToRaise(databasePath())) return 0;
            MyMessageBox(mkNotice, QStringLiteral("数据库%1正在被另一个已经运行的本系统使用,不能再启动一次!"
                                                  "请使用已经打开的窗口.")
                                       .arg(databasePath()));
            return 1;
        }
        calls = std::make_unique<WindowCall>(databasePath());
        calls->listen(bringWindowsToFront);
        // Copies that a run killed in the middle left beside the database; nobody else writes there now.
        removeLeftoverPartials(QFileInfo(databasePath()).absolutePath());
    }
    TDmFm dataModule;
    if (onServer && !reachServer(dataModule)) return 1;
    if (Login() != 1) return 0;
    // Items a killed run left unconfirmed go back to stock and to their members before anyone can lend.
    guarded([] { rental::Rentals().recoverUnconfirmed(); });
    TProjectMainFm* main = createMainWindow(true);
    endRunWhenMainWindowCloses(main);
    // Without a window manager to honour the request, the window still fills the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    {
        TProgessBarFm progress;
        progress.show();
        progress.repaint();
        for (int i = 0; i < 4; ++i) progress.step(100);
        progress.close();
    }
    const int code = app.exec();
    destroyViews();
    return code;
}

int runOrvane(QApplication& app) {
    setUpApplication(app);
    return runSession(app);
}
