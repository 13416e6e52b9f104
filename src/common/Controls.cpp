/*
 * Makes a push button carrying an object name and, when asked, not auto-default, so Enter stays
 * with its view.
 */
#include "common/Controls.h"

#include <QPushButton>

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent, EnterOnFocus enter) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (enter == EnterOnFocus::LeftToView) button->setAutoDefault(false);
    return button;
}
