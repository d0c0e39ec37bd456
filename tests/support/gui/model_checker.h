// Watches an item model with Qt's QAbstractItemModelTester for as long as it
// lives: every change the model announces (rows inserted or removed, a reset,
// a layout change) is checked against what the model then reports, and each
// inconsistency found becomes a failure of the running test.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QtGlobal>

namespace fl::test {

class ModelChecker {
  public:
    explicit ModelChecker(QAbstractItemModel* model);
    ~ModelChecker();
    ModelChecker(const ModelChecker&) = delete;
    ModelChecker& operator=(const ModelChecker&) = delete;

  private:
    QtMessageHandler previous_;
    QAbstractItemModelTester tester_;
};

}  // namespace fl::test
