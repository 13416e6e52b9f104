// The slips' options dialog of the settings hub: it shows what is stored (the defaults on a file that never had
// them) and stores what was chosen; "取消" stores nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "db/Connection.h"
#include "rental/Slips.h"
#include "settings/TSlipSettingFm.h"
#include "settings/TcdsetFm.h"
#include "support/Fixture.h"

using testing_support::AppTest;

namespace {

class SlipSettingTest : public AppTest {};

TEST_F(SlipSettingTest, TheHubsButtonOpensTheDialogWhichStoresTheChoiceOnlyOnConfirm) {
    // The hub is built on its own, without the main window, since only its slip button is used.
    TcdsetFm hub;
    // Each case gives the button that closes the dialog, the shop name typed, and the combo
    // indexes picked, with the options expected in storage afterwards.
    const struct {
        const char* button;
        QString shopName;
        int paper;
        int printing;
        rental::SlipOptions stored;
    } cases[] = {
        {"BtnCancel", QStringLiteral("不存的店名"), 2, 2, rental::SlipOptions{}},
        {"BtnEnter", QStringLiteral("影音\"小店'#*["), 1, 1,
         rental::SlipOptions{QStringLiteral("影音\"小店'#*["), rental::SlipPaper::Roll80, rental::SlipPrinting::Ask}},
        {"BtnEnter", QStringLiteral("  "), 2, 2,
         rental::SlipOptions{QString(), rental::SlipPaper::A4, rental::SlipPrinting::Always}},
    };
    // What the next opening must show. It starts as default SlipOptions, since a fresh file holds
    // none, and then follows each case's stored result.
    rental::SlipOptions before;
    // The single handler reads this pointer, so it acts on whichever case the loop is running.
    const auto* current = &cases[0];
    QStringList shownOnOpening;
    dialogs->on("TSlipSettingFm", [&](QDialog* d) {
        auto* dialog = static_cast<TSlipSettingFm*>(d);
        shownOnOpening << dialog->ShopName->text() << dialog->SlipPaper->currentText()
                       << dialog->SlipPrinting->currentText();
        dialog->ShopName->setText(current->shopName);
        dialog->SlipPaper->setCurrentIndex(current->paper);
        dialog->SlipPrinting->setCurrentIndex(current->printing);
        // The closing button is found by object name, so one handler serves both confirm and
        // cancel.
        dialog->findChild<QPushButton*>(current->button)->click();
    });
    for (const auto& c : cases) {
        current = &c;
        shownOnOpening.clear();
        hub.SlipManage->click();
        EXPECT_EQ(shownOnOpening, (QStringList{before.shopName, rental::paperText(before.paper),
                                               rental::printingText(before.printing)}));
        // Cancel leaves the default options. A blank name of two spaces is stored as an empty
        // name. Indexes 1 and 2 map to Roll80/Ask and A4/Always.
        EXPECT_TRUE(rental::readSlipOptions(db::Connection::shared()) == c.stored) << c.button;
        before = c.stored;
    }
    // One handler ran for all three openings.
    EXPECT_EQ(dialogs->opened("TSlipSettingFm"), 3);
}

}  // namespace
