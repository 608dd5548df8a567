#include "support/Placement.h"

#include <QLabel>

#include "widgets/TextFit.h"

namespace {

// Where the control stands in what it was drawn on, through the group that
// joins it to the fields beside it for screen readers.
QRect PlaceOnPanel(const QWidget& widget) {
  const QWidget* group = widget.parentWidget();
  if (!group || !group->inherits("FieldGroup")) return widget.geometry();
  return widget.geometry().translated(group->pos());
}

}  // namespace

void ExpectAtItsPlace(const QWidget& widget, const QRect& drawn) {
  const std::string name = widget.objectName().toStdString();
  const QRect place = PlaceOnPanel(widget);
  if (!FitOf(widget)) {
    EXPECT_EQ(place, drawn) << name;
    return;
  }
  EXPECT_EQ(place.topLeft(), drawn.topLeft()) << name;
  EXPECT_EQ(widget.height(), drawn.height()) << name;
  EXPECT_GE(widget.width(), drawn.width()) << name;
  if (qobject_cast<const QLabel*>(&widget))
    EXPECT_GE(widget.width(), widget.sizeHint().width()) << name;
}

std::string PlacementName(const ::testing::TestParamInfo<Placement>& info) {
  return info.param.name;
}
