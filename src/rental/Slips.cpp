/*
 * Builds lending and return slips from the rental tables, stores them in TSlip, reads the latest
 * one back, and reads and saves the slip options. heading loads a sheet's renter, deposit and
 * settled flag. header turns that into the shared top lines; lendingSlip and returnSlip then add
 * item lines and totals laid out at the chosen paper's column width. beforeReturn captures item
 * facts before a return changes them, and returnSlip combines those facts with the settlement
 * afterwards. saveSlipOptions writes only the options that changed, journalling each change in one
 * transaction.
 */
#include "rental/Slips.h"

#include <QSet>

#include "common/Journal.h"
#include "common/ShopOptions.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"
#include "rental/ShopSettings.h"
#include "ui/SlipText.h"

namespace rental {

using namespace ui::sliptext;

namespace {
// A title takes at most this many lines of a slip; a longer one is cut.
constexpr int kTitleLines = 3;
// Like kTitleLines, these cap the wrapped lines given to the other-pledge text and to the shop
// name.
constexpr int kPledgeLines = 3;
constexpr int kShopNameLines = 2;

QString yuan(db::Money amount) {
    return amount.toString() + QStringLiteral("元");
}
QString pieces(qint64 n) {
    return QString::number(n) + QStringLiteral("张");
}

void add(QStringList& lines, const QStringList& more) {
    lines += more;
}

// Every printing choice; readSlipOptions matches the stored text against each one's text.
const SlipPrinting kPrintings[] = {SlipPrinting::Never, SlipPrinting::Ask, SlipPrinting::Always};

// An empty value is shown as "无", so the journal line never reads as a blank change.
QString shownOption(const QString& value) {
    return value.isEmpty() ? QStringLiteral("无") : value;
}
}  // namespace

QString printingText(SlipPrinting printing) {
    switch (printing) {
        case SlipPrinting::Ask:
            return QString::fromUtf8(options::kPrintAsk);
        case SlipPrinting::Always:
            return QString::fromUtf8(options::kPrintAlways);
        case SlipPrinting::Never:
            break;
    }
    // Never, and any value outside the switch, give the Never text.
    return QString::fromUtf8(options::kPrintNever);
}

QString lendingSlipKind() {
    return QStringLiteral("出租凭条");
}

QString returnSlipKind() {
    return QStringLiteral("归还凭条");
}

SlipOptions readSlipOptions(const db::Connection& connection) {
    SlipOptions o;
    o.shopName = options::value(connection, options::kShopName, QString());
    // A stored text this version does not know reads as the default.
    o.paper = ui::paperOf(options::value(connection, options::kSlipPaper, paperText(o.paper)));
    const QString printing = options::value(connection, options::kSlipPrinting, printingText(o.printing));
    // The default is replaced only when the stored text equals one of the three printing texts
    // exactly, so unknown text leaves the default.
    for (SlipPrinting p : kPrintings)
        if (printingText(p) == printing) o.printing = p;
    return o;
}

void saveSlipOptions(db::Connection& connection, const SlipOptions& chosen) {
    db::Transaction action(connection);
    // The options are read inside the transaction, so the before values and the writes that depend
    // on them fall under one commit.
    const SlipOptions before = readSlipOptions(connection);
    auto change = [&connection](const char* name, const QString& was, const QString& now) {
        // An unchanged option is neither written nor journalled.
        if (was == now) return;
        options::setValue(connection, name, now);
        audit::record(connection, QStringLiteral("修改默认设置"),
                      QStringLiteral("%1:%2改为%3").arg(QString::fromUtf8(name), shownOption(was), shownOption(now)));
    };
    change(options::kShopName, before.shopName, chosen.shopName);
    change(options::kSlipPaper, paperText(before.paper), paperText(chosen.paper));
    change(options::kSlipPrinting, printingText(before.printing), printingText(chosen.printing));
    action.commit();
}

SlipMaker::SlipMaker(db::Connection& connection) : connection_(connection) {}

SlipMaker::SlipMaker() : SlipMaker(db::Connection::shared()) {}

SlipMaker::Heading SlipMaker::heading(qint64 sheetId) {
    Heading h;
    // RentPerson = ? in the join condition attaches a member name only on member sheets; a walk-in
    // sheet gets an empty name.
    db::Sql q(connection_,
              "select o.RentPerson, o.PersonId, m.MemberName, o.Deposit, o.OtherMortagage, o.BackStatus "
              "from TRentOperation o left join TMemberResource m on m.PersonId = o.PersonId and o.RentPerson = ? "
              "where o.ID = ?",
              vocab::memberRenter(), sheetId);
    // An unknown sheet id yields a default Heading, which header then treats as a walk-in.
    if (!q.next()) return h;
    h.renterKind = q.text(0);
    h.memberId = q.text(1);
    h.memberName = q.text(2);
    h.deposit = q.money(3);
    h.otherPledge = q.text(4);
    // The sheet counts as settled only when BackStatus equals the vocabulary's "yes" word.
    h.settled = q.text(5) == vocab::yes();
    return h;
}

QStringList SlipMaker::header(const QString& kind, qint64 sheetId, const Heading& h, const QDateTime& at,
                              const QString& operatorName, int width) {
    QStringList lines;
    const QString shop = readSlipOptions(connection_).shopName.trimmed();
    if (!shop.isEmpty())
        for (const QString& line : wrap(shop, width, kShopNameLines)) lines << centred(line, width);
    lines << centred(kind, width) << rule(width);
    add(lines, pair(QStringLiteral("单号:"), QString::number(sheetId), width));
    add(lines, pair(QStringLiteral("时间:"), db::dates::toStored(at), width));
    add(lines, pair(QStringLiteral("经手人:"), operatorName, width));
    if (h.renterKind == vocab::memberRenter()) {
        add(lines, pair(QStringLiteral("会员编号:"), h.memberId, width));
        // A long member name wraps onto at most two lines.
        for (const QString& line : wrap(QStringLiteral("会员姓名: ") + h.memberName, width, 2)) lines << line;
    } else {
        add(lines, pair(QStringLiteral("客户:"), QStringLiteral("散客"), width));
    }
    lines << rule(width);
    return lines;
}

std::optional<Slip> SlipMaker::lendingSlip(qint64 sheetId, const QVector<qint64>& items, const QString& operatorName,
                                           SlipPaper paper) {
    const int width = slipColumns(paper);
    const Heading h = heading(sheetId);
    const bool walkIn = h.renterKind != vocab::memberRenter();
    const qint64 limit = ShopSettings(connection_).timeLimit();
    // An empty items list means every line of the sheet, as for a new sheet. Otherwise only the
    // listed ids count, and ids not on the sheet are simply never matched.
    const QSet<qint64> wanted(items.begin(), items.end());

    QStringList discs;
    int count = 0;
    db::Sql q(connection_,
              "select ID, CdCountId_TCdResource, CdName_TCdResource, RentPrice, OccurDate from TRentList "
              "where Id_RentOperation = ? order by ID",
              sheetId);
    while (q.next()) {
        if (!items.isEmpty() && !wanted.contains(q.integer(0))) continue;
        ++count;
        discs += wrap(q.text(1) + u' ' + q.text(2), width, kTitleLines);
        // The due date is the lending day plus the time limit, for example lent on the 5th with a
        // limit of 3 is due on the 8th. With a limit of 0 or less there is no due text.
        const QString due =
            limit > 0 ? QStringLiteral("应还 ") + db::dates::toDateText(q.date(4).addDays(limit)) : QString();
        // A walk-in line shows the daily rent beside the due date. A member gets a line only when
        // there is a due date.
        if (walkIn)
            add(discs, pair(QStringLiteral("  日租 ") + yuan(q.money(3)), due, width));
        else if (!due.isEmpty())
            add(discs, pair(QString(), due, width));
    }
    // No matching line means no slip, so a continued sheet that lent nothing new gives none.
    if (count == 0) return std::nullopt;

    Slip slip;
    slip.sheetId = sheetId;
    slip.kind = lendingSlipKind();
    slip.madeAt = db::Clock::now();
    slip.operatorName = operatorName;
    QStringList lines = header(slip.kind, sheetId, h, slip.madeAt, operatorName, width);
    lines += discs;
    lines << rule(width);
    add(lines, pair(QStringLiteral("本次出租:"), pieces(count), width));
    // The outstanding count appears only for a continued sheet, where earlier items may still be
    // out.
    if (!items.isEmpty())
        add(lines,
            pair(QStringLiteral("本单未还:"),
                 pieces(db::integerOf(
                     connection_, "select count(*) from TRentList where Back = 0 and Id_RentOperation = ?", sheetId)),
                 width));
    // A member pays no rent and often leaves no deposit: only money that exists is shown.
    if (walkIn || h.deposit != db::Money()) add(lines, pair(QStringLiteral("押金:"), yuan(h.deposit), width));
    // The pledge is tested after plain() and trimming, so markup-only or blank text adds no line,
    // but the stored text is what gets printed.
    if (!plain(h.otherPledge).trimmed().isEmpty())
        lines += wrap(QStringLiteral("其它抵押物: ") + h.otherPledge, width, kPledgeLines);
    lines << rule(width) << centred(QStringLiteral("请按期归还,谢谢惠顾"), width);
    slip.body = lines.join(u'\n');
    return slip;
}

ReturnSlipFacts SlipMaker::beforeReturn(const ReturnPlan& plan) {
    ReturnSlipFacts facts;
    facts.plan = plan;
    QSet<qint64> seen;
    // Repeated ticked ids are read once, and ids not on the plan's sheet are skipped. The days out
    // come from the database's own now().
    for (qint64 id : plan.ticked) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        db::Sql q(connection_,
                  "select CdCountId_TCdResource, CdName_TCdResource, OccurDate, datediff('d', OccurDate, now()), "
                  "RentPrice from TRentList where ID = ? and Id_RentOperation = ?",
                  id, plan.sheetId);
        if (!q.next()) continue;
        facts.items.append(ReturnedItem{id, q.text(0), q.text(1), q.date(2), q.integer(3), q.money(4)});
    }
    return facts;
}

Slip SlipMaker::returnSlip(const ReturnSlipFacts& facts, const Settlement& settlement, const QString& operatorName,
                           SlipPaper paper) {
    const int width = slipColumns(paper);
    const ReturnPlan& plan = facts.plan;
    const Heading h = heading(plan.sheetId);
    Slip slip;
    slip.sheetId = plan.sheetId;
    slip.kind = returnSlipKind();
    slip.madeAt = db::Clock::now();
    slip.operatorName = operatorName;
    QStringList lines = header(slip.kind, plan.sheetId, h, slip.madeAt, operatorName, width);

    for (const ReturnedItem& item : facts.items) {
        lines += wrap(item.number + u' ' + item.name, width, kTitleLines);
        add(lines, pair(QStringLiteral("  出租日 ") + db::dates::toDateText(item.lentOn),
                        QStringLiteral("%1天").arg(item.daysOut), width));
        // For a walk-in, each item also shows its daily price and the rent chargeFor computes for
        // its days out.
        if (plan.walkIn)
            add(lines, pair(QStringLiteral("  日租 ") + yuan(item.pricePerDay),
                            QStringLiteral("租金 ") + yuan(chargeFor(item.pricePerDay, item.daysOut)), width));
    }
    lines << rule(width);
    add(lines, pair(QStringLiteral("本次归还:"), pieces(facts.items.size()), width));
    const db::Money zero;
    if (plan.walkIn) {
        add(lines, pair(QStringLiteral("应收租金:"), yuan(plan.due), width));
        add(lines, pair(QStringLiteral("实收租金:"), yuan(settlement.received), width));
        db::Money fromDeposit;
        db::Money paid;
        // On the final return the deposit, negative counted as zero, covers the rent first. With a
        // deposit of 50 and 30 received: 30 from the deposit, 0 paid, 20 back. With 80 received:
        // 50 from the deposit, 30 paid, 0 back.
        if (plan.final) {
            // The deposit pays the rent as far as it goes; the customer pays the rest or gets the rest back.
            const db::Money held = plan.deposit > zero ? plan.deposit : zero;
            fromDeposit = settlement.received < held ? settlement.received : held;
            paid = settlement.received - fromDeposit;
        } else if (settlement.fromDeposit) {
            fromDeposit = settlement.received;
        } else {
            paid = settlement.received;
        }
        add(lines, pair(QStringLiteral("从押金扣除:"), yuan(fromDeposit), width));
        add(lines, pair(QStringLiteral("客户付款:"), yuan(paid), width));
        if (plan.final) {
            const db::Money held = plan.deposit > zero ? plan.deposit : zero;
            add(lines, pair(QStringLiteral("找补(退还押金):"), yuan(held - fromDeposit), width));
        } else {
            // This deposit is read when the slip is made, after the return committed, so it
            // already reflects that return.
            add(lines, pair(QStringLiteral("剩余押金:"), yuan(h.deposit), width));
        }
    } else if (h.deposit != zero) {
        add(lines, pair(h.settled ? QStringLiteral("退还押金:") : QStringLiteral("押金:"), yuan(h.deposit), width));
    }
    // A settled sheet prints a closing line in place of the count of items still out.
    if (h.settled) {
        lines << centred(QStringLiteral("本单已结清"), width);
    } else {
        add(lines, pair(QStringLiteral("本单未还:"),
                        pieces(db::integerOf(connection_,
                                             "select count(*) from TRentList where Back = 0 and Id_RentOperation = ?",
                                             plan.sheetId)),
                        width));
    }
    lines << rule(width) << centred(QStringLiteral("谢谢惠顾"), width);
    slip.body = lines.join(u'\n');
    return slip;
}

Slip SlipMaker::keep(Slip slip) {
    db::run(connection_, "insert into TSlip (SheetId, Kind, MadeAt, Operator, Body) values (?, ?, ?, ?, ?)",
            slip.sheetId, slip.kind, slip.madeAt, slip.operatorName, slip.body);
    // The slip comes in by value; the copy returned carries the new row's id for the caller.
    slip.id = connection_.lastInsertRowId();
    return slip;
}

std::optional<Slip> SlipMaker::lastSlip(qint64 sheetId) {
    db::Sql q(connection_,
              "select Id, SheetId, Kind, MadeAt, Operator, Body from TSlip where SheetId = ? order by Id desc limit 1",
              sheetId);
    if (!q.next()) return std::nullopt;
    Slip slip;
    slip.id = q.integer(0);
    slip.sheetId = q.integer(1);
    slip.kind = q.text(2);
    slip.madeAt = q.moment(3);
    slip.operatorName = q.text(4);
    slip.body = q.text(5);
    return slip;
}

}  // namespace rental
