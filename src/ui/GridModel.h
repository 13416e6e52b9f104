#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QVector>
#include <functional>

#include "db/Query.h"
#include "ui/RowArrangement.h"

namespace ui {

enum class ColumnKind { Text, Number, Currency, Date, Check, PickList };

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString caption_, QString fieldName_, ColumnKind kind_ = ColumnKind::Text, QStringList pickItems_ = {},
               bool readOnly_ = false, int width_ = 0)
        : caption(std::move(caption_)),
          fieldName(std::move(fieldName_)),
          kind(kind_),
          pickItems(std::move(pickItems_)),
          readOnly(readOnly_),
          width(width_) {}
    QString caption;
    QString fieldName;
    ColumnKind kind = ColumnKind::Text;
    QStringList pickItems;  // for PickList
    bool readOnly = false;
    int width = 0;  // the least width; the column grows to fit its caption and contents
    // A check column whose ticks the view keeps itself rather than in the query's field: read and set by query row.
    // Ticking such a column writes nothing to the query.
    std::function<bool(int sourceRow)> isChecked;
    std::function<void(int sourceRow, bool checked)> setChecked;
};

// Shows the rows of a query, in display order, optionally grouped by one column. It holds no rows of its own.
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    GridModel(db::Query* query, QObject* parent = nullptr);

    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& gridColumns() const { return columns_; }
    db::Query* query() const { return query_; }
    void setEditable(bool editable) { editable_ = editable; }

    // Display order only; the query's rows stay as they are.
    void sortByColumn(int column, Qt::SortOrder order);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    void groupByColumn(int column);
    void ungroup() { groupByColumn(-1); }
    int groupColumn() const { return groupColumn_; }
    // Moves a saved row whose grouped value changed into the group of its new value.
    void regroupRow(int row);

    // The query row shown at an index; -1 for a group heading.
    int sourceRow(const QModelIndex& index) const;
    QModelIndex indexOfSourceRow(int row, int column = 0) const;
    bool isGroupRow(const QModelIndex& index) const;
    // A cell was changed by in-place editing since the row was last saved or cancelled.
    bool hasGridEdit() const { return gridEdit_; }
    void clearGridEdit() { gridEdit_ = false; }
    // Between the query's notice of a row change and its completion.
    bool changingRows() const { return changingRows_; }
    // While rows read on from the query are being added at the end.
    bool fetchingRows() const { return fetchingRows_; }
    // Reads the query's remaining rows into the grid.
    void fetchAllRows();
    // The query's order already is the sort's (its first rows come sorted): the grid needs not read every row.
    bool sortedByQuery() const;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Money and counts sit at the right edge of their column, as do the captions over them.
    bool isRightAligned(int column) const;
    // The view's own ticks changed: the check columns are shown again.
    void checksChanged();

private:
    void onAboutToChange(db::RowChange change, int row);
    void onChanged(db::RowChange change, int row);
    void rebuild();
    ColumnCells cellsOf(int queryColumn) const;
    void resolveColumns();
    bool isGrouped() const { return arrangement_.isGrouped(); }
    QString cellText(int sourceRow, int gridColumn) const;

    db::Query* query_;
    QVector<GridColumn> columns_;
    QVector<int> queryColumn_;  // grid column to query column, -1 when the result has no such field
    RowArrangement arrangement_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int groupColumn_ = -1;
    bool editable_ = false;
    bool gridEdit_ = false;
    bool changingRows_ = false;
    bool fetchingRows_ = false;
    bool rebuilding_ = false;  // reads on inside a rebuild are arranged by the rebuild itself
};

}  // namespace ui
