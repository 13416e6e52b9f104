#pragma once

#include "settings/AuditTrail.h"
#include "ui/TGridFatherFm.h"

class QAction;
class QComboBox;
class QDateEdit;
class QPushButton;

// "操作日志": the audit trail for the super user, filtered by a period, an operator and a kind, and exported as
// every list is.
class TAuditLogFm : public TGridFatherFm {
    Q_OBJECT
public:
    explicit TAuditLogFm(QWidget* parent = nullptr);

    QDateEdit* DateFrom;
    QDateEdit* DateTo;
    QComboBox* OperatorBox;
    QComboBox* KindBox;
    QPushButton* BtnQuery;
    QAction* MenuToday;
    QAction* MenuMonth;

    // Each opening reads the trail afresh: its choices of operators and kinds, and the list of the filter shown.
    void showLog();
    settings::AuditFilter filter() const;

private:
    void showPeriod(int days);
    void listEntries();
};
