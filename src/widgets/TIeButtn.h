#pragma once

#include <QToolButton>

// A flat button: no frame until the mouse is over it.
class TIeButtn : public QToolButton {
  Q_OBJECT
 public:
  explicit TIeButtn(QWidget* parent = nullptr);
};
