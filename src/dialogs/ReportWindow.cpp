#include "dialogs/ReportWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReportWindow::ReportWindow(const QString& caption, const QString& report, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ReportWindow"));
  setWindowTitle(caption);
  Report = new QPlainTextEdit(this);
  Report->setObjectName(QStringLiteral("Report"));
  Report->setReadOnly(true);
  Report->setLineWrapMode(QPlainTextEdit::NoWrap);
  Report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Report->setPlainText(report);
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Report);
  layout->addWidget(ButtonOk, 0, Qt::AlignRight);
  resize(560, 360);
}

QString ReportWindow::Text() const { return Report->toPlainText(); }
