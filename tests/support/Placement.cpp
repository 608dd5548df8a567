#include "support/Placement.h"

#include <QLabel>

#include "widgets/TextFit.h"

void ExpectAtItsPlace(const QWidget& widget, const QRect& drawn) {
  const std::string name = widget.objectName().toStdString();
  if (!FitOf(widget)) {
    EXPECT_EQ(widget.geometry(), drawn) << name;
    return;
  }
  EXPECT_EQ(widget.pos(), drawn.topLeft()) << name;
  EXPECT_EQ(widget.height(), drawn.height()) << name;
  EXPECT_GE(widget.width(), drawn.width()) << name;
  if (qobject_cast<const QLabel*>(&widget))
    EXPECT_GE(widget.width(), widget.sizeHint().width()) << name;
}

std::string PlacementName(const ::testing::TestParamInfo<Placement>& info) {
  return info.param.name;
}
