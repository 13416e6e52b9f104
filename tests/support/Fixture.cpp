/*
 * Stands in for the operator in tests. Scripted seams answer message boxes and modal dialogs. A
 * fresh database is made for each test, either as a file in a temporary folder or as a schema of
 * its own on a PostgreSQL server. A gtest fixture installs all of these with a fixed clock and a
 * logged-in user. AppTest::SetUp builds messages, dialogs and then database. TearDown first
 * destroys any views, then releases database, dialogs and messages, so the seams are removed only
 * after the windows that could raise a box are gone.
 */
#include "support/Fixture.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include "app/Startup.h"
#include "app/TProjectMainFm.h"
#include "app/Views.h"
#include "common/Modal.h"
#include "common/Platform.h"
#include "common/Session.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Schema.h"

namespace testing_support {

MessageScript::MessageScript() {
    // Every box is recorded before it is checked, so shown() lists unexpected boxes too. The
    // lambda's return value is the box's answer, and an unexpected box gets false.
    message_seam::setHandler([this](int kind, const QString& text) {
        shown_.push_back({kind, text});
        if (expected_.empty()) {
            ADD_FAILURE() << "unexpected message (kind " << kind << "): " << text.toStdString();
            return false;
        }
        // Expectations are used strictly front to back. A box shown out of order fails the two
        // EXPECT_EQ checks but still takes the answer of the expectation it consumed.
        const Expected next = expected_.front();
        expected_.pop_front();
        EXPECT_EQ(next.kind, kind) << "for message: " << text.toStdString();
        EXPECT_EQ(next.text.toStdString(), text.toStdString());
        return next.answer;
    });
}

MessageScript::~MessageScript() {
    // The handler captures this, so it is cleared before the object goes away. verifyDone then
    // fails the test once for each expectation that was never met.
    message_seam::setHandler({});
    verifyDone();
}

void MessageScript::expect(int kind, const QString& text, bool answer) {
    expected_.push_back({kind, text, answer});
}

void MessageScript::verifyDone() {
    for (const Expected& e : expected_) ADD_FAILURE() << "expected message not shown: " << e.text.toStdString();
    expected_.clear();
}

DialogScript::DialogScript() {
    modal_seam::setHook([this](QDialog* dialog) {
        const QString name = dialog->objectName();
        ++opened_[name];
        auto found = handlers_.find(name);
        if (found == handlers_.end() || found->second.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << name.toStdString();
            // Rejecting closes the unexpected dialog, so its modal loop ends instead of waiting
            // for input.
            dialog->reject();
            return;
        }
        Handler handler = found->second.front();
        // The last handler for a name is never popped, so it answers every later dialog of that
        // name. With handlers A and B registered, dialogs of that name get A, B, B, B.
        if (found->second.size() > 1) found->second.pop_front();
        handler(dialog);
    });
}

DialogScript::~DialogScript() {
    modal_seam::setHook({});
}

void DialogScript::on(const QString& objectName, Handler handler) {
    handlers_[objectName].push_back(std::move(handler));
}

int DialogScript::opened(const QString& objectName) const {
    auto found = opened_.find(objectName);
    return found == opened_.end() ? 0 : found->second;
}

bool serverWanted() {
    return !qEnvironmentVariableIsEmpty("ORVANE_TEST_SERVER");
}

QString testServer() {
    if (!serverWanted()) return {};
    // The environment variable names a file whose first line is the connection text. An unreadable
    // file gives an empty text, which callers treat as having no server.
    QFile state(qEnvironmentVariable("ORVANE_TEST_SERVER"));
    if (!state.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(state.readLine()).trimmed();
}

FreshDatabase::FreshDatabase() {
    EXPECT_TRUE(dir_.isValid());
    setAppDir(dir_.path());
    setSettingsFile(dir_.path() + QStringLiteral("/settings.ini"));
    const QString server = testServer();
    if (server.isEmpty()) {
        db::writeFreshDatabase(databaseFile());
        db::Connection::shared().open(databaseFile());
        return;
    }
    // Tests of several programs run at once on the one server: each fresh database is a schema of its own.
    static int made = 0;
    // The process id and a per-process counter keep schemas apart. For example, the second
    // database made by process 4120 is t4120_2.
    schema_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    db::Connection admin;
    admin.openServer(server);
    // Dropping first clears a schema of the same name left behind by an earlier run with the same
    // process id.
    admin.execEngine(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
    admin.execEngine(QStringLiteral("CREATE SCHEMA %1").arg(schema_));
    // search_path puts the test schema first, so unqualified table names resolve inside it while
    // public stays reachable.
    connectionText_ = server + QStringLiteral(" options='-c search_path=%1,public'").arg(schema_);
    db::Connection::shared().openServer(connectionText_);
    db::Connection::shared().createServerSchema();
}

FreshDatabase::~FreshDatabase() {
    // The shared connection closes before the schema is dropped through a separate admin
    // connection.
    db::Connection::shared().close();
    if (onServer()) {
        try {
            db::Connection admin;
            admin.openServer(testServer());
            admin.execEngine(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
        } catch (const db::Error& error) {
            ADD_FAILURE() << "dropping the test schema: " << error.message().toStdString();
        }
    }
    setAppDir({});
    setSettingsFile({});
}

// Uses the same connection text or file as the shared connection, so the second connection sees
// the same schema or database.
void FreshDatabase::openAnother(db::Connection& connection) const {
    if (onServer())
        connection.openServer(connectionText_);
    else
        connection.open(databaseFile());
}

QString FreshDatabase::databaseFile() const {
    return dir_.path() + QStringLiteral("/data/discvault.mdb");
}

// Every AppTest reads this instant from db::Clock until TearDown unfixes it.
const QDateTime AppTest::kNow(QDate(2026, 12, 10), QTime(10, 30, 0));

void AppTest::SetUp() {
    // The clock is fixed before the database is built, so any time read during setup is already
    // kNow.
    db::Clock::setFixed(kNow);
    messages = std::make_unique<MessageScript>();
    dialogs = std::make_unique<DialogScript>();
    database = std::make_unique<FreshDatabase>();
    loginAs(QStringLiteral("超级用户"), kSuperUser);
}

void AppTest::TearDown() {
    // mainWindow is set only by startViews. The views are destroyed while the database and the
    // seams still exist.
    if (mainWindow) {
        destroyViews();
        mainWindow = nullptr;
    }
    database.reset();
    dialogs.reset();
    messages.reset();
    db::Clock::setFixed(std::nullopt);
}

void AppTest::loginAs(const QString& name, int authority) {
    CurrentUserName = name;
    CurrentAuthority = authority;
}

TProjectMainFm* AppTest::startViews() {
    mainWindow = createMainWindow(false);
    mainWindow->show();
    // Lets the shown window process its pending events before the test inspects it.
    QApplication::processEvents();
    return mainWindow;
}

void AppTest::exec(const QString& jetText) {
    db::Query q;
    q.execSql(jetText);
}

// Only the first field of the row the query stands on after reopen is read. scalarInt and
// scalarMoney read it the same way.
QString AppTest::scalarText(const QString& jetText) {
    db::Query q;
    q.reopen(jetText);
    return q.field(0).asString();
}

qint64 AppTest::scalarInt(const QString& jetText) {
    db::Query q;
    q.reopen(jetText);
    return q.field(0).asInteger();
}

db::Money AppTest::scalarMoney(const QString& jetText) {
    db::Query q;
    q.reopen(jetText);
    return q.field(0).asMoney();
}

qint64 AppTest::count(const QString& table, const QString& where) {
    // A non-empty where text is appended after a space, so it must include the keyword. For
    // example, count("TCdResource", "where stock>0") runs "select count(*) from TCdResource where
    // stock>0".
    return scalarInt(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : u' ' + where));
}

}  // namespace testing_support
