// The commands that open the other windows or reach beyond the program: the
// preferences, dialling a contact, and a new mail to the contact.

#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "mainwindow/TForm1.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/ShellOpen.h"
#include "platform/core/ProgramPaths.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "settings/dialog/TForm4.h"
#include "telephony/DialCommand.h"
#include "telephony/PortDevices.h"
#include "telephony/TForm2.h"
#include "telephony/TTelefon.h"
#include "widgets/TIeButtn.h"

namespace {

// The preferences open this far right of and below the main window's corner.
constexpr QPoint kPreferencesOffset(191, 145);

bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

}  // namespace

void TForm1::ConnectCommands() {
  Telefon1 = new TTelefon(
      platform_.serial, platform_.messages,
      SettingsPortDevices(Settings::FileName(ProgramDirectory(platform_.executablePath)),
                          platform_.files),
      this);
  connect(Button_options, &QPushButton::clicked, this, [this] { Button_optionsClick(); });
  connect(Button_dial, &QPushButton::clicked, this, [this] { Button_dialClick(); });
  connect(IeButtn2, &QToolButton::clicked, this, [this] { IeButtn2Click(); });
}

void TForm1::Button_optionsClick() {
  Run([this] {
    // A fresh dialog every time, so that it shows what the file holds now.
    if (dialogs_.rebuildForm4) dialogs_.form4 = dialogs_.rebuildForm4();
    if (!dialogs_.form4) return;
    dialogs_.form4->move(pos() + kPreferencesOffset);
    platform_.modal.Exec(*dialogs_.form4);
    Main_Language();
  });
}

void TForm1::Button_dialClick() {
  Run([this] {
    // The numbers come from the stored record of the list's selected
    // contact, never from the editor's fields; the next save's target stays.
    if (ListBox1->Count() == 0 || ListBox1->ItemIndex() < 0) return;
    book_->File().ReadAt(GetPosition(*ListBox1), CurrentRecord);
    const std::vector<std::string> numbers = NumbersToDial(CurrentRecord);
    if (numbers.empty()) {
      platform_.messages.Show(
          {MessageTable[MsgNoPhone], Title(), MsgIcon::None, MsgButtons::Ok, std::nullopt});
      return;
    }
    std::string number = numbers.front();
    if (numbers.size() > 1) {
      if (!dialogs_.form2) return;
      dialogs_.form2->SetNumbers(numbers);
      if (platform_.modal.Exec(*dialogs_.form2) != QDialog::Accepted) return;
      number = dialogs_.form2->ChosenNumber();
      if (number.empty()) return;
    }
    DialNumber(number);
  });
}

void TForm1::DialNumber(const std::string& number) {
  const TIniFile ini(Settings::FileName(programDir_), platform_.files);
  const DialSettings settings = ReadDialSettings(ini, Telefon1->CPort);
  Telefon1->CPort = settings.port;
  Telefon1->DMethod = settings.method;
  Telefon1->TelNumber = number;
  Telefon1->Dial();
}

void TForm1::IeButtn2Click() {
  const QString address = Edit13->text();
  if (std::all_of(address.begin(), address.end(), IsBlankOrControl)) return;
  // The whole field, untrimmed, as the address of the new mail.
  platform_.shell.Open(MailTo(address));
}
