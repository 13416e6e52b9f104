#pragma once

#include <QDialog>

#include "settings/Initialisation.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Clears chosen groups of data for a fresh start.
class TSystemInitialFm : public QDialog {
    Q_OBJECT
public:
    explicit TSystemInitialFm(QWidget* parent = nullptr);

    QLabel* LabelWarning;
    QLabel* LabelPrompt;
    QCheckBox* ResourceCheck;
    QCheckBox* RentCheck;
    QCheckBox* MemberCheck;
    QCheckBox* SettingCheck;
    QCheckBox* SaleCheck;
    QCheckBox* JournalCheck;
    QPushButton* BtnOk;
    QPushButton* Btncancle;

    // After "确定": whether the rental records were cleared.
    bool rentalsCleared() const { return rentalsCleared_; }

private:
    // The boxes follow the groups chosen: the two that depend on the titles are ticked and locked with them.
    void showState();
    void onOk();
    settings::InitialisationGroups groups_;
    bool rentalsCleared_ = false;
};
