// The three panels of the main window, control by control, at their pixel
// places. Captions here are the design texts; the language tables replace
// them at start-up.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "mainwindow/TForm1.h"
#include "widgets/Accessibility.h"
#include "widgets/Layout.h"
#include "widgets/MemoField.h"
#include "widgets/TIeButtn.h"
#include "widgets/TTabListBox.h"

using namespace Layout;

namespace {

constexpr int kPanelWidth = 409;
constexpr int kPanelHeight = 190;

}  // namespace

void TForm1::BuildPanelLook() {
  QFrame* p = Panel_look = Panel(this, "Panel_look", kPanelWidth, kPanelHeight, &PopupMenu1);
  Label1 = Label(p, "Label1", 8, 9, 37, 16, "Nome", SansSerif(13, false));
  ListBox1 = List(p, "ListBox1", 56, 6, 345, 111);
  Bevel1 = Place<QFrame>(p, "Bevel1", 56, 120, 345, 22);
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  IeButtn_about =
      FlatButton(p, "IeButtn_about", 8, 124, 43, 17, "about..", SansSerif(11, false, true));
  IeButtn_about->setCursor(Qt::WhatsThisCursor);
  Edit1 = Edit(p, "Edit1", 59, 124, 260, 15, 32767);
  Edit1->setFrame(false);
  Button_search = FlatButton(p, "Button_search", 320, 122, 78, 17, "search", SansSerif(11, false));
  Button_anivers = Button(p, "Button_anivers", 8, 147, 81, 17, "list anivers.");
  Button_look = Button(p, "Button_look", 96, 147, 233, 17, "show detail");
  Button_print = Button(p, "Button_print", 336, 147, 65, 17, "print all");
  Button_options = Button(p, "Button_options", 8, 168, 57, 17, "options");
  Button_addrec = Button(p, "Button_addrec", 72, 168, 169, 17, "new record");
  Button_end2 = Button(p, "Button_end2", 248, 168, 153, 17, "end");
}

void TForm1::BuildPanelAdd() {
  QFrame* p = Panel_add = Panel(this, "Panel_add", kPanelWidth, kPanelHeight, &PopupMenu1);
  const QFont label = SansSerif(11, false);
  Label2 = Label(p, "Label2", 8, 9, 37, 16, "Nome", label);
  Edit3 = Edit(p, "Edit3", 56, 6, 345, 18, 50);
  Label3 = Label(p, "Label3", 8, 28, 42, 16, "Morad.", label);
  Edit4 = Edit(p, "Edit4", 56, 26, 345, 18, 50);
  Label4 = Label(p, "Label4", 8, 47, 36, 16, "Local.", label);
  Edit5 = Edit(p, "Edit5", 56, 46, 161, 18, 25);
  Label9 = Label(p, "Label9", 226, 47, 22, 16, "Fax", label);
  Edit11 = Edit(p, "Edit11", 256, 46, 145, 18, 15);
  Label6 = Label(p, "Label6", 8, 68, 26, 16, "Telf.", label);
  Edit6 = Edit(p, "Edit6", 56, 66, 145, 18, 15);
  Label10 = Label(p, "Label10", 216, 68, 33, 16, "Mobil", label);
  Edit12 = Edit(p, "Edit12", 256, 66, 145, 18, 15);
  Label11 = Label(p, "Label11", 8, 88, 33, 16, "email", label);
  // Ends where the mail button beside it begins, rather than under it.
  Edit13 = Edit(p, "Edit13", 56, 86, 173, 18, 35);
  IeButtn2 = FlatButton(p, "IeButtn2", 230, 86, 18, 18, "m", Bold8());
  IeButtn2->setToolTip(QStringLiteral(" email to ..."));
  Label5 = Label(p, "Label5", 268, 88, 29, 16, "Aniv.", label);
  // The three fields of the birthday are one date to a screen reader.
  QWidget* birthday = Place<FieldGroup>(p, "BirthdayGroup", 304, 86, 97, 18);
  Edit7 = Edit(birthday, "Edit7", 0, 0, 25, 18, 2);
  Edit8 = Edit(birthday, "Edit8", 28, 0, 25, 18, 2);
  Edit9 = Edit(birthday, "Edit9", 56, 0, 41, 18, 4);
  Label7 = Label(p, "Label7", 8, 109, 36, 16, "Notas", label);
  Edit10 = Place<MemoField>(p, "Edit10", 56, 106, 345, 35);
  Edit10->setFont(Bold8());
  Edit10->SetMaxLength(60);
  // Each field is read by the label before it.
  const std::pair<QLabel*, QWidget*> buddies[] = {
      {Label2, Edit3}, {Label3, Edit4},   {Label4, Edit5},   {Label9, Edit11},
      {Label6, Edit6}, {Label10, Edit12}, {Label11, Edit13}, {Label7, Edit10}};
  for (const auto& [caption, field] : buddies) caption->setBuddy(field);

  Button_delete = Button(p, "Button_delete", 8, 147, 73, 17, "delete");
  Button_inputok = Button(p, "Button_inputok", 88, 147, 257, 17, "save record");
  Button_dial = Button(p, "Button_dial", 352, 147, 49, 17, "dial");
  Button6 = Button(p, "Button6", 8, 168, 25, 17, "! !");
  Button6->setFont(SansSerif(11, true, true));
  Button6->setToolTip(QStringLiteral("Erase Data file !!"));
  Button_find = Button(p, "Button_find", 40, 168, 201, 17, "list all");
  Button_end1 = Button(p, "Button_end1", 248, 168, 153, 17, "end");
}

void TForm1::BuildPanelAnivers() {
  QFrame* p = Panel_anivers = Panel(this, "Panel_anivers", kPanelWidth, kPanelHeight, &PopupMenu1);
  Label8 = Label(p, "Label8", 8, 9, 46, 32, "Aniv.", SansSerif(13, false));
  Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ListBox2 = List(p, "ListBox2", 56, 6, 345, 135);
  Button_listok = Button(p, "Button_listok", 216, 151, 185, 17, "list ok");
  Panel_month = Place<QFrame>(p, "Panel_month", 8, 144, 193, 41);
  static const char* const kNames[12] = {"Button10", "Button11", "Button12", "Button13",
                                         "Button14", "Button15", "Button16", "Button17",
                                         "Button18", "Button19", "Button20", "Button21"};
  for (int m = 0; m < 12; ++m)
    MonthButtons[m] = Button(Panel_month, kNames[m], 8 + 30 * (m % 6), m < 6 ? 4 : 24, 27, 17, "");
}

void TForm1::BuildMenus() {
  auto item = [](QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  auto separator = [](QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
  };

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  connect(item(PopupMenu1, "PopOptions1", "&Options"), &QAction::triggered, this,
          [this] { Button_optionsClick(); });
  connect(item(PopupMenu1, "PopSearch1", "&Search"), &QAction::triggered, this,
          [this] { Button_searchClick(); });
  connect(item(PopupMenu1, "BirthList1", "&Birth list"), &QAction::triggered, this,
          [this] { Button_aniversClick(); });
  item(PopupMenu1, "Printall1", "&Print all");
  separator(PopupMenu1, "PopSep1");
  connect(item(PopupMenu1, "PopAbout1", "&About..."), &QAction::triggered, this,
          [this] { PopAbout1Click(); });
  connect(item(PopupMenu1, "PopExit1", "E&xit"), &QAction::triggered, this,
          [this] { Button_end2Click(); });
  separator(PopupMenu1, "PopSep2");
  item(PopupMenu1, "PopImport1", "&Importar...");
  item(PopupMenu1, "PopExport1", "&Exportar...");
  item(PopupMenu1, "PopSync1", "&Sincronizar");
  item(PopupMenu1, "PopSyncSettings1", "&Definições de sincronização...");

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  item(PopupMenu2, "PopPrinter2", "to &printer ...");
  item(PopupMenu2, "PopMemory2", "to &memory ...");

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
  item(PopupMenu3, "PopCut3", "Cor&tar");
  item(PopupMenu3, "PopCopy3", "&Copiar");
  item(PopupMenu3, "PopPaste3", "Co&lar");
  item(PopupMenu3, "PopDelete3", "Eli&minar");
  separator(PopupMenu3, "N1");
  item(PopupMenu3, "PopSelectAll3", "Seleccion&ar");
}
