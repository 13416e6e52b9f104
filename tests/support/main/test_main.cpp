#include <gtest/gtest.h>

#include <QApplication>

#include "app/Startup.h"
#include "common/Platform.h"
#include "support/Fixture.h"

namespace {
// A run against a server that could not be started skips, so that a machine without PostgreSQL still passes.
class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (testing_support::serverWanted() && testing_support::testServer().isEmpty())
            GTEST_SKIP() << "no PostgreSQL test server (install Debian's postgresql); server tests skipped";
    }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    setUpApplication(app);
    setPauseScale(0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ServerEnvironment);
    return RUN_ALL_TESTS();
}
