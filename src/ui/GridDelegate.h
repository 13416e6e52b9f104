#pragma once

#include <QColor>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "ui/GridModel.h"

namespace ui {

// The shared row colours: even rows, odd rows (by index among the rows of their level).
inline const QColor kEvenRowColor(224, 231, 208);
inline const QColor kOddRowColor(239, 239, 223);

// A rule a view paints with after the shared striping: the row's query row and the cell's style.
using RowRule = std::function<void(db::Query& query, int sourceRow, QStyleOptionViewItem& option)>;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(GridModel* model, QObject* parent);
    void setStriped(bool striped) { striped_ = striped; }
    void addRule(RowRule rule) { rules_.push_back(std::move(rule)); }
    // The style a cell is painted with (background, font, text colour).
    QStyleOptionViewItem cellStyle(const QModelIndex& index, bool selected) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void applyRules(QStyleOptionViewItem* option, const QModelIndex& index) const;
    GridModel* model_;
    bool striped_ = true;
    std::vector<RowRule> rules_;
};

}  // namespace ui
