#include "platform/ModalRunner.h"

#include <QDialog>

int QtModalRunner::Exec(QDialog& dialog) { return dialog.exec(); }
