#pragma once

#include <QString>

#include "db/Money.h"
#include "ui/DataGrid.h"

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace settings {

// The boxes of the three defaults' dialogs, as the operator reads their names.
inline constexpr const char* kDepositBox = "设置默认押金";
inline constexpr const char* kTimeLimitBox = "设置默认时间限制";
inline constexpr const char* kCycleBox = "设置默认计费周期";

// Why a typed number cannot be stored.
enum class NumberFault { None, NotANumber, Negative };

// A whole number of days as a settings table stores it (a 32-bit Integer column, never below 0).
NumberFault checkDays(const QString& text, qint64* days);
// An amount of money as the tables store it (four decimal places, never below 0).
NumberFault checkAmount(const QString& text, db::Money* amount);

// The name of a box as the operator reads it: the text of the label that is its buddy, without the colon.
QString boxName(const QWidget* box);
// The notice for a number the box cannot take, naming the box.
QString numberNotice(NumberFault fault, const QWidget* box, const QString& text, bool amount);
QString numberNotice(NumberFault fault, const QString& boxName, const QString& text, bool amount);

// A value typed straight into a defaults grid is refused with the notice of the dialog's box when it is negative,
// before the post's transaction opens; the row stays pending for correction and the focus goes back to the grid.
void refuseNegativeInGrid(ui::DataGrid* grid, const QString& field, const char* boxName, bool amount);

// The text of a box of days, or of an amount box; a text that cannot be stored is refused with a notice naming the
// box, the focus goes back to it and the handler ends quietly.
qint64 daysFromBox(QLineEdit* box);
db::Money amountFromBox(QLineEdit* box);

// Lets a box take only the characters of a whole number, or of an amount with up to four decimals; a minus may be
// typed, so that a negative number is refused with its own notice.
void acceptDaysOnly(QLineEdit* box);
void acceptAmountOnly(QLineEdit* box);

// The deposit a new rental sheet starts with: MortagageSum of the first row of TbMortagage (0 when it has none).
db::Money defaultDeposit();

// A push button with its objectName; the settings dialogs build their rows of buttons with it.
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent);
// "确定" (the default button, taken by Enter unless another button has the focus) and "取消" at the right of one row.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel);
// Lays out a list view: its grid over a row of "新增", "修改", "删除" at the right; "删除" is enabled exactly while the
// grid's list has rows.
void layOutListView(QWidget* view, ui::DataGrid* grid, QPushButton* add, QPushButton* change, QPushButton* remove);
// Lays out a dialog that sets one value: "label [box] unit" over the row of "确定" and "取消".
void layOutValueDialog(QDialog* dialog, const QString& label, QLineEdit* box, const QString& unit, QPushButton* ok,
                       QPushButton* cancel);

}  // namespace settings
