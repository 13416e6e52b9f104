/*
 * Paints and edits the grid's cells for a GridModel. Every style the view asks for goes through
 * initStyleOption. It applies Qt's defaults, then the alternating row colours, then each added
 * RowRule with the query and the row's source row. cellStyle builds the same style outside
 * painting. Pick-list columns get an editable combo box filled with the column's items, and other
 * columns use the default editors.
 */
#include "ui/GridDelegate.h"

#include <QComboBox>
#include <QStyle>

namespace ui {

GridDelegate::GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    applyRules(option, index);
}

void GridDelegate::applyRules(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Selected cells and group headings keep their own background. Data rows alternate by row
    // number within their parent, so each group's rows start again at the even colour.
    const bool selected = option->state & QStyle::State_Selected;
    if (striped_ && !selected && !model_->isGroupRow(index))
        option->backgroundBrush = QBrush(index.row() % 2 == 1 ? kOddRowColor : kEvenRowColor);
    const int row = model_->sourceRow(index);
    // Group headings have no source row (-1), so rules run only for data rows. Rules run in the
    // order they were added, so a later rule can overwrite an earlier one's style.
    if (row < 0) return;
    for (const RowRule& rule : rules_) rule(*model_->query(), row, *option);
}

QStyleOptionViewItem GridDelegate::cellStyle(const QModelIndex& index, bool selected) const {
    QStyleOptionViewItem option;
    option.state = QStyle::State_Enabled;
    if (selected) option.state |= QStyle::State_Selected;
    initStyleOption(&option, index);
    return option;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const GridColumn& column = model_->gridColumns()[index.column()];
    if (column.kind == ColumnKind::PickList) {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(column.pickItems);
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The text is set even when it is not one of the items, since the box is editable.
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The box's text goes back as EditRole, the role that GridModel::setData writes as text.
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace ui
