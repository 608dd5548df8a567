#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "dialogs/TFormAbout.h"
#include "platform/ModalRunner.h"
#include "support/ProgramCopies.h"
#include "support/RecordingShellOpen.h"
#include "widgets/Layout.h"

// Failures show captions as text.
static void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kProgram = QStringLiteral(KADREL_EXE);
const QString kVersion = QStringLiteral("   (v" KADREL_VERSION ")");

class AboutTest : public ::testing::Test {
 protected:
  TFormAbout& Open(const QString& executable = kProgram) {
    about = std::make_unique<TFormAbout>(shell, executable);
    return *about;
  }
  // Shown as the About commands show it, but without a nested event loop.
  TFormAbout& Show() {
    Open().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(about.get()));
    return *about;
  }
  QLabel* Find(const char* name) { return about->findChild<QLabel*>(QString::fromLatin1(name)); }

  RecordingShellOpen shell;
  std::unique_ptr<TFormAbout> about;
};

// ---- the caption ----

struct CaptionCase {
  const char* name;
  const char* fileName;
  bool removeNote;
  const char* title;
  friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

const CaptionCase kCaptionCases[] = {
    {"the program as built", nullptr, false, "Kadrel"},
    {"a copy named in capitals", "KADREL.EXE", false, "Kadrel"},
    {"a copy named in small letters, without its version", "kadrel.exe", true, "kadrel"},
};

class AboutCaptionTest : public AboutTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(AboutCaptionTest, TheCaptionIsTheFilesNameAndTheVersionItCarries) {
  const CaptionCase& c = GetParam();
  QString path = kProgram;
  QTemporaryDir folder;
  if (c.fileName) {
    path = folder.filePath(QString::fromLatin1(c.fileName));
    if (c.removeNote)
      ASSERT_TRUE(
          Objcopy({QStringLiteral("--remove-section=.note.kadrel.version"), kProgram, path}));
    else
      ASSERT_TRUE(QFile::copy(kProgram, path));
  }
  EXPECT_EQ(Open(path).windowTitle(),
            QString::fromLatin1(c.title) + (c.removeNote ? QString() : kVersion));
}

INSTANTIATE_TEST_SUITE_P(Files, AboutCaptionTest, ::testing::ValuesIn(kCaptionCases));

// ---- the window and its components ----

TEST_F(AboutTest, AFixedToolWindowAtItsPlace) {
  TFormAbout& form = Show();
  EXPECT_EQ(form.windowType(), Qt::Tool);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(form.pos(), QPoint(231, 172));
  EXPECT_EQ(form.minimumSize(), form.size());
  EXPECT_EQ(form.maximumSize(), form.size());
}

enum class Look { Plain, Bold, Sign, Link };

struct ComponentCase {
  const char* name;
  QRect place;
  const char* text;  // null: the maker's, set by the build
  Look look;
};

const ComponentCase kComponents[] = {
    {"Label2", {136, 8, 73, 13}, "FreeWare by", Look::Bold},
    {"Label1", {136, 24, 8, 16}, nullptr, Look::Sign},
    {"Label3", {152, 24, 55, 13}, nullptr, Look::Plain},
    {"Label4", {8, 47, 201, 13}, "if you like this program, send me a e-mail to", Look::Plain},
    {"Label7", {48, 60, 122, 13}, nullptr, Look::Link},
    {"Label5", {6, 76, 113, 13}, "or help development, by", Look::Plain},
    {"Label8", {123, 76, 41, 13}, "donating", Look::Link},
    {"Label6", {168, 76, 41, 13}, "a few $$", Look::Plain},
    {"Label9", {6, 91, 153, 13}, "check my other freeware here: <", Look::Plain},
    {"Label10", {160, 90, 41, 13}, "freeware", Look::Link},
    {"Label11", {204, 91, 9, 13}, "> ", Look::Plain},
};

TEST_F(AboutTest, EveryLabelAtItsPlaceWithItsTextAndLook) {
  Show();
  const TFormAbout::Maker& maker = TFormAbout::ConfiguredMaker();
  const QHash<QString, QString> makers{{QStringLiteral("Label1"), maker.sign},
                                       {QStringLiteral("Label3"), maker.name},
                                       {QStringLiteral("Label7"), maker.mail}};
  for (const ComponentCase& c : kComponents) {
    SCOPED_TRACE(c.name);
    QLabel* label = Find(c.name);
    ASSERT_NE(label, nullptr);
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(label->text(), c.text ? QString::fromUtf8(c.text) : makers.value(name));
    // A label grows to its text, never below the width it was drawn with,
    // and moves only to the right, away from a neighbour that grew.
    EXPECT_EQ(label->y(), c.place.y());
    EXPECT_GE(label->x(), c.place.x());
    EXPECT_EQ(label->height(), c.place.height());
    EXPECT_GE(label->width(), c.place.width());
    const QFont font = label->font();
    EXPECT_EQ(font.pixelSize(), c.look == Look::Sign ? 13 : 11);
    EXPECT_EQ(font.bold(), c.look == Look::Bold);
    EXPECT_EQ(font.underline(), c.look == Look::Link);
    const QColor colour = label->palette().color(QPalette::WindowText);
    if (c.look == Look::Link) {
      EXPECT_EQ(colour, QColor(Qt::blue));
      EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    } else {
      EXPECT_NE(colour, QColor(Qt::blue));
      EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    }
    if (c.look == Look::Bold || c.look == Look::Sign) {
      EXPECT_EQ(colour, QColor(Qt::black));
    }
  }
}

// The box was drawn for a font the test machine lacks; in a narrow face
// every text fits the width it was drawn with.
TEST_F(AboutTest, TextsThatFitTheirLabelsGiveTheDrawnBoxOf217By108) {
  TFormAbout& form = Open();
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label == form.Image1) continue;
    QFont narrow = label->font();
    narrow.setFamilies({QStringLiteral("Liberation Sans Narrow")});
    label->setFont(narrow);
    SetLabelText(label, label->text());
  }
  form.FormCreate();
  EXPECT_EQ(form.size(), QSize(217, 108));
  for (const ComponentCase& c : kComponents) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.name)->pos(), c.place.topLeft());
  }
}

TEST_F(AboutTest, WiderTextsWidenTheBoxAndRunIntoNoOtherLabel) {
  TFormAbout& form = Show();
  // As drawn: the height from "check my other freeware here: <", the width
  // at least 8 pixels past "a few $$".
  EXPECT_EQ(form.height(), 108);
  EXPECT_GE(form.width(), form.Label6->geometry().right() + 1 + 8);
  const std::vector<std::vector<QLabel*>> lines = {{form.Label1, form.Label3},
                                                   {form.Label5, form.Label8, form.Label6},
                                                   {form.Label9, form.Label10, form.Label11}};
  for (const auto& line : lines)
    for (size_t i = 1; i < line.size(); ++i) {
      SCOPED_TRACE(line[i]->objectName().toStdString());
      EXPECT_LT(line[i - 1]->geometry().right(), line[i]->x());
    }
  for (QLabel* label : form.findChildren<QLabel*>()) {
    if (label == form.Image1) continue;
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_GE(label->width(), label->sizeHint().width()) << "no text is cut";
    EXPECT_LE(label->geometry().right() + 1, form.width());
  }
}

TEST_F(AboutTest, ThePictureIsTheProgramsOwnDrawnToItsPlace) {
  TFormAbout& form = Show();
  ASSERT_NE(form.Image1, nullptr);
  EXPECT_EQ(form.Image1->geometry(), QRect(8, 0, 73, 47));
  EXPECT_TRUE(form.Image1->hasScaledContents());
  const QImage picture = form.Image1->grab().toImage();
  // Not blank: the cover's blue is in it.
  bool blue = false;
  for (int y = 0; y < picture.height() && !blue; ++y)
    for (int x = 0; x < picture.width() && !blue; ++x) {
      const QColor c = picture.pixelColor(x, y);
      blue = c.blue() > 100 && c.blue() > c.red() + 60;
    }
  EXPECT_TRUE(blue);
}

// ---- clicks ----

enum class Target { None, Mail, Donate, Freeware };

struct ClickCase {
  const char* component;  // null: the window's own background
  Qt::MouseButton button;
  bool closes;
  Target opens;
  friend void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << (c.component ? c.component : "the background")
        << (c.button == Qt::LeftButton ? "" : ", right button");
  }
};

const ClickCase kClicks[] = {
    {nullptr, Qt::LeftButton, true, Target::None},
    {"Image1", Qt::LeftButton, true, Target::None},
    {"Label1", Qt::LeftButton, true, Target::None},
    {"Label2", Qt::LeftButton, true, Target::None},
    {"Label3", Qt::LeftButton, true, Target::None},
    {"Label4", Qt::LeftButton, true, Target::None},
    {"Label5", Qt::LeftButton, true, Target::None},
    {"Label6", Qt::LeftButton, true, Target::None},
    {"Label9", Qt::LeftButton, false, Target::None},
    {"Label11", Qt::LeftButton, false, Target::None},
    {"Label7", Qt::LeftButton, false, Target::Mail},
    {"Label8", Qt::LeftButton, false, Target::Donate},
    {"Label10", Qt::LeftButton, false, Target::Freeware},
    {"Label6", Qt::RightButton, false, Target::None},
    {"Label8", Qt::RightButton, false, Target::None},
    {nullptr, Qt::RightButton, false, Target::None},
};

QUrl TargetUrl(Target target) {
  const TFormAbout::Maker& maker = TFormAbout::ConfiguredMaker();
  switch (target) {
    case Target::Mail:
      return TFormAbout::MailTarget(maker.mail);
    case Target::Donate:
      return maker.donate;
    case Target::Freeware:
      return maker.freeware;
    case Target::None:
      break;
  }
  return {};
}

class AboutClickTest : public AboutTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(AboutClickTest, PlainPartsCloseTheBoxLinksOpenTheirTargetAndLeaveItOpen) {
  const ClickCase& c = GetParam();
  TFormAbout& form = Show();
  QWidget* target = &form;
  QPoint at(100, 30);  // left of the maker's lines, right of the picture
  if (c.component) {
    target = Find(c.component);
    ASSERT_NE(target, nullptr);
    at = target->rect().center();
  } else {
    ASSERT_EQ(form.childAt(at), nullptr);
  }
  QTest::mouseClick(target, c.button, {}, at);
  EXPECT_EQ(form.isVisible(), !c.closes);
  if (c.opens == Target::None) {
    EXPECT_TRUE(shell.opened.empty());
  } else {
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], TargetUrl(c.opens));
  }
}

INSTANTIATE_TEST_SUITE_P(Components, AboutClickTest, ::testing::ValuesIn(kClicks));

// Through the real modal show, as the About commands run it.
TEST_F(AboutTest, DonatingLeavesTheModalBoxOpenAndAFewDollarsEndsIt) {
  TFormAbout& form = Open();
  QtModalRunner modal;
  bool openAfterDonating = false;
  QTimer::singleShot(0, &form, [&] {
    QTest::mouseClick(form.Label8, Qt::LeftButton, {}, form.Label8->rect().center());
    openAfterDonating = form.isVisible();
    QTest::mouseClick(form.Label6, Qt::LeftButton, {}, form.Label6->rect().center());
    if (form.isVisible()) {
      ADD_FAILURE() << "\"a few $$\" left the box open";
      form.reject();
    }
  });
  modal.Exec(form);
  EXPECT_TRUE(openAfterDonating);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], TFormAbout::ConfiguredMaker().donate);
}

// ---- the links from the keyboard ----

TEST_F(AboutTest, TheBoxOpensOnItsFirstLinkAndTabWalksTheLinks) {
  Show();
  about->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(about.get()));
  EXPECT_EQ(QApplication::focusWidget(), Find("Label7"));
  for (const char* next : {"Label8", "Label10", "Label7"}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find(next)) << next;
  }
}

TEST_F(AboutTest, EnterOrTheSpaceBarOnALinkOpensItsTargetAndLeavesTheBoxOpen) {
  const TFormAbout::Maker& maker = TFormAbout::ConfiguredMaker();
  const std::pair<const char*, QUrl> cases[] = {{"Label7", TFormAbout::MailTarget(maker.mail)},
                                                {"Label8", maker.donate},
                                                {"Label10", maker.freeware}};
  Show();
  for (const auto& [name, target] : cases) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
      shell.opened.clear();
      QTest::keyClick(Find(name), key);
      ASSERT_EQ(shell.opened.size(), 1u) << name;
      EXPECT_EQ(shell.opened[0], target) << name;
      EXPECT_TRUE(about->isVisible()) << name;
    }
  }
}

// ---- the link targets ----

TEST_F(AboutTest, TheMailLinkAsksForAMailToTheMakerWithTheProgramsSubject) {
  const QString mail = TFormAbout::ConfiguredMaker().mail;
  ASSERT_FALSE(mail.isEmpty());
  const QUrl target = TFormAbout::MailTarget(mail);
  ASSERT_TRUE(target.isValid());
  EXPECT_EQ(target.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(target.path(QUrl::FullyDecoded), mail);
  EXPECT_TRUE(target.toEncoded().endsWith("?subject=from%20%27Kadrel%27%20freeware..."))
      << target.toEncoded().toStdString();
}

TEST_F(AboutTest, TheWebLinksAreWholeAddresses) {
  const TFormAbout::Maker& maker = TFormAbout::ConfiguredMaker();
  for (const QUrl& page : {maker.donate, maker.freeware}) {
    SCOPED_TRACE(page.toString().toStdString());
    EXPECT_TRUE(page.isValid());
    EXPECT_TRUE(page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http"));
    EXPECT_FALSE(page.host().isEmpty());
  }
  EXPECT_NE(maker.donate, maker.freeware);
}

}  // namespace
