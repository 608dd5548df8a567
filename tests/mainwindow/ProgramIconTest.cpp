#include <QIcon>
#include <QImage>
#include <algorithm>
#include <utility>

#include "support/MainWindowFixture.h"

namespace {

using ProgramIconTest = MainWindowTest;

// Some pixels drawn and some left clear: a picture, not an empty or a
// filled square.
void ExpectDrawn(const QImage& image, int size) {
  ASSERT_EQ(image.size(), QSize(size, size));
  int opaque = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) ++opaque;
  EXPECT_GT(opaque, size * size / 2) << size << " px";
  EXPECT_LT(opaque, size * size) << size << " px";
}

TEST_F(ProgramIconTest, EveryWindowCarriesTheProgramIconAtEveryDesktopSize) {
  Start();
  const std::pair<const char*, QWidget*> windowsByName[] = {{"TForm1", windows->form1.get()},
                                                            {"TForm3", windows->form3.get()},
                                                            {"TForm4", windows->form4.get()},
                                                            {"TFormAbout", windows->about.get()},
                                                            {"TForm2", windows->form2.get()}};
  const QList<int> sizes = {16, 24, 32, 48, 64, 128, 256};
  for (const auto& [name, window] : windowsByName) {
    SCOPED_TRACE(name);
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    QList<int> available;
    for (const QSize& size : icon.availableSizes()) {
      EXPECT_EQ(size.width(), size.height());
      available << size.width();
    }
    std::sort(available.begin(), available.end());
    EXPECT_EQ(available, sizes);
  }
  const QIcon icon = windows->form1->windowIcon();
  for (const int size : sizes) ExpectDrawn(icon.pixmap(size).toImage(), size);
}

}  // namespace
