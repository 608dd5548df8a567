#pragma once

#include <QIcon>

// Kadrel's own icon, an address book with a K on its cover, drawn at the
// sizes desktops ask for (16 to 256 pixels).
QIcon ProgramIcon();
