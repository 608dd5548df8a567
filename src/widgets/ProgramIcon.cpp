#include "widgets/ProgramIcon.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The colours of the program's logo: blue letters on a red line.
const QColor kCoverLight(0x34, 0x6b, 0xcc);
const QColor kCoverDark(0x1b, 0x3c, 0x82);
const QColor kCoverEdge(0x12, 0x2a, 0x5c);
const QColor kRed(0xd3, 0x2f, 0x2f);
const QColor kTab(0x8f, 0xb4, 0xea);
const QColor kPaper(0xf6, 0xf3, 0xea);
const QColor kPaperEdge(0x9c, 0x96, 0x8a);
const QColor kRing(0xd8, 0xdc, 0xe2);
const QColor kRingEdge(0x5a, 0x60, 0x6a);

// The pictures are drawn on a 256 by 256 grid and scaled. The small sizes
// leave out the tabs and the rings, which would only blur, and draw thicker
// lines.

// The pages, showing past the cover on the right, with their index tabs.
void DrawPages(QPainter& p, bool detailed) {
  if (detailed) {
    p.setPen(QPen(kPaperEdge, 3));
    const QColor tabs[] = {kRed, kTab, kRed};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(tabs[i]);
      p.drawRoundedRect(QRectF(200, 44 + 56 * i, 40, 40), 8, 8);
    }
  }
  p.setPen(QPen(kPaperEdge, detailed ? 3 : 8));
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(44, 24, 176, 220), 14, 14);
}

void DrawCover(QPainter& p, bool detailed) {
  QLinearGradient cover(0, 12, 0, 236);
  cover.setColorAt(0, kCoverLight);
  cover.setColorAt(1, kCoverDark);
  p.setPen(QPen(kCoverEdge, detailed ? 4 : 10));
  p.setBrush(cover);
  p.drawRoundedRect(QRectF(24, 12, 184, 220), 16, 16);
  if (!detailed) return;
  p.setPen(QPen(kRingEdge, 3));
  p.setBrush(kRing);
  for (int i = 0; i < 5; ++i) p.drawRoundedRect(QRectF(12, 36 + 40 * i, 34, 14), 7, 7);
}

// A white label with an italic K standing on a red line, as in the logo.
void DrawLabel(QPainter& p, bool detailed) {
  const QRectF label = detailed ? QRectF(64, 46, 124, 148) : QRectF(48, 36, 148, 172);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(label, 12, 12);

  const QRectF letter(label.left() + label.width() * 0.26, label.top() + label.height() * 0.12,
                      label.width() * 0.52, label.height() * 0.62);
  p.setBrush(kRed);
  p.drawRect(QRectF(label.left() + label.width() * 0.14, letter.bottom() + label.height() * 0.06,
                    label.width() * 0.72, label.height() * 0.08));

  // The strokes run past the letter's box and are cut flat by it.
  const qreal stem = letter.left() + letter.width() * 0.16;
  const qreal joint = letter.top() + letter.height() * 0.56;
  QPainterPath k;
  k.moveTo(stem, letter.top() - 20);
  k.lineTo(stem, letter.bottom() + 20);
  k.moveTo(letter.left() + letter.width() * 1.1, letter.top() - 6);
  k.lineTo(stem, joint + 4);
  k.moveTo(stem + letter.width() * 0.22, joint - letter.height() * 0.1);
  k.lineTo(letter.left() + letter.width() * 1.08, letter.bottom() + 6);

  p.save();
  // Lean the letter about its baseline.
  p.translate(0, letter.bottom());
  p.setTransform(QTransform().shear(-0.18, 0), true);
  p.translate(0, -letter.bottom());
  p.setClipRect(letter);
  p.setPen(QPen(kCoverDark, letter.width() * (detailed ? 0.3 : 0.36), Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(k);
  p.restore();
}

}  // namespace

QImage DrawProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 256.0, size / 256.0);
  const bool detailed = size >= 32;
  DrawPages(painter, detailed);
  DrawCover(painter, detailed);
  DrawLabel(painter, detailed);
  painter.end();
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : kProgramIconSizes)
    icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
  return icon;
}
