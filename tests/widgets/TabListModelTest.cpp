#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "widgets/TTabListBox.h"

namespace {

class TabListModelTest : public ::testing::Test {
 protected:
  TabListModelTest() {
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    model.SetCollator(collator);
  }

  static ListLine Line(const char* text, int record) {
    return {QString::fromUtf8(text), record, std::string("k") + text};
  }

  std::vector<std::pair<QString, int>> Rows() const {
    std::vector<std::pair<QString, int>> out;
    for (int i = 0; i < model.Count(); ++i)
      out.emplace_back(model.Line(i).text, model.Line(i).record);
    return out;
  }

  // The keys a fresh read of the file gives, by record number.
  static std::vector<std::string_view> Stored(const std::vector<std::string>& keys) {
    return {keys.begin(), keys.end()};
  }

  TabListModel model;
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

using LineRows = std::vector<std::pair<QString, int>>;

TEST_F(TabListModelTest, LinesSortByNameThenPhoneIgnoringCaseThenByRecord) {
  model.Reset({Line("bob\t1", 0), Line("Ann\t2", 1), Line("ann\t1", 2), Line("Ann\t1", 3),
               Line("Anna\t0", 4)});
  EXPECT_EQ(Rows(),
            (LineRows{{"ann\t1", 2}, {"Ann\t1", 3}, {"Ann\t2", 1}, {"Anna\t0", 4}, {"bob\t1", 0}}));
}

TEST_F(TabListModelTest, AnInsertedLineTakesItsSortedPlace) {
  model.Reset({Line("Bea\t", 0), Line("Dan\t", 1)});
  EXPECT_EQ(model.Insert(Line("Cid\t", 2)), 1);
  EXPECT_EQ(model.Insert(Line("Abe\t", 3)), 0);
  EXPECT_EQ(model.Insert(Line("Zed\t", 4)), 4);
  EXPECT_EQ(Rows(),
            (LineRows{{"Abe\t", 3}, {"Bea\t", 0}, {"Cid\t", 2}, {"Dan\t", 1}, {"Zed\t", 4}}));
}

TEST_F(TabListModelTest, AReloadWithoutOneRecordKeepsTheOrderAndRenumbers) {
  model.Reset({Line("Cid\t", 0), Line("Abe\t", 1), Line("Bea\t", 2), Line("Dan\t", 3)});
  auto earlier = model.TakeAll();
  EXPECT_EQ(model.Count(), 0);
  const std::vector<std::string> fresh{"kCid\t", "kBea\t", "kDan\t"};  // record 1 went
  ASSERT_TRUE(model.RestoreWithout(std::move(earlier), 1, Stored(fresh)));
  EXPECT_EQ(Rows(), (LineRows{{"Bea\t", 1}, {"Cid\t", 0}, {"Dan\t", 2}}));
}

struct RefusalCase {
  const char* name;
  int removed;
  std::vector<std::string> fresh;
  bool replaceFirst;  // a line put in place without sorting
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class RestoreRefusalTest : public TabListModelTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RestoreRefusalTest, AnythingButTheSameFileWithoutTheRecordMeansSortingAgain) {
  model.Reset({Line("Cid\t", 0), Line("Abe\t", 1), Line("Bea\t", 2)});
  if (GetParam().replaceFirst) model.ReplaceAt(0, Line("Zed\t", 1));
  auto earlier = model.TakeAll();
  EXPECT_FALSE(
      model.RestoreWithout(std::move(earlier), GetParam().removed, Stored(GetParam().fresh)));
  EXPECT_EQ(model.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreRefusalTest,
    ::testing::Values(RefusalCase{"ChangedLine", 1, {"kCid\t", "kBeatrix\t"}, false},
                      RefusalCase{"NothingRemoved", 1, {"kCid\t", "kAbe\t", "kBea\t"}, false},
                      RefusalCase{"TwoRemoved", 1, {"kCid\t"}, false},
                      RefusalCase{"RemovedOutOfRange", 3, {"kCid\t", "kAbe\t"}, false},
                      RefusalCase{"UnsortedLine", 2, {"kCid\t", "kZed\t"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
