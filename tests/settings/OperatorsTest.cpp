// Operators, their rights rows, the rights window and the password dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/TProjectMainFm.h"
#include "app/TpasswordFm.h"
#include "app/Views.h"
#include "common/Session.h"
#include "settings/SettingsActions.h"
#include "settings/TAddPersonFm.h"
#include "settings/TAuthorityFm.h"
#include "settings/TManagePassFm.h"
#include "settings/TPersonFm.h"
#include "settings/TcdsetFm.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"

using testing_support::AppTest;

namespace {

const QString kSuper = QStringLiteral("超级用户");

class OperatorsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // TAuthorityFm remembers the mode of its last menu opening across instances, as
        // OpeningWithANameKeepsTheModeOfTheLastMenuOpening shows, so each test starts without that
        // remembered mode.
        TAuthorityFm::forgetRememberedMode();
    }

    // An operator with a TPerson row and a rights row.
    void addOperator(const QString& name, const QString& password, int level) {
        exec(QStringLiteral("insert into TPerson (PersonName) values (") + jet::quoted(name) + ")");
        exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (") + jet::quoted(name) +
             ", " + jet::quoted(password) + ", " + QString::number(level) + ")");
    }
    qint64 personId(const QString& name) {
        // No ordering here, so with namesakes which row comes back is left to the database.
        return scalarInt(QStringLiteral("select Id from TPerson where PersonName=") + jet::quoted(name));
    }
    qint64 rightsRows(const QString& name) {
        return count(QStringLiteral("TAuthority"), QStringLiteral("where UserName=") + jet::quoted(name));
    }
    QString passwordOf(const QString& name) {
        return scalarText(QStringLiteral("select Passward from TAuthority where UserName=") + jet::quoted(name));
    }
    qint64 levelOf(const QString& name) {
        return scalarInt(QStringLiteral("select Authority from TAuthority where UserName=") + jet::quoted(name));
    }
    // The login window as the operator uses it; 1 when the name and password are accepted.
    int logIn(const QString& name, const QString& password) {
        TpasswordFm login;
        // A missing name is reported, and the index of -1 then leaves the login with no name
        // picked.
        const int index = login.userlabel->findText(name);
        EXPECT_GE(index, 0) << "not in the login list: " << name.toStdString();
        login.userlabel->setCurrentIndex(index);
        login.paslabel->setText(password);
        login.ButtonYes->click();
        // The result of the login just attempted; 1 when the name and password were accepted.
        return login.loginResult();
    }
    static QStringList listed(QComboBox* box) {
        QStringList names;
        for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
        return names;
    }
};

TEST_F(OperatorsTest, NewOperatorEndToEndThenLogsInWithTheInitialPassword) {
    // Reaches the operator list the way a user does, through the main window and the settings
    // view.
    TProjectMainFm* main = startViews();
    main->CdProjectButton->click();
    views().cdset->PersonManage->click();
    TPersonFm* list = views().person;
    // The list starts empty, so there is nothing to delete.
    EXPECT_FALSE(list->PbtnDel->isEnabled());

    // The handlers are registered in the order the dialogs are expected to open: the add dialog,
    // the rights window it opens, and then the rights window from the menu.
    dialogs->on(QStringLiteral("TAddPersonFm"), [](QDialog* d) {
        auto* fm = static_cast<TAddPersonFm*>(d);
        EXPECT_EQ(fm->windowTitle(), QStringLiteral("新增经手人员记录"));
        EXPECT_TRUE(fm->Label2->isVisible());
        EXPECT_EQ(fm->Label2->text(), QStringLiteral("(新增用户初始密码均为:862)"));
        fm->PersonName->setText(QStringLiteral("张三"));
        // The rights window is opened before Enter, because the add refuses a name that has no
        // rights row.
        fm->AuthorityManage->click();
        fm->EnterButton->click();
    });
    dialogs->on(QStringLiteral("TAuthorityFm"), [](QDialog* d) {
        auto* fm = static_cast<TAuthorityFm*>(d);
        EXPECT_EQ(fm->windowTitle(), QStringLiteral("用户权限"));
        EXPECT_TRUE(fm->isFullMode());
        EXPECT_EQ(fm->PersonCombox->currentText(), QStringLiteral("张三"));
        // The name has no rights row yet, so it shows level 0.
        EXPECT_TRUE(fm->EpCheckBox1->isChecked());
        EXPECT_TRUE(fm->EpCheckBox3->isEnabled());
        // Boxes 1, 2 and 3 stand for levels 0, 1 and 2, as chosenLevel and levelOf show across
        // these tests; checking box 3 clears box 1, so only one level is chosen at a time.
        fm->EpCheckBox3->click();
        EXPECT_FALSE(fm->EpCheckBox1->isChecked());
        fm->BtnOk->click();
    });
    // Then the main menu's "权限管理" shows the new operator with the level just given.
    dialogs->on(QStringLiteral("TAuthorityFm"), [](QDialog* d) {
        auto* fm = static_cast<TAuthorityFm*>(d);
        EXPECT_TRUE(fm->isFullMode());
        EXPECT_EQ(fm->PersonCombox->findText(QStringLiteral("张三")), 0);
        // The super user is never offered in the full-mode list.
        EXPECT_EQ(fm->PersonCombox->findText(QStringLiteral("超级用户")), -1);
        fm->PersonCombox->setCurrentIndex(0);
        EXPECT_EQ(fm->chosenLevel(), 2);
        fm->BtnCancel->click();
    });
    // The whole chain of dialogs runs inside this click, so everything after it sees the stored
    // result.
    list->PBtnNew->click();

    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"张三\"")), 1);
    // The initial password that the hint in the add dialog announces.
    EXPECT_EQ(passwordOf(QStringLiteral("张三")), QStringLiteral("862"));
    EXPECT_EQ(levelOf(QStringLiteral("张三")), 2);
    ASSERT_EQ(list->Qperson->recordCount(), 1);
    EXPECT_EQ(list->Qperson->field(QStringLiteral("PersonName")).asString(), QStringLiteral("张三"));
    // With a row in the list, deleting is allowed again.
    EXPECT_TRUE(list->PbtnDel->isEnabled());
    main->MenuAuthor->trigger();
    EXPECT_EQ(dialogs->opened(QStringLiteral("TAuthorityFm")), 2);

    // The notice expected for the first, wrong login below.
    messages->expect(mkNotice, QStringLiteral("对不起,密码错误,请重新输入!"));
    EXPECT_EQ(logIn(QStringLiteral("张三"), QStringLiteral("123")), 0);
    EXPECT_EQ(logIn(QStringLiteral("张三"), QStringLiteral("862")), 1);
    // A successful login sets the session's user name and level.
    EXPECT_EQ(CurrentUserName, QStringLiteral("张三"));
    EXPECT_EQ(CurrentAuthority, 2);
}

TEST_F(OperatorsTest, OperatorDialogRefusals) {
    // The two notices are expected in this order: first the blank name, then the name without
    // rights.
    messages->expect(mkNotice, QStringLiteral("请输入新增人员的姓名后再进行权限设置!"));
    messages->expect(mkNotice, QStringLiteral("对不起你没有对该操作人员进行权限管理的设置!"));
    // Id 0 opens the dialog in add mode; passing a stored Id opens it in change mode.
    TAddPersonFm dialog(0);
    dialog.show();
    dialog.PersonName->setText(QStringLiteral("   "));
    dialog.AuthorityManage->click();
    EXPECT_EQ(dialogs->opened(QStringLiteral("TAuthorityFm")), 0);
    dialog.PersonName->setText(QStringLiteral("李四"));
    dialog.EnterButton->click();
    // The refused Enter leaves the dialog open; the counts of 1 and 1 are the rows the fresh
    // database already holds.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count(QStringLiteral("TPerson")), 1);
    EXPECT_EQ(count(QStringLiteral("TAuthority")), 1);
}

TEST_F(OperatorsTest, BlanksAroundANewNameAreDropped) {
    // The login trims the picked name, so a name saved with blanks could never find its rights row.
    dialogs->on(QStringLiteral("TAuthorityFm"), [](QDialog* d) {
        auto* fm = static_cast<TAuthorityFm*>(d);
        EXPECT_EQ(fm->PersonCombox->currentText(), QStringLiteral("王五"));
        fm->EpCheckBox2->click();
        fm->BtnOk->click();
    });
    TAddPersonFm dialog(0);
    dialog.show();
    // The name box holds blanks before and after; the rights window above must already show the
    // trimmed 王五.
    dialog.PersonName->setText(QStringLiteral(" 王五  "));
    dialog.AuthorityManage->click();
    dialog.EnterButton->click();
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"王五\"")), 1);
    // The trimmed name finds its rights row, with the initial password and the level 1 set with
    // box 2.
    EXPECT_EQ(logIn(QStringLiteral("王五"), QStringLiteral("862")), 1);
    EXPECT_EQ(CurrentAuthority, 1);
}

TEST_F(OperatorsTest, NameOfAnOperatorWithRightsAddsASecondPersonRow) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 1);
    TAddPersonFm dialog(0);
    dialog.show();
    dialog.PersonName->setText(QStringLiteral("张三"));
    dialog.EnterButton->click();
    // The dialog closes, which shows this add was accepted.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"张三\"")), 2);
}

TEST_F(OperatorsTest, ChangeModeShowsTheNameAndHidesTheHint) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 1);
    // A stored Id opens change mode, filled with that person's name.
    TAddPersonFm dialog(personId(QStringLiteral("张三")));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改经手人员记录"));
    EXPECT_EQ(dialog.PersonName->text(), QStringLiteral("张三"));
    EXPECT_FALSE(dialog.Label2->isVisible());
}

TEST_F(OperatorsTest, RenamedOperatorKeepsPasswordAndLevel) {
    addOperator(QStringLiteral("张三"), QStringLiteral("abc"), 1);
    TPersonFm list;
    dialogs->on(QStringLiteral("TAddPersonFm"), [](QDialog* d) {
        auto* fm = static_cast<TAddPersonFm*>(d);
        fm->PersonName->setText(QStringLiteral("张三丰"));
        fm->EnterButton->click();
    });
    // Change opens the dialog for the current row, 张三, the only one listed.
    list.PBtnmodify->click();
    EXPECT_EQ(list.Qperson->field(QStringLiteral("PersonName")).asString(), QStringLiteral("张三丰"));
    // The rights row moved to the new name, so no row is left under the old one.
    EXPECT_EQ(rightsRows(QStringLiteral("张三")), 0);
    EXPECT_EQ(passwordOf(QStringLiteral("张三丰")), QStringLiteral("abc"));
    EXPECT_EQ(levelOf(QStringLiteral("张三丰")), 1);
    EXPECT_EQ(logIn(QStringLiteral("张三丰"), QStringLiteral("abc")), 1);
    EXPECT_EQ(CurrentAuthority, 1);
}

TEST_F(OperatorsTest, NameChangedInTheGridTakesItsRightsRowAlong) {
    addOperator(QStringLiteral("张三"), QStringLiteral("abc"), 1);
    TPersonFm list;
    ui::GridModel* model = list.dxDBGrid5->model();
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("张四"), Qt::EditRole));
    list.Qperson->post();
    EXPECT_EQ(rightsRows(QStringLiteral("张三")), 0);
    EXPECT_EQ(passwordOf(QStringLiteral("张四")), QStringLiteral("abc"));
    // A change given up leaves the rights where they are.
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("张五"), Qt::EditRole));
    // The edit to 张五 is dropped before it is saved, so 张四 still holds its row.
    list.Qperson->cancel();
    EXPECT_EQ(rightsRows(QStringLiteral("张四")), 1);
}

TEST_F(OperatorsTest, RenamingOneOfTwoNamesakesCopiesTheRightsRow) {
    addOperator(QStringLiteral("张三"), QStringLiteral("abc"), 2);
    // A second person named 张三 without a rights row of its own, so renaming one of them has to
    // leave the name's row for the other.
    exec(QStringLiteral("insert into TPerson (PersonName) values (\"张三\")"));
    TAddPersonFm dialog(personId(QStringLiteral("张三")));
    dialog.show();
    dialog.PersonName->setText(QStringLiteral("张小三"));
    dialog.EnterButton->click();
    // The old row stays for the remaining 张三, and the copy carries the same password and level to
    // 张小三.
    EXPECT_EQ(rightsRows(QStringLiteral("张三")), 1);
    EXPECT_EQ(passwordOf(QStringLiteral("张小三")), QStringLiteral("abc"));
    EXPECT_EQ(levelOf(QStringLiteral("张小三")), 2);
}

TEST_F(OperatorsTest, DeletingAnOperatorTakesItsRightsRows) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    addOperator(QStringLiteral("李四"), QStringLiteral("2"), 1);
    // A second rights row for 张三, so the delete must take both.
    exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (\"张三\", \"x\", 0)"));
    TPersonFm list;
    ASSERT_EQ(list.Qperson->field(QStringLiteral("PersonName")).asString(), QStringLiteral("张三"));
    list.PbtnDel->click();  // no question is asked
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"张三\"")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("张三")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("李四")), 1);
    TpasswordFm login;
    // The login list no longer offers 张三.
    EXPECT_EQ(listed(login.userlabel), (QStringList{kSuper, QStringLiteral("李四")}));
}

TEST_F(OperatorsTest, DeletingDuringAnUnsavedNameChangeTakesTheStoredNamesRights) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    addOperator(QStringLiteral("李四"), QStringLiteral("2"), 1);
    TPersonFm list;
    ui::GridModel* model = list.dxDBGrid5->model();
    // The name of another operator typed over 张三's and not saved.
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("李四"), Qt::EditRole));
    list.PbtnDel->click();
    EXPECT_EQ(count(QStringLiteral("TPerson"), QStringLiteral("where PersonName=\"张三\"")), 0);
    // The delete goes by the stored name: 张三's rights row is gone, while 李四's, the name only
    // typed, survives.
    EXPECT_EQ(rightsRows(QStringLiteral("张三")), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("李四")), 1);
    EXPECT_EQ(list.Qperson->recordCount(), 1);
    // The unsaved edit went with the row, and the list now holds only the stored 李四.
    EXPECT_EQ(list.Qperson->field(QStringLiteral("PersonName")).asString(), QStringLiteral("李四"));
}

TEST_F(OperatorsTest, ChangeOnAnEmptyListOpensANewOperator) {
    TPersonFm list;
    dialogs->on(QStringLiteral("TAddPersonFm"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新增经手人员记录"));
        d->reject();
    });
    // With no row to change, Change opens the dialog in add mode, which the handler checks by its
    // title and then closes.
    list.PBtnmodify->click();
    EXPECT_EQ(dialogs->opened(QStringLiteral("TAddPersonFm")), 1);
}

TEST_F(OperatorsTest, FullModeListsOperatorsAndSetsAnyNamesLevel) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    addOperator(QStringLiteral("李四"), QStringLiteral("2"), 1);
    TAuthorityFm rights;
    EXPECT_TRUE(rights.isFullMode());
    // Only the two operators, in storage order; the super user is left out, and nothing is picked
    // at first, so the level shows 0.
    EXPECT_EQ(listed(rights.PersonCombox), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(rights.PersonCombox->currentText(), QString());
    EXPECT_EQ(rights.chosenLevel(), 0);
    EXPECT_TRUE(rights.PersonCombox->isEnabled());

    struct Case {
        QString name;
        int shown;
    };
    for (const Case& c : {Case{QStringLiteral("李四"), 1}, Case{QStringLiteral("张三"), 2}, Case{kSuper, 0},
                          Case{QStringLiteral("王五"), 0}}) {
        // A typed name shows its stored level; the super user shows 0, and 王五, who has no row,
        // also shows 0.
        rights.PersonCombox->setEditText(c.name);
        EXPECT_EQ(rights.chosenLevel(), c.shown) << c.name.toStdString();
    }

    // A typed name without a rights row gets one with the initial password.
    rights.EpCheckBox2->click();
    rights.BtnOk->click();
    EXPECT_EQ(passwordOf(QStringLiteral("王五")), QStringLiteral("862"));
    EXPECT_EQ(levelOf(QStringLiteral("王五")), 1);

    // A new window, so the choice starts from the list again rather than from the text typed
    // above.
    TAuthorityFm again;
    again.PersonCombox->setCurrentIndex(0);
    EXPECT_EQ(again.PersonCombox->currentText(), QStringLiteral("张三"));
    EXPECT_EQ(again.chosenLevel(), 2);
    again.EpCheckBox1->click();
    again.BtnOk->click();
    EXPECT_EQ(levelOf(QStringLiteral("张三")), 0);
    // The existing row is updated in place: there is still one row, and the password 1 is kept.
    EXPECT_EQ(rightsRows(QStringLiteral("张三")), 1);
    EXPECT_EQ(passwordOf(QStringLiteral("张三")), QStringLiteral("1"));
}

TEST_F(OperatorsTest, CancelInTheRightsWindowSavesNothing) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    TAuthorityFm rights(QStringLiteral("张三"), nullptr);
    EXPECT_EQ(rights.chosenLevel(), 2);
    // The level changed on screen is dropped, because Cancel writes nothing.
    rights.EpCheckBox1->click();
    rights.BtnCancel->click();
    EXPECT_EQ(levelOf(QStringLiteral("张三")), 2);
}

TEST_F(OperatorsTest, OwnAccountModeChangesOnlyTheViewersOwnPassword) {
    // The two operators pile up across rounds, so TAuthority holds 2 rows after the first round
    // (super user plus administrator) and 3 after the second.
    for (int level : {kAdministrator, kOperator}) {
        SCOPED_TRACE(level);
        const QString me = QStringLiteral("操作员%1").arg(level);
        addOperator(me, QStringLiteral("old"), level);
        loginAs(me, level);
        bool seen = false;
        dialogs->on(QStringLiteral("TAuthorityFm"), [&](QDialog* d) {
            auto* fm = static_cast<TAuthorityFm*>(d);
            seen = true;
            EXPECT_FALSE(fm->isFullMode());
            EXPECT_EQ(fm->PersonCombox->currentText(), me);
            // The list is empty and the box disabled; only the viewer's own name can be edited.
            EXPECT_EQ(fm->PersonCombox->count(), 0);
            // The name is fixed: no other operator's (nor the super user's) password can be reached.
            EXPECT_FALSE(fm->PersonCombox->isEnabled());
            EXPECT_EQ(fm->chosenLevel(), level);
            // All three level boxes are disabled, so no one can raise their own level from here.
            for (QCheckBox* box : {fm->EpCheckBox1, fm->EpCheckBox2, fm->EpCheckBox3}) EXPECT_FALSE(box->isEnabled());
            fm->BtnPass->click();
            fm->BtnOk->click();
        });
        dialogs->on(QStringLiteral("TManagePassFm"), [](QDialog* d) {
            auto* fm = static_cast<TManagePassFm*>(d);
            EXPECT_EQ(fm->windowTitle(), QStringLiteral("密码修改:"));
            // The current password is shown masked and cannot be edited.
            EXPECT_EQ(fm->OldPass->text(), QStringLiteral("old"));
            EXPECT_FALSE(fm->OldPass->isEnabled());
            EXPECT_EQ(fm->OldPass->echoMode(), QLineEdit::Password);
            fm->NewPass->setText(QStringLiteral("new"));
            fm->BtnOk->click();
        });
        // The menu's way in, which chooses the mode from the logged-in level.
        showAuthorityWindow(nullptr);
        EXPECT_TRUE(seen);
        EXPECT_EQ(passwordOf(me), QStringLiteral("new"));
        EXPECT_EQ(levelOf(me), level);
        EXPECT_EQ(passwordOf(kSuper), QStringLiteral("123456"));
        EXPECT_EQ(count(QStringLiteral("TAuthority")), level == kAdministrator ? 2 : 3);
    }
}

TEST_F(OperatorsTest, OpeningWithANameKeepsTheModeOfTheLastMenuOpening) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    loginAs(QStringLiteral("张三"), kOperator);
    { TAuthorityFm fromMenu; }
    TAuthorityFm withName(kSuper, nullptr);
    EXPECT_FALSE(withName.isFullMode());
    // The super user's name that was passed in is ignored, and the window shows the viewer's own
    // name instead.
    EXPECT_EQ(withName.PersonCombox->currentText(), QStringLiteral("张三"));
    EXPECT_FALSE(withName.PersonCombox->isEnabled());
}

TEST_F(OperatorsTest, PasswordIsStoredExactlyAsTyped) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    // Blanks and an empty text are stored unchanged; the login with an empty password below then
    // succeeds.
    for (const QString& typed : {QStringLiteral(" a B "), QString()}) {
        TManagePassFm dialog(QStringLiteral("张三"));
        dialog.NewPass->setText(typed);
        dialog.BtnOk->click();
        EXPECT_EQ(passwordOf(QStringLiteral("张三")), typed);
    }
    EXPECT_EQ(logIn(QStringLiteral("张三"), QString()), 1);
    // The super user is reached by typing its name in full mode.
    TAuthorityFm rights;
    rights.PersonCombox->setEditText(kSuper);
    dialogs->on(QStringLiteral("TManagePassFm"), [](QDialog* d) {
        auto* fm = static_cast<TManagePassFm*>(d);
        EXPECT_EQ(fm->OldPass->text(), QStringLiteral("123456"));
        fm->NewPass->setText(QStringLiteral("s3cret"));
        fm->BtnOk->click();
    });
    // The second handler is for the second press of BtnPass and cancels that dialog.
    dialogs->on(QStringLiteral("TManagePassFm"), [](QDialog* d) { static_cast<TManagePassFm*>(d)->reject(); });
    EXPECT_TRUE(rights.LabStatus->text().isEmpty());
    rights.BtnPass->click();
    EXPECT_EQ(passwordOf(kSuper), QStringLiteral("s3cret"));
    // The password dialog closed without a word: the rights window says the password is stored.
    EXPECT_EQ(rights.LabStatus->text(), QStringLiteral("“超级用户”的新密码已保存。"));
    // Cancelled, it says nothing.
    rights.BtnPass->click();
    EXPECT_TRUE(rights.LabStatus->text().isEmpty());
}

TEST_F(OperatorsTest, NoRightsRowIsMadeWithoutAName) {
    addOperator(QStringLiteral("张三"), QStringLiteral("1"), 2);
    const qint64 before = count(QStringLiteral("TAuthority"));
    // The rights window refuses an empty name box.
    TAuthorityFm rights;
    rights.PersonCombox->setEditText(QString());
    messages->expect(mkNotice, QStringLiteral("请选择或输入操作人员的姓名!"));
    // The expected notice is shown, and no rights row is written.
    rights.BtnOk->click();
    // A new password for a name without a rights row would be stored under no name.
    TManagePassFm password(QStringLiteral("无此人"));
    password.NewPass->setText(QStringLiteral("x"));
    messages->expect(mkNotice, QStringLiteral("对不起你没有对该操作人员进行权限管理的设置!"));
    password.BtnOk->click();
    EXPECT_EQ(count(QStringLiteral("TAuthority")), before);
    // No rights row without a name slipped in, whether null or empty.
    EXPECT_EQ(count(QStringLiteral("TAuthority"), QStringLiteral("where UserName is null or UserName=\"\"")), 0);
}

TEST_F(OperatorsTest, TheSuperUserKeepsLevelZero) {
    TAuthorityFm rights;
    rights.PersonCombox->setEditText(kSuper);
    // Box 3 asks for level 2, which is refused for the super user with the expected notice.
    rights.EpCheckBox3->click();
    messages->expect(mkNotice, QStringLiteral("超级用户的权限不能更改!"));
    rights.BtnOk->click();
    EXPECT_EQ(levelOf(kSuper), 0);
    // Level 0, the level the super user already has, is accepted, and the stored level stays 0.
    rights.EpCheckBox1->click();
    rights.BtnOk->click();
    EXPECT_EQ(levelOf(kSuper), 0);
}

}  // namespace
