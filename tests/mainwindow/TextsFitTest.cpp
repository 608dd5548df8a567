#include <QComboBox>
#include <QLabel>

#include "support/MainWindowFixture.h"
#include "widgets/TextFit.h"

namespace {

struct LanguageCase {
  const char* name;
  QByteArray stored;  // the Language setting, in the settings file's bytes
  friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
};

const LanguageCase kLanguages[] = {
    {"Portuguese", "Portugu\xEAs"},
    {"English", "English"},
    {"Spanish", "Espa\xF1ol"},
    {"French",
     "Fran\xE7"
     "ais"},
    {"DesignTexts", "none of the four"},
};

std::string NameOf(const QWidget& widget) {
  return widget.objectName().isEmpty() ? widget.metaObject()->className()
                                       : widget.objectName().toStdString();
}

// Every control of one window, however deep, but not those of a window
// inside it.
QList<QWidget*> ControlsOf(QWidget& window) {
  QList<QWidget*> controls;
  for (QWidget* child : window.findChildren<QWidget*>())
    if (OwningWindow(child) == &window && !child->isWindow()) controls << child;
  return controls;
}

// A frame drawn around other controls holds them; any other two controls
// side by side must not share a pixel.
bool Holds(const QWidget& outer, const QWidget& inner) {
  return qobject_cast<const QFrame*>(&outer) && outer.geometry().contains(inner.geometry());
}

void ExpectTextsFitAndNothingOverlaps(QWidget& window) {
  SCOPED_TRACE(NameOf(window));
  const QList<QWidget*> controls = ControlsOf(window);
  for (QWidget* control : controls) {
    SCOPED_TRACE(NameOf(*control));
    if (const std::optional<TextFit> fit = FitOf(*control))
      EXPECT_LE(fit->text, fit->room) << "the text is cut";
    if (control->isHidden()) continue;
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
        << "reaches out of its " << NameOf(*control->parentWidget());
    for (QWidget* other : controls) {
      if (other == control || other->parentWidget() != control->parentWidget() ||
          other->isHidden() || NameOf(*other) < NameOf(*control))
        continue;
      if (Holds(*control, *other) || Holds(*other, *control)) continue;
      EXPECT_FALSE(control->geometry().intersects(other->geometry()))
          << "overlaps " << NameOf(*other);
    }
  }
}

class TextsFitTest : public MainWindowTest, public ::testing::WithParamInterface<LanguageCase> {
 protected:
  void SetUp() override {
    WriteSettings("[Preferences]\r\nLanguage=" + GetParam().stored + "\r\n");
    Start();
  }
};

TEST_P(TextsFitTest, TheMainWindowShowsEveryTextWholeAndNoControlOverAnother) {
  // The month buttons show on the birthday panel; their texts are the
  // locale's.
  Form().Panel_month->show();
  ExpectTextsFitAndNothingOverlaps(Form());
}

TEST_P(TextsFitTest, ThePreferencesShowEveryTextWholeAndNoControlOverAnother) {
  ExpectTextsFitAndNothingOverlaps(*windows->form4);
}

TEST_P(TextsFitTest, TheOtherDialogsShowEveryTextWholeAndNoControlOverAnother) {
  windows->form2->SetNumbers({"351 912 345 678", "00 44 20 7946 0958"});
  for (QWidget* dialog :
       std::initializer_list<QWidget*>{windows->form3, windows->about, windows->form2})
    ExpectTextsFitAndNothingOverlaps(*dialog);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
