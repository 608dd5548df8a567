#pragma once

#include <QIcon>
#include <QImage>
#include <array>

// Kadrel's own icon, an address book with a K on its cover, drawn at the
// sizes desktops ask for (16 to 256 pixels).
QIcon ProgramIcon();

inline constexpr std::array<int, 7> kProgramIconSizes = {16, 24, 32, 48, 64, 128, 256};

// One size of it, as the installer writes it to the desktop's icon folders.
QImage DrawProgramIcon(int size);
