// 帮助文档 opens the operator's manual, help/index.html beside the program, in the desktop's browser; a manual that
// is not there, or no browser to show it, is said instead of nothing happening.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "app/TProjectMainFm.h"
#include "common/MyMessageBox.h"
#include "common/Platform.h"
#include "common/Session.h"
#include "support/Fixture.h"

using testing_support::AppTest;

namespace {

class HelpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The desktop opener is replaced by a recorder: it keeps each path it is asked to open and
        // answers with browserAnswers, so no real browser starts.
        shell_seam::setOpener([this](const QString& path) {
            opened.push_back(path);
            return browserAnswers;
        });
        loginAs(QStringLiteral("张三"), kOperator);
        startViews();
    }
    void TearDown() override {
        // The opener is emptied again so that later tests do not see this one's recorder.
        shell_seam::setOpener({});
        AppTest::TearDown();
    }
    void installManual() {
        // The manual goes into help under the program folder, the place manualPath names.
        ASSERT_TRUE(QDir(appDir()).mkpath(QStringLiteral("help")));
        QFile page(manualPath());
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Orvane</body></html>");
    }

    std::vector<QString> opened;
    // False stands for a desktop with no browser that can show the page.
    bool browserAnswers = true;
};

TEST_F(HelpTest, TheManualsIndexBesideTheProgramOpensInTheBrowser) {
    installManual();
    EXPECT_EQ(manualPath(), appDir() + QStringLiteral("/help/index.html"));
    mainWindow->MenuHelpdoc->trigger();
    messages->verifyDone();
    EXPECT_EQ(opened, std::vector<QString>{manualPath()});
}

TEST_F(HelpTest, AMissingManualIsSaidAndNothingIsOpened) {
    // No manual is installed in this test, so the notice names the full path and the opener is
    // never asked.
    messages->expect(mkNotice, QStringLiteral("帮助文档没有安装:找不到文件%1.请重新安装本系统.").arg(manualPath()));
    mainWindow->MenuHelpdoc->trigger();
    messages->verifyDone();
    EXPECT_TRUE(opened.empty());
}

TEST_F(HelpTest, ADesktopWithoutABrowserIsSaid) {
    installManual();
    browserAnswers = false;
    messages->expect(mkNotice, QStringLiteral("无法打开帮助文档%1:系统中没有可以显示网页的浏览器.").arg(manualPath()));
    mainWindow->MenuHelpdoc->trigger();
    messages->verifyDone();
    // The browser is still asked once; only its refusal leads to the notice.
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
