#pragma once

#include <optional>

class QWidget;

// How a control's own text sits in it, in pixels of its font: the width of
// the text and the width the control gives it. The windows were drawn for
// fonts that Linux does not have; the ones that stand in for them are wider,
// so a control drawn just wide enough can cut its text.
struct TextFit {
  int text = 0;
  int room = 0;

  bool Fits() const { return text <= room; }
  // How much wider the control must be to show its text whole.
  int Shortfall() const { return text > room ? text - room : 0; }
};

// Labels (their widest line), push, check and radio buttons, the flat
// buttons and the flat drop-down lists (their widest item). Other controls,
// and labels that wrap or show a picture, have no text of their own to fit.
std::optional<TextFit> FitOf(const QWidget& control);

// The width a control was drawn with: the one it has the first time this is
// asked, kept from then on.
int DesignWidth(QWidget& control);

// Gives every control of `container` the width its text needs, never less
// than it was drawn with, and keeps each clear of its neighbours: a control
// that grew pushes the controls after it on its row to the right, as far as
// it must, a frame drawn around controls widens with them, and the container
// (a panel, a fixed window) widens to hold them all. Tops and heights never
// change. Each run starts again from the widths drawn, so a language with
// shorter texts gives the room back. Panels inside the container are laid
// out the same way, first.
void FitToTexts(QWidget& container);
