// The data folder is data/ beside the program: a folder of its own in the build folder, and for the installed
// program a link to the machine's shared folder, which the messages then name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/Platform.h"

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { setAppDir(program.path()); }
    void TearDown() override { setAppDir({}); }
    QTemporaryDir program;
    QTemporaryDir shared;
};

TEST_F(DataFolderTest, TheFolderBesideTheProgramHoldsTheDatabase) {
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("data")));
    EXPECT_EQ(databasePath(), program.path() + QStringLiteral("/data/discvault.mdb"));
}

TEST_F(DataFolderTest, ALinkedDataFolderIsNamedByWhereItLeads) {
    ASSERT_TRUE(QFile::link(shared.path(), program.path() + QStringLiteral("/data")));
    EXPECT_EQ(dataDir(), QDir(shared.path()).canonicalPath());
    EXPECT_EQ(databasePath(), QDir(shared.path()).canonicalPath() + QStringLiteral("/discvault.mdb"));
}

TEST_F(DataFolderTest, ALinkToAFolderNotYetMadeStaysBesideTheProgram) {
    ASSERT_TRUE(QFile::link(shared.path() + QStringLiteral("/not-made"), program.path() + QStringLiteral("/data")));
    EXPECT_EQ(databasePath(), program.path() + QStringLiteral("/data/discvault.mdb"));
}

}  // namespace
