#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <memory>

// Runs Qt's model checks over a model for as long as it lives, and fails the running test at each fault they find.
// The checks themselves only log a fault, as a warning of the category "qt.modeltest"; their fatal mode would abort
// the whole test program at the first one. The warnings are caught here and become failures of the test, with the
// test's SCOPED_TRACE at the moment of the fault.
class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel* model) : outer_(active_) {
        if (!outer_) passOn_ = qInstallMessageHandler(&ModelCheck::handle);
        active_ = this;
        // The checks run once at once, then after every change the model announces.
        tester_ =
            std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~ModelCheck() {
        tester_.reset();
        active_ = outer_;
        if (!outer_) qInstallMessageHandler(passOn_);
    }
    ModelCheck(const ModelCheck&) = delete;
    ModelCheck& operator=(const ModelCheck&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const bool fault = (type == QtWarningMsg || type == QtCriticalMsg) && context.category &&
                           qstrcmp(context.category, "qt.modeltest") == 0;
        if (fault && active_) {
            ADD_FAILURE() << "model check: " << message.toStdString();
            return;
        }
        if (passOn_) passOn_(type, context, message);
    }

    static inline ModelCheck* active_ = nullptr;
    static inline QtMessageHandler passOn_ = nullptr;  // the handler every other message goes to
    ModelCheck* outer_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};
