/*
 * Edits the slip options: the shop name, the paper and when to print. The two arrays fix the order
 * of the combo items, so a combo index is also a position in its array. Loading turns each stored
 * enum into that position, and saving turns the current index back into the enum. The whole
 * options set is then written in one call.
 */
#include "settings/TSlipSettingFm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Guard.h"
#include "db/Connection.h"
#include "rental/Slips.h"
#include "settings/SettingsValues.h"

namespace {
// Item i of SlipPaper is kPapers[i], because the items are added in this order. For example,
// Roll80 is at index 1.
const rental::SlipPaper kPapers[] = {rental::SlipPaper::Roll58, rental::SlipPaper::Roll80, rental::SlipPaper::A4};
const rental::SlipPrinting kPrintings[] = {rental::SlipPrinting::Never, rental::SlipPrinting::Ask,
                                           rental::SlipPrinting::Always};
}  // namespace

TSlipSettingFm::TSlipSettingFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSlipSettingFm"));
    setWindowTitle(QStringLiteral("凭条设置"));
    ShopName = new QLineEdit(this);
    ShopName->setObjectName(QStringLiteral("ShopName"));
    // Caps the name that can be typed at 60 characters.
    ShopName->setMaxLength(60);
    ShopName->setMinimumWidth(220);
    SlipPaper = new QComboBox(this);
    SlipPaper->setObjectName(QStringLiteral("SlipPaper"));
    for (rental::SlipPaper paper : kPapers) SlipPaper->addItem(rental::paperText(paper));
    SlipPrinting = new QComboBox(this);
    SlipPrinting->setObjectName(QStringLiteral("SlipPrinting"));
    for (rental::SlipPrinting printing : kPrintings) SlipPrinting->addItem(rental::printingText(printing));
    BtnEnter = settings::makeButton(QStringLiteral("BtnEnter"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("店名:"), ShopName);
    form->addRow(QStringLiteral("凭条纸张:"), SlipPaper);
    form->addRow(QStringLiteral("打印凭条:"), SlipPrinting);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(settings::buttonRow(BtnEnter, BtnCancel));

    connectGuarded(BtnEnter, &QPushButton::clicked, this, [this] { onEnter(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    guarded([this] {
        const rental::SlipOptions stored = rental::readSlipOptions(db::Connection::shared());
        ShopName->setText(stored.shopName);
        // std::find returns the stored value's position; for example, a stored A4 gives 2. A value
        // missing from the array gives the array's length, 3, which matches no item.
        SlipPaper->setCurrentIndex(
            int(std::find(std::begin(kPapers), std::end(kPapers), stored.paper) - std::begin(kPapers)));
        SlipPrinting->setCurrentIndex(
            int(std::find(std::begin(kPrintings), std::end(kPrintings), stored.printing) - std::begin(kPrintings)));
    });
}

void TSlipSettingFm::onEnter() {
    rental::SlipOptions chosen;
    // Trimmed, so spaces at either end are not stored. A name of only spaces is saved as empty.
    chosen.shopName = ShopName->text().trimmed();
    // A combo with no current item reports -1. std::max turns that into 0, so the first entry of
    // the array is saved.
    chosen.paper = kPapers[std::max(0, SlipPaper->currentIndex())];
    chosen.printing = kPrintings[std::max(0, SlipPrinting->currentIndex())];
    rental::saveSlipOptions(db::Connection::shared(), chosen);
    accept();
}
