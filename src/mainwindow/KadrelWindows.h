#pragma once

#include <initializer_list>
#include <memory>

#include "birthdays/TForm3.h"
#include "dialogs/TFormAbout.h"
#include "mainwindow/TForm1.h"
#include "settings/dialog/TForm4.h"
#include "telephony/TForm2.h"
#include "widgets/ProgramIcon.h"

// The five windows of a run, created in their fixed order: the main window
// (whose start-up runs while it is built), the month dialog, the preferences
// dialog (which reads the settings as it is built), the About box and the
// number chooser. They live until the program ends.
struct KadrelWindows {
  explicit KadrelWindows(Platform& platform)
      : form1(std::make_unique<TForm1>(platform)),
        form3(std::make_unique<TForm3>(form1.get())),
        form4(std::make_unique<TForm4>(form1->ProgramDir(), form1.get())),
        about(std::make_unique<TFormAbout>(form1.get())),
        form2(std::make_unique<TForm2>(form1.get())) {
    form1->SetDialogs(form3.get(), form4.get(), about.get(), form2.get());
    // Each window carries the icon itself, so it does not depend on what the
    // application was given.
    const QIcon icon = ProgramIcon();
    for (QWidget* window : std::initializer_list<QWidget*>{form1.get(), form3.get(), form4.get(),
                                                           about.get(), form2.get()})
      window->setWindowIcon(icon);
  }

  // Dialogs are children of the main window and go first.
  ~KadrelWindows() {
    form2.reset();
    about.reset();
    form4.reset();
    form3.reset();
  }

  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm4> form4;
  std::unique_ptr<TFormAbout> about;
  std::unique_ptr<TForm2> form2;
};
