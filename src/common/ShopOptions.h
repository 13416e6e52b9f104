#pragma once

#include <QString>

namespace db {
class Connection;
}

// The counter's own options, one row a name in TShopOption. A name without a row has its default, so a file made
// before an option existed behaves as a fresh one.
namespace options {

// Names and values as they are stored.
inline constexpr const char* kOverduePolicy = "会员有逾期碟片时";
inline constexpr const char* kOverdueRemind = "提醒";
inline constexpr const char* kOverdueRefuse = "拒绝";
inline constexpr const char* kOverdueIgnore = "不检查";

inline constexpr const char* kShopName = "店名";

inline constexpr const char* kSlipPaper = "凭条纸张";
inline constexpr const char* kPaper58 = "58毫米";
inline constexpr const char* kPaper80 = "80毫米";
inline constexpr const char* kPaperA4 = "A4";

inline constexpr const char* kSlipPrinting = "打印凭条";
inline constexpr const char* kPrintNever = "不打印";
inline constexpr const char* kPrintAsk = "询问";
inline constexpr const char* kPrintAlways = "自动打印";

// The stored value of name, or fallback when the option was never set.
QString value(const db::Connection& connection, const char* name, const QString& fallback);
// Stores value under name (a new row or a changed one). Callers record the change in the audit trail.
void setValue(const db::Connection& connection, const char* name, const QString& value);

}  // namespace options
