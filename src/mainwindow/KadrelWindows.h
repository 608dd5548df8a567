#pragma once

#include <QPointer>
#include <memory>

#include "birthdays/TForm3.h"
#include "dialogs/TFormAbout.h"
#include "mainwindow/TForm1.h"
#include "settings/dialog/TForm4.h"
#include "telephony/TForm2.h"
#include "widgets/ProgramIcon.h"

// The five windows of a run, created in their fixed order: the main window
// (whose start-up runs while it is built; a list read ahead as the program
// started is put in it as it is first shown), the month dialog, the preferences
// dialog (which reads the settings as it is built), the About box and the
// number chooser. The main window is the one owner of the dialogs, as their
// Qt parent; this keeps their addresses and builds the preferences dialog
// anew whenever the main window asks for it.
struct KadrelWindows {
  explicit KadrelWindows(Platform& platform)
      : platform(platform),
        form1(std::make_unique<TForm1>(platform)),
        form3(new TForm3(form1.get())),
        form4(new TForm4(form1->ProgramDir(), form1.get(), platform.messages, form1->Title(),
                         platform.files)),
        about(new TFormAbout(platform.shell, platform.executablePath, form1.get())),
        form2(new TForm2(form1.get())) {
    form1->SetDialogs(
        {.form3 = form3, .form4 = form4, .about = about, .form2 = form2, .rebuildForm4 = [this] {
           return RebuildForm4();
         }});
    // Each window carries the icon itself, so it does not depend on what the
    // application was given.
    for (QWidget* window :
         {static_cast<QWidget*>(form1.get()), static_cast<QWidget*>(form3),
          static_cast<QWidget*>(form4), static_cast<QWidget*>(about), static_cast<QWidget*>(form2)})
      window->setWindowIcon(ProgramIcon());
  }

  // A fresh preferences dialog in place of the last one.
  TForm4* RebuildForm4() {
    delete form4.data();
    form4 = new TForm4(form1->ProgramDir(), form1.get(), platform.messages, form1->Title(),
                       platform.files);
    form4->setWindowIcon(ProgramIcon());
    return form4;
  }

  // The preferences dialog shows its errors and reaches the settings file as
  // the main window does.
  Platform& platform;
  std::unique_ptr<TForm1> form1;
  QPointer<TForm3> form3;
  QPointer<TForm4> form4;
  QPointer<TFormAbout> about;
  QPointer<TForm2> form2;
};
