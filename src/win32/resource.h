#pragma once

// Resource and command identifiers shared by quarvel.rc and the window code.
#define IDI_QUARVEL 1
#define IDB_BANNER 2

// The menu items' commands, in the order of frontend::MenuCommand from this one on.
#define IDM_FIRST_COMMAND 101

// The controls: Frame1 is a child of the main window, the others children of Frame1.
#define IDC_FRAME1 1001
#define IDC_LABEL1 1002
#define IDC_LIST1 1003
#define IDC_COMMAND1 1004
#define IDC_PROGRESSBAR1 1005
#define IDC_CHECK2 1006
#define IDC_CHECK1 1007
