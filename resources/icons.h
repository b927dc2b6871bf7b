#pragma once

#include <QIcon>
#include <QImage>

namespace kalvenor::icons {

// Button icons by position: 0 tick, 1 cross, 2 plus, 6 history, 7 printer, 8 magnifier, 9 camera.
// Unused positions give a null icon. Each icon holds a 16 and a 32 pixel picture.
QIcon imageList1(int index);
// List-row icons: 0 empty, 1 small camera.
QIcon imageList2(int index);
// The same pictures as images of the given pixel size (for tests and the list model).
// Unused positions give a fully transparent image.
QImage imageList1Image(int index, int size = 16);
QImage imageList2Image(int index, int size = 16);

} // namespace kalvenor::icons
