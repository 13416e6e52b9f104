#pragma once

#include <QVector>
#include <optional>

#include "rental/Slips.h"

class QWidget;

// The slips at the counter, after the action they belong to has committed: made, kept and printed as the slip
// options say. A slip never makes its action fail: whatever goes wrong with it ends in a notice, and the action
// stands as written.
namespace rental {

using ui::kSlipNotPrinted;
inline constexpr const char* kNoPrinter = "没有可用的打印机,凭条未打印,可在光盘出租界面用“打印凭条”重印或输出PDF。";
inline constexpr const char* kAskPrint = "是否打印凭条?";
inline constexpr const char* kNoSlipYet = "此笔业务还没有凭条。";
inline constexpr const char* kNoSheetChosen = "请先在列表中选择一笔出租业务。";

// The lending slip of a confirmed sheet (items: those lent on a continued sheet in this visit; empty for a new
// sheet). Nothing when a continued sheet lent nothing new.
void giveLendingSlip(QWidget* parent, qint64 sheetId, const QVector<qint64>& items) noexcept;
// Read just before a return is applied: what its slip needs of the items as they are out.
std::optional<ReturnSlipFacts> noteReturn(const ReturnPlan& plan) noexcept;
// The return slip once the return committed.
void giveReturnSlip(QWidget* parent, const std::optional<ReturnSlipFacts>& facts,
                    const Settlement& settlement) noexcept;
// The sheet's last slip in the print preview; a notice when it has none.
void reprintLastSlip(QWidget* parent, qint64 sheetId);

// The paper a kept slip prints on: the chosen one, or a wider one when its lines were made for a wider paper.
SlipPaper paperFor(const Slip& slip, SlipPaper chosen);

}  // namespace rental
