#include "model_checker.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>

namespace fl::test {
namespace {

// The handler before the first checker; one checker at a time is enough.
QtMessageHandler g_previous = nullptr;

// The tester reports in its own logging category and goes on checking.
void FailOnModelTestMessage(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && context.category != nullptr &&
        std::strcmp(context.category, "qt.modeltest") == 0) {
        ADD_FAILURE() << "item model check: " << message.toStdString();
        return;
    }
    if (g_previous != nullptr) g_previous(type, context, message);
}

QtMessageHandler InstallFailingHandler() {
    g_previous = qInstallMessageHandler(FailOnModelTestMessage);
    return g_previous;
}

}  // namespace

// The handler goes in first: the tester checks the model as it finds it at once.
ModelChecker::ModelChecker(QAbstractItemModel* model)
    : previous_(InstallFailingHandler()),
      tester_(model, QAbstractItemModelTester::FailureReportingMode::Warning) {}

ModelChecker::~ModelChecker() {
    qInstallMessageHandler(previous_);
    g_previous = nullptr;
}

}  // namespace fl::test
