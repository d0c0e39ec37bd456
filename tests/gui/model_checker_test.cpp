// The model checker the table tests rely on reports a model whose
// announcements don't match what it then reports.
#include "model_checker.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractListModel>

namespace {

// A list of empty rows that can announce one row and add two.
class MiscountingModel : public QAbstractListModel {
  public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_;
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    void Insert(int announced, int added) {
        beginInsertRows(QModelIndex(), rows_, rows_ + announced - 1);
        rows_ += added;
        endInsertRows();
    }

  private:
    int rows_ = 1;
};

TEST(ModelChecker, PassesRowsInsertedAsAnnounced) {
    MiscountingModel model;
    fl::test::ModelChecker checker(&model);
    model.Insert(2, 2);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST(ModelChecker, ReportsMoreRowsThanAnnouncedAsATestFailure) {
    MiscountingModel model;
    fl::test::ModelChecker checker(&model);
    EXPECT_NONFATAL_FAILURE(model.Insert(1, 2), "item model check");
}

}  // namespace
