// What assistive technology (a screen reader, through Qt's accessibility
// bridge) finds of the calculator: each key a push button named in words,
// with its f and g functions as description and a press action that presses
// the key; the LCD a text whose name is the value as read.
#pragma once

namespace vexlo {

// Makes Qt use these accessible interfaces for the keys and the LCD. Safe to
// call more than once; the first call installs them for the process.
void InstallAccessibleInterfaces();

}  // namespace vexlo
