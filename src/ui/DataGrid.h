#pragma once

#include <QFrame>
#include <QTreeView>
#include <QVector>

#include "db/Query.h"
#include "ui/GridDelegate.h"
#include "ui/GridHeader.h"
#include "ui/GridModel.h"

namespace ui {

struct GridOptions {
    bool editable = false;      // cells can be changed in place
    bool insertDelete = false;  // Insert adds a row, Ctrl+Delete deletes one after "Delete record?"
    bool sorting = false;       // a click on a caption sorts the rows shown
    bool groupPanel = false;    // captions can be dragged onto the group panel
    bool striped = true;        // the shared row colours
};

// The data grid: a tree view over a GridModel, with the group panel above it when the layout has one.
class DataGrid : public QFrame {
    Q_OBJECT
public:
    DataGrid(db::Query* query, const QString& name, QWidget* parent = nullptr);

    void setColumns(const QVector<GridColumn>& columns);
    void setOptions(const GridOptions& options);
    const GridOptions& options() const { return options_; }
    void addRowRule(RowRule rule) { delegate_->addRule(std::move(rule)); }

    QTreeView* view() const { return view_; }
    GridModel* model() const { return model_; }
    GridDelegate* delegate() const { return delegate_; }
    GroupPanel* groupPanel() const { return panel_; }
    db::Query* query() const { return model_->query(); }

    // By field name; -1 when the layout has no such column.
    int columnOf(const QString& fieldName) const;
    void sortBy(const QString& fieldName, Qt::SortOrder order = Qt::AscendingOrder);
    void groupBy(const QString& fieldName);
    void ungroup();
    // Makes the display row at a position current, as a click on it does (the query follows).
    void clickRow(const QModelIndex& index);
    // The background and font a display row's cells are painted with.
    QStyleOptionViewItem cellStyle(const QModelIndex& index) const;

    // What the operator sees: the rows in the shown order (the rows of each group in turn, without the group
    // headings; all of them, read to the end, unless a limit is given, which looks only at rows read so far), the
    // visible columns from left to right, and a cell's text as shown (a tick as "是" or "否").
    QVector<QModelIndex> shownRows(int limit = -1) const;
    QVector<int> shownColumns() const;
    QString shownText(const QModelIndex& row, int column) const;
    // Sizes the columns to their captions and contents; the widest text column takes the spare width. A column the
    // operator has resized keeps its width.
    void fitColumns();

Q_SIGNALS:
    void rowClicked();
    void rowDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followQuery(int row);
    void onCurrentChanged(const QModelIndex& current);
    void onHeaderClicked(int section);
    void layOutGroupRows();
    void spreadSpareWidth();
    void resizeColumn(int column, int width);

    GridModel* model_;
    GridDelegate* delegate_;
    QTreeView* view_;
    GridHeader* header_;
    GroupPanel* panel_;
    GridOptions options_;
    bool syncing_ = false;
    bool sizing_ = false;
    QVector<int> fittedWidth_;  // the width each column needs
    QVector<bool> userSized_;   // resized by the operator
    int spareColumn_ = -1;      // the text column that takes the spare width
};

}  // namespace ui
