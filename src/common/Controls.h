#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Whether a button acts on Enter while it has the focus. Views with an Enter handler of their own (Enter moves to
// the next input unless one of their named buttons has the focus) switch it off, so the dialog's default button
// does not take every Enter.
enum class EnterOnFocus { Acts, LeftToView };

// A push button with the name tests and the operator's road know it by.
QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent,
                         EnterOnFocus enter = EnterOnFocus::Acts);
