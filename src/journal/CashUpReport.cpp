/*
 * Turns a CashUpSheet into two printable forms: rich text for an A4 page and fixed-width lines for
 * a slip printer's roll. Both walk the figures in the same order: the heading with day, operator
 * and status, the lines per kind, the cash block, the held deposits, and the printer and signature
 * line. For a closed day the expected cash is the one stored with the closing; for an open one it
 * is derived from the typed opening float. The counted and difference lines stay blank when no
 * count was given.
 */
#include "journal/CashUpReport.h"

#include "db/Clock.h"
#include "ui/SlipText.h"

namespace journal {

namespace {
// Escapes the text so a kind, customer or handler holding markup characters cannot break the
// table; right adds the alignment attribute used for numbers.
QString cell(const QString& text, bool right = false) {
    return QStringLiteral("<td%1>%2</td>")
        .arg(right ? QStringLiteral(" align=\"right\"") : QString(), text.toHtmlEscaped());
}
QString yuan(db::Money amount) {
    return amount.toString() + QStringLiteral(" 元");
}
}  // namespace

QString cashUpHtml(const CashUpSheet& sheet) {
    const DayFigures& f = sheet.figures;
    // An empty operator name means all operators and is shown as the same word CashUp stores for
    // such a closing.
    const QString who = f.operatorName.isEmpty() ? QString::fromUtf8(kAllOperators) : f.operatorName;
    QString html;
    html += QStringLiteral("<h2 align=\"center\">当日结账单</h2>");
    html +=
        QStringLiteral("<p>日期: %1 &nbsp;&nbsp; 经手人: %2 &nbsp;&nbsp; 状态: %3</p>")
            .arg(db::dates::toDateText(f.day), who.toHtmlEscaped(),
                 f.closing ? QStringLiteral("已结账(%1, %2)")
                                 .arg(f.closing->closedBy.toHtmlEscaped(), db::dates::toDisplay(f.closing->closedAt))
                           : QStringLiteral("未结账"));

    html += QStringLiteral("<h3>钱箱款项</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    html += QStringLiteral("<tr><th>款项类别</th><th>笔数</th><th>金额</th><th>计入钱箱</th></tr>");
    // One row per KindTotal in the order read() built them; amounts are signed for the drawer, so
    // money paid out shows negative.
    for (const KindTotal& k : f.kinds)
        html += QStringLiteral("<tr>") + cell(k.kind) + cell(QString::number(k.entries), true) +
                cell(k.amount.toString(), true) + cell(k.movesCash ? QStringLiteral("是") : QStringLiteral("否")) +
                QStringLiteral("</tr>");
    html += QStringLiteral("</table>");

    // A closed day keeps the expected cash it was counted against, even when later entries change
    // drawerTotal; an open day takes opening float plus drawer total, e.g. 200.00 and 1350.50 give
    // 1550.50.
    const db::Money expected = f.closing ? f.closing->expected : f.expectedCash(sheet.openingFloat);
    html += QStringLiteral("<table cellpadding=\"3\">");
    auto line = [&html](const QString& caption, const QString& value) {
        html += QStringLiteral("<tr>") + cell(caption) + cell(value, true) + QStringLiteral("</tr>");
    };
    line(QStringLiteral("备用金:"), yuan(sheet.openingFloat));
    line(QStringLiteral("钱箱款项合计:"), yuan(f.drawerTotal));
    line(QStringLiteral("不涉现金款项:"), yuan(f.nonCashTotal));
    line(QStringLiteral("应有现金:"), yuan(expected));
    line(QStringLiteral("实点现金:"), sheet.counted ? yuan(*sheet.counted) : QString());
    // Counted minus expected, e.g. 1548.50 counted against 1550.50 gives -2.00, a shortage.
    line(QStringLiteral("差额:"), sheet.counted ? yuan(*sheet.counted - expected) : QString());
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h3>未退押金(应退还客户)</h3>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
    html += QStringLiteral("<tr><th>出租单号</th><th>客户</th><th>经手人</th><th>押金</th></tr>");
    for (const HeldDeposit& d : f.heldDeposits)
        html += QStringLiteral("<tr>") + cell(QString::number(d.sheetId), true) + cell(d.customer) + cell(d.handler) +
                cell(d.deposit.toString(), true) + QStringLiteral("</tr>");
    html += QStringLiteral("</table><p>未退押金合计: %1</p>").arg(yuan(f.depositsHeld));
    html += QStringLiteral("<p>打印: %1 %2 &nbsp;&nbsp;&nbsp;&nbsp; 签字: ____________</p>")
                .arg(sheet.printedBy.toHtmlEscaped(), db::dates::toDisplay(sheet.printedAt));
    return html;
}

// Unlike the page, the slip leaves out the non-cash total, marks non-cash kinds inside their own
// line and gives only the count and sum of held deposits; width is the number of columns each
// helper fills.
QStringList cashUpSlipLines(const CashUpSheet& sheet, int width) {
    using namespace ui::sliptext;
    const DayFigures& f = sheet.figures;
    const QString who = f.operatorName.isEmpty() ? QString::fromUtf8(kAllOperators) : f.operatorName;
    QStringList lines;
    lines << centred(QStringLiteral("当日结账单"), width) << rule(width);
    lines += pair(QStringLiteral("日期:"), db::dates::toDateText(f.day), width);
    lines += pair(QStringLiteral("经手人:"), who, width);
    lines += pair(QStringLiteral("状态:"), f.closing ? QStringLiteral("已结账") : QStringLiteral("未结账"), width);
    // The closer and the closing time get a line of their own under the status.
    if (f.closing) lines += pair(f.closing->closedBy, db::dates::toDisplay(f.closing->closedAt), width);
    lines << rule(width);
    // An empty day still shows a line between the two rules.
    if (f.kinds.isEmpty()) lines << centred(QStringLiteral("(当日无款项)"), width);
    for (const KindTotal& k : f.kinds)
        lines += pair(QStringLiteral("%1%2 %3笔")
                          .arg(k.kind, k.movesCash ? QString() : QStringLiteral("(不涉现金)"))
                          .arg(k.entries),
                      yuan(k.amount), width);
    lines << rule(width);
    // Same rule as on the page: stored expected cash for a closed day, derived for an open one.
    const db::Money expected = f.closing ? f.closing->expected : f.expectedCash(sheet.openingFloat);
    lines += pair(QStringLiteral("备用金:"), yuan(sheet.openingFloat), width);
    lines += pair(QStringLiteral("钱箱款项合计:"), yuan(f.drawerTotal), width);
    lines += pair(QStringLiteral("应有现金:"), yuan(expected), width);
    lines += pair(QStringLiteral("实点现金:"), sheet.counted ? yuan(*sheet.counted) : QString(), width);
    lines += pair(QStringLiteral("差额:"), sheet.counted ? yuan(*sheet.counted - expected) : QString(), width);
    lines << rule(width);
    lines += pair(QStringLiteral("未退押金 %1笔:").arg(f.heldDeposits.size()), yuan(f.depositsHeld), width);
    lines << rule(width);
    lines += pair(QStringLiteral("打印:"), sheet.printedBy, width);
    // An empty caption puts the print time on its own line under the printer's name.
    lines += pair(QString(), db::dates::toDisplay(sheet.printedAt), width);
    // A blank line, then the signature caption, leaves room for a hand signature.
    lines << QString() << QStringLiteral("签字:");
    return lines;
}

}  // namespace journal
