/*
 * Builds the controls that the three report views share, and moves between the views: the rule
 * selector, the date boxes, the strip that lays them out, the choice of view for a rule, the
 * reading of a period from two boxes and the colour of a filled-in figure. The selector's index is
 * used as the rule's integer value, so the names must stay in the order of ReportRule.
 */
#include "stats/ReportRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/MyMessageBox.h"
#include "db/Errors.h"
#include "stats/ReportPeriod.h"
#include "stats/TReportFm.h"
#include "stats/TReportSaleFm.h"
#include "stats/TReportSortFm.h"

namespace stats {

QStringList reportRuleNames() {
    return {QStringLiteral("出租明细情况"), QStringLiteral("出租经营情况分析"), QStringLiteral("出租排行榜")};
}

QComboBox* makeRuleSelector(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ReportRules"));
    box->addItems(reportRuleNames());
    // No rule is shown until prepareRuleView sets the index of the view being opened.
    box->setCurrentIndex(-1);
    box->setMinimumContentsLength(8);
    return box;
}

QHBoxLayout* makePeriodStrip(QWidget* parent, QComboBox* rules, QLineEdit* start, QLineEdit* end,
                             QPushButton* refresh) {
    auto* strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("请选择统计规则:"), parent));
    strip->addWidget(rules);
    strip->addSpacing(12);
    auto* startCaption = new QLabel(QStringLiteral("开始时间:"), parent);
    startCaption->setBuddy(start);
    strip->addWidget(startCaption);
    strip->addWidget(start);
    auto* endCaption = new QLabel(QStringLiteral("结束时间:"), parent);
    endCaption->setBuddy(end);
    strip->addWidget(endCaption);
    strip->addWidget(end);
    strip->addWidget(refresh);
    strip->addStretch(1);
    return strip;
}

// Sets the chosen view's selector to the rule and returns that view for showing. Only the analysis
// takes its period from the details view, because the ranking has no dates.
QWidget* prepareRuleView(ReportRule rule, TReportFm* details, TReportSaleFm* analysis, TReportSortFm* ranking) {
    switch (rule) {
        case ReportRule::Details:
            details->ReportRules->setCurrentIndex(int(rule));
            return details;
        case ReportRule::Analysis:
            analysis->ReportRules->setCurrentIndex(int(rule));
            analysis->StartDate->setText(details->StartDate->text());
            analysis->EndDate->setText(details->EndDate->text());
            return analysis;
        case ReportRule::Ranking:
            ranking->ReportRules->setCurrentIndex(int(rule));
            return ranking;
    }
    // Reached only for a value outside the three rules; the details view is the fallback.
    return details;
}

QLineEdit* makeDateBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    box->setFixedWidth(110);
    return box;
}

namespace {
// The notice, then the box at fault takes the focus. Closing the notice leaves no window active, so the view's
// window is made active again first; otherwise the focus would be nowhere.
[[noreturn]] void refuseInBox(const char* notice, QLineEdit* box) {
    MyMessageBox(mkNotice, QString::fromUtf8(notice));
    box->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    throw db::SilentStop();
}
}  // namespace

// refuseInBox never returns, so a faulty case cannot fall through to the next one. It throws
// db::SilentStop, which stops the calling refresh before any query runs.
Period periodFromBoxes(QLineEdit* startBox, QLineEdit* endBox) {
    const PeriodCheck check = checkPeriod(startBox->text(), endBox->text());
    switch (check.fault) {
        case PeriodFault::None:
            break;
        case PeriodFault::Missing:
            refuseInBox(kMissingPeriodNotice, startBox);
        case PeriodFault::BadStart:
            refuseInBox(kBadDateNotice, startBox);
        case PeriodFault::BadEnd:
            refuseInBox(kBadDateNotice, endBox);
    }
    return check.period;
}

// Red text marks a figure as filled in by a refresh.
void markFilled(QWidget* figure) {
    QPalette palette = figure->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    figure->setPalette(palette);
}

}  // namespace stats
