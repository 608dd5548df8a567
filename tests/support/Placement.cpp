#include "support/Placement.h"

#include <QLabel>

void ExpectAtItsPlace(const QWidget& widget, const QRect& drawn) {
  const auto* label = qobject_cast<const QLabel*>(&widget);
  if (!label || !label->pixmap().isNull()) {
    EXPECT_EQ(widget.geometry(), drawn) << widget.objectName().toStdString();
    return;
  }
  EXPECT_EQ(widget.pos(), drawn.topLeft()) << widget.objectName().toStdString();
  EXPECT_EQ(widget.height(), drawn.height()) << widget.objectName().toStdString();
  EXPECT_GE(widget.width(), drawn.width()) << widget.objectName().toStdString();
  EXPECT_GE(widget.width(), widget.sizeHint().width()) << widget.objectName().toStdString();
}

std::string PlacementName(const ::testing::TestParamInfo<Placement>& info) {
  return info.param.name;
}
